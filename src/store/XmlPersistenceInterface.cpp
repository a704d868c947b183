#include "store/XmlPersistenceInterface.h"

#include "store/AtomicFileWriter.h"
#include "store/ProgressFileLock.h"
#include "core/XmlReadingRules.h"
#include "store/XmlRecordLog.h"

#include <array>
#include <limits>

namespace
{
// The texts shown before the first journey levels, exactly as users have always seen them.
const char* const textA = "Welcome to the Bandwright Journey. Each step along the journey will be a more challenging version of the Bandwright. To pass to the next level you need to get at least 80 percent of the questions correct and answer at least 10 questions. We start training on white noise because it has all frequencies present at the same volume, meaning you can hear changes equally well. Good luck!";
const char* const textB = "Good job passing level 1, level 2 adds a new challenge: identifying a cut in a frequency band, rather than a boost, listen for which part of the sound is lacking, good luck!";
const char* const textC = "Great job on level 2, level 3 adds a new challenge: identifying frequency boosts within a real piece of music, which is more dynamic than simple white noise, listen for how the boost changes the feeling of the song, good luck!";
const char* const textD = "You're making great progress! level 5 now adds a new complexity, the possibility of a gain or a cut on the same level. Use the gain slider in the lower righthand corner of the response section to say whether you think a boost or a cut was applied";
const char* const textE = "Good job identifying both boosts and cuts correctly in level 5. Level 6 adds a new challenge: using a sound source that is very particular in its frequency range. Listen to how the character of the acoustic guitar changes with EQ and identify the frequency that was boosted";
const char* const textF = "Good job training on the acoustic guitar, now we use another sound source, a piano. Listen to how the piano changes with EQ and identify the frequency that was boosted";
const char* const textG = "Great job with the piano in level 7. Now we add a more challenging sound source: the drums, which have less sustain, listen to how frequency changes change how different elements like the cymbals or the kick drum sound";
const char* const textH = "Good job with the drums, the final sound source the Bandwright v1 provides is the voice, which is very dynamic and particular in character, good luck identifying the boosts!";
const char* const textI = "Great job with all the varied sound sources, level 10 now adds a lot more possible frequencies you'll have to identify. A good tip for approaching hearing things in more detail is to use a technique called the vowel technique. You associate a vowel with each octave of the frequency spectrum. These are as follows:\n125-UH as in until\n250-OO as in food\n500-O as in only\n1000-AH as in on\n2000-A as in apple\n4000-EE as in sneeze\n8000-SS as in simple\n16000-TSS as in sibilance\n\nGood luck!";
const char* const textJ = "Good job hearing all 9 of the frequencies possible in level 10. For level 11 you can still use the trick of hearing the vowel sound within the music to identify which frequency was boosted. Good luck!";

struct InitialLevel
{
    GainSetting gain;
    SoundSource source;
    int freqLevel;
    const char* tutorialText;
};

InitialLevel initialLevel (int n)
{
    static const std::array<InitialLevel, 9> firstLevels { {
        { G12dbBoost, SoundSource::WhiteNoise, 0, textA },
        { G12dbCut, SoundSource::WhiteNoise, 0, textB },
        { G12dbBoost, SoundSource::FullMix1, 0, textC },
        { G12dbCut, SoundSource::FullMix1, 0, "" },
        { G12dbBoostCut, SoundSource::FullMix1, 0, textD },
        { G12dbBoost, SoundSource::AcousticGtr1, 0, textE },
        { G12dbBoost, SoundSource::Piano1, 0, textF },
        { G12dbBoost, SoundSource::Drums1, 0, textG },
        { G12dbBoost, SoundSource::Voice1, 0, textH },
    } };

    if (n < static_cast<int> (firstLevels.size()))
        return firstLevels[static_cast<size_t> (n)];

    // From level 9 on: six blocks of six levels, one gain setting per block, each running
    // through the same six sources with nine frequencies.
    static constexpr std::array<GainSetting, 6> gains { G12dbBoost, G12dbCut, G12dbBoostCut, G9dbBoost, G9dbCut, G9dbBoostCut };
    static constexpr std::array<SoundSource, 6> sources { SoundSource::WhiteNoise, SoundSource::FullMix1, SoundSource::AcousticGtr1, SoundSource::Piano1, SoundSource::Drums1, SoundSource::Voice1 };
    const auto i = static_cast<size_t> (n - 9);
    const char* text = n == 9 ? textI : (n == 10 ? textJ : "");
    return { gains[i / 6], sources[i % 6], 1, text };
}

constexpr int numInitialLevels = 45;

std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return {};

    return juce::XmlDocument::parse (file);
}

juce::XmlElement* findLevel (juce::XmlElement& root, int levelNumber)
{
    for (auto* child : root.getChildIterator())
        if (XmlReadingRules::readInt (*child, "LevelNumber") == levelNumber)
            return child;

    return nullptr;
}

/** A log's document element (see XmlRecordLog::read), or nullptr without a file. */
std::unique_ptr<juce::XmlElement> readLog (const juce::File& dataFolder, const juce::File& file, const juce::String& rootTag)
{
    if (! file.existsAsFile())
        return {};

    // Appends write in place, so the writers' lock keeps a read from meeting one half done.
    ProgressFileLock lock (dataFolder);
    return XmlRecordLog::read (file, rootTag);
}

bool writeDocument (const juce::File& file, const juce::XmlElement& root)
{
    // The default format: XML declaration (UTF-8), CR LF line ends, wrapped at 60 columns.
    return AtomicFileWriter::replaceWithText (file, root.toString());
}
} // namespace

//==============================================================================
XmlPersistenceInterface& XmlPersistenceInterface::getInstance()
{
    static XmlPersistenceInterface instance;
    return instance;
}

XmlPersistenceInterface::XmlPersistenceInterface() : XmlPersistenceInterface (getDefaultDataFolder()) {}

XmlPersistenceInterface::XmlPersistenceInterface (const juce::File& dataFolder)
    : levelsFile (dataFolder.getChildFile ("Levels.xml")),
      sessionsFile (dataFolder.getChildFile ("Sessions.xml")),
      questionsFile (dataFolder.getChildFile ("Questions.xml"))
{
}

XmlPersistenceInterface::~XmlPersistenceInterface() = default;

juce::File XmlPersistenceInterface::getDefaultDataFolder()
{
    return Utils::dataFolder();
}

juce::File XmlPersistenceInterface::getDataFolder() const { return levelsFile.getParentDirectory(); }
juce::File XmlPersistenceInterface::getLevelsFile() const { return levelsFile; }
juce::File XmlPersistenceInterface::getSessionsFile() const { return sessionsFile; }
juce::File XmlPersistenceInterface::getQuestionsFile() const { return questionsFile; }

//==============================================================================
void XmlPersistenceInterface::initProperties()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Bandwright";
    options.filenameSuffix = ".settings";
    options.folderName = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                             .getChildFile ("Bandwright")
                             .getFullPathName();
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;

    // Setting the parameters again would drop the open preferences object that other
    // screens may still point at, so a repeated call with the same options does nothing.
    const auto& current = properties.getStorageParameters();
    if (current.applicationName == options.applicationName && current.folderName == options.folderName)
        return;

    properties.setStorageParameters (options);
}

void XmlPersistenceInterface::addToTotalTime (int)
{
    if (properties.getStorageParameters().applicationName.isEmpty())
        initProperties();

    if (auto* settings = properties.getUserSettings())
        settings->setValue ("totaltime", settings->getIntValue ("totaltime", 0) + 5);
}

//==============================================================================
std::unique_ptr<juce::XmlElement> XmlPersistenceInterface::createOriginalLevels()
{
    auto root = std::make_unique<juce::XmlElement> ("Levels");

    for (int n = 0; n < numInitialLevels; ++n)
    {
        const auto level = initialLevel (n);
        auto* e = root->createNewChildElement ("Level");
        e->setAttribute ("LevelNumber", n);
        e->setAttribute ("IsUnlocked", n == 0 ? 1 : 0);
        e->setAttribute ("IsCompleted", "0");
        e->setAttribute ("IsMastered", "0");
        e->setAttribute ("BestScore", "0");
        e->setAttribute ("GainSetting", GameVocabulary::gainSettingKey (level.gain));
        e->setAttribute ("QSetting", GameVocabulary::qSettingKey (Always1));
        e->setAttribute ("Source", GameVocabulary::soundSourceKey (level.source));
        e->setAttribute ("FreqLevel", level.freqLevel);
        e->setAttribute ("TutorialText", level.tutorialText);
        e->setAttribute ("ExtraLevelUnlock", "0");
    }

    return root;
}

void XmlPersistenceInterface::createOriginalXMLLevelsFile()
{
    ProgressFileLock lock (getDataFolder());

    if (levelsFile.existsAsFile())
    {
        // An existing, readable file holds the user's journey: never replace it.
        if (parseFile (levelsFile) != nullptr)
            return;

        // An unreadable one is kept aside, and the journey starts again rather than staying empty.
        if (levelsFile.getSize() > 0 && AtomicFileWriter::moveAside (levelsFile) == juce::File())
            return;
    }

    writeDocument (levelsFile, *createOriginalLevels());
}

GainSetting XmlPersistenceInterface::stringToGainSetting (const juce::String& key)
{
    for (int i = 0; i < GameVocabulary::numGainSettings; ++i)
        if (key == GameVocabulary::gainSettingKey (static_cast<GainSetting> (i)))
            return static_cast<GainSetting> (i);

    return G6or3dbBoostCut;
}

SoundSource XmlPersistenceInterface::stringToSoundSource (const juce::String& key)
{
    for (const auto& row : GameVocabulary::soundSourceRows())
        if (row.key != nullptr && key == row.key)
            return row.source;

    return SoundSource::Voice1;
}

QSetting XmlPersistenceInterface::stringToQSetting (const juce::String& key)
{
    if (key == "Always1")
        return Always1;

    if (key == "Always2")
        return Always2;

    return QuizOneTwo;
}

template <typename Modify>
void XmlPersistenceInterface::modifyLevel (int levelNumber, Modify&& modify)
{
    // A missing file means no journey yet: nothing is written (not even the lock file).
    if (! levelsFile.existsAsFile())
        return;

    ProgressFileLock lock (getDataFolder());

    auto root = parseFile (levelsFile);
    if (root == nullptr)
        return; // unreadable: left untouched; the next start-up keeps it aside and starts again

    if (auto* level = findLevel (*root, levelNumber))
        modify (*level);

    writeDocument (levelsFile, *root);
}

void XmlPersistenceInterface::updateBestScoreIfNeeded (int levelNumber, int score)
{
    modifyLevel (levelNumber, [score] (juce::XmlElement& level)
    {
        if (XmlReadingRules::readInt (level, "BestScore") < score)
            level.setAttribute ("BestScore", score);
    });
}

void XmlPersistenceInterface::updateLevelAsWon (int levelNumber)
{
    int extraLevel = 0;

    modifyLevel (levelNumber, [&extraLevel] (juce::XmlElement& level)
    {
        level.setAttribute ("IsCompleted", "1");
        extraLevel = XmlReadingRules::readInt (level, "ExtraLevelUnlock");
    });

    // Outside the first write's lock: unlockLevel takes its own.
    if (extraLevel > 0)
        unlockLevel (extraLevel);
}

void XmlPersistenceInterface::unlockLevel (int levelNumber)
{
    modifyLevel (levelNumber, [] (juce::XmlElement& level) { level.setAttribute ("IsUnlocked", "1"); });
}

std::vector<LevelAttributes> XmlPersistenceInterface::getLevels()
{
    std::vector<LevelAttributes> levels;

    if (auto root = parseFile (levelsFile))
        for (auto* child : root->getChildIterator())
            levels.push_back (LevelAttributes::fromXml (*child));

    return levels;
}

std::optional<LevelAttributes> XmlPersistenceInterface::getLevel (int levelNumber)
{
    if (auto root = parseFile (levelsFile))
        if (auto* level = findLevel (*root, levelNumber))
            return LevelAttributes::fromXml (*level);

    return std::nullopt;
}

int XmlPersistenceInterface::getCurrentLevel()
{
    int current = 0;

    if (auto root = parseFile (levelsFile))
        for (auto* child : root->getChildIterator())
            if (XmlReadingRules::readBool (*child, "IsUnlocked"))
                current = juce::jmax (current, XmlReadingRules::readInt (*child, "LevelNumber"));

    return current;
}

//==============================================================================
std::unique_ptr<juce::XmlElement> XmlPersistenceInterface::createSessionElement (const Utils::SessionData& session)
{
    auto e = std::make_unique<juce::XmlElement> ("Session");
    e->setAttribute ("JourneyLevel", session.journeyLevel);
    e->setAttribute ("DatePlayed", session.datePlayed);
    e->setAttribute ("TimePlayedSeconds", session.timePlayedSeconds);
    return e;
}

std::unique_ptr<juce::XmlElement> XmlPersistenceInterface::createQuestionElement (const Utils::QuestionData& question)
{
    auto e = std::make_unique<juce::XmlElement> ("Question");
    e->setAttribute ("CorrectFreq", question.correctFreq);
    e->setAttribute ("UserFreq", question.userFreq);
    // The library's double formatting keeps one decimal on whole numbers: "12.0", "-6.0".
    e->setAttribute ("CorrectGain", static_cast<double> (question.correctGain));
    e->setAttribute ("UserGain", static_cast<double> (question.userGain));
    e->setAttribute ("CorrectQ", question.correctQ);
    e->setAttribute ("UserQ", question.userQ);
    e->setAttribute ("FreqLevel", question.freqLevel);
    return e;
}

bool XmlPersistenceInterface::appendSession (const Utils::SessionData& session)
{
    return appendRecord (sessionsFile, "Sessions", *createSessionElement (session));
}

bool XmlPersistenceInterface::appendQuestion (const Utils::QuestionData& question)
{
    return appendRecord (questionsFile, "Questions", *createQuestionElement (question));
}

bool XmlPersistenceInterface::appendRecord (const juce::File& file, const juce::String& rootTag, const juce::XmlElement& record)
{
    // Held from the read to the write, so a record appended meanwhile by another
    // process is part of what this one reads, and not overwritten.
    ProgressFileLock lock (getDataFolder());
    return XmlRecordLog::append (file, rootTag, record);
}

std::vector<Utils::SessionData> XmlPersistenceInterface::getSessions()
{
    std::vector<Utils::SessionData> sessions;

    auto root = readLog (getDataFolder(), sessionsFile, "Sessions");
    if (root == nullptr || ! root->getTagName().equalsIgnoreCase ("Sessions"))
        return sessions;

    for (auto* child : root->getChildIterator())
        sessions.push_back ({ XmlReadingRules::readInt (*child, "JourneyLevel"),
                              XmlReadingRules::readText (*child, "DatePlayed"),
                              XmlReadingRules::readInt (*child, "TimePlayedSeconds") });

    return sessions;
}

int XmlPersistenceInterface::getLessonsTime()
{
    if (! sessionsFile.exists())
        return -1;

    auto root = readLog (getDataFolder(), sessionsFile, "Sessions");
    if (root == nullptr || ! root->getTagName().equalsIgnoreCase ("Sessions"))
        return 0;

    juce::int64 total = 0;

    for (auto* child : root->getChildIterator())
        if (child->hasAttribute ("JourneyLevel") && XmlReadingRules::readInt (*child, "JourneyLevel") >= 0)
            total += XmlReadingRules::readInt (*child, "TimePlayedSeconds");

    return static_cast<int> (juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), total));
}

std::vector<Utils::QuestionData> XmlPersistenceInterface::getQuestions()
{
    std::vector<Utils::QuestionData> questions;

    auto root = readLog (getDataFolder(), questionsFile, "Questions");
    if (root == nullptr || ! root->getTagName().equalsIgnoreCase ("Questions"))
        return questions;

    using namespace XmlReadingRules;

    for (auto* child : root->getChildIterator())
        questions.push_back ({ readInt (*child, "CorrectFreq"),
                               readInt (*child, "UserFreq"),
                               static_cast<float> (readDouble (*child, "CorrectGain")),
                               static_cast<float> (readDouble (*child, "UserGain")),
                               readInt (*child, "CorrectQ"),
                               readInt (*child, "UserQ"),
                               readInt (*child, "FreqLevel") });

    return questions;
}
