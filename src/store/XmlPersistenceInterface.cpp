#include "store/XmlPersistenceInterface.h"

#include "core/LogManager.h"
#include "core/XmlReadingRules.h"
#include "store/AtomicFileWriter.h"
#include "store/ProgressFileLock.h"
#include "store/StoredDocument.h"
#include "store/XmlRecordLog.h"

#include <array>
#include <limits>

namespace
{
/** The preferences as the library reads its XML properties file, but through the guarded parser:
    another instance or a hand edit may have changed the file since this process read it. */
juce::StringPairArray readPreferencesFile (const juce::File& file)
{
    juce::StringPairArray values (false); // keys are case-sensitive
    const auto document = XmlReadingRules::parse (file);
    if (document == nullptr || ! document->hasTagName ("PROPERTIES"))
        return values;

    for (auto* e : document->getChildWithTagNameIterator ("VALUE"))
        if (const auto name = e->getStringAttribute ("name"); name.isNotEmpty())
            values.set (name, e->getFirstChildElement() != nullptr
                                  ? e->getFirstChildElement()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                  : e->getStringAttribute ("val"));
    return values;
}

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

/** The elements among the children: text between them (hand-edited files) is never a record. */
std::vector<juce::XmlElement*> elementsOf (juce::XmlElement& root)
{
    std::vector<juce::XmlElement*> elements;

    for (auto* child : root.getChildIterator())
        if (! child->isTextElement())
            elements.push_back (child);

    return elements;
}

juce::XmlElement* findLevel (juce::XmlElement& root, int levelNumber)
{
    for (auto* child : elementsOf (root))
        if (XmlReadingRules::readInt (*child, "LevelNumber") == levelNumber)
            return child;

    return nullptr;
}

bool writeDocument (const juce::File& file, const juce::XmlElement& root)
{
    // The default format: XML declaration (UTF-8), CR LF line ends, wrapped at 60 columns.
    return AtomicFileWriter::replaceWithText (file, root.toString());
}

void log (const juce::String& message)
{
    LogManager::getInstance().log (message);
}

constexpr const char* totalTimeKey = "totaltime";

// How often the changes waiting for the lock try again, and how soon practice time is saved.
constexpr int retryIntervalMs = 50;
constexpr int preferencesDelayMs = 3000;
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

XmlPersistenceInterface::~XmlPersistenceInterface()
{
    stopTimer();

    // The last try: a quitting process waits a little longer than the message thread would.
    if (getNumWaitingChanges() > 0 && ! writeWaitingChanges (lastTryWaitMs))
    {
        const juce::ScopedLock sl (waitingLock);
        for (const auto& change : waiting)
            log ("Quitting without the progress lock; not written: " + change.description);
        waiting.clear();
    }

    if (preferencesAttached)
    {
        if (auto* settings = properties.getUserSettings())
            settings->removeChangeListener (this);

        bool otherThanTime = false;
        if (hasUnsavedPreferences (otherThanTime) && ! savePreferences (lastTryWaitMs))
            log ("Quitting without saving the preferences");
    }
}

juce::File XmlPersistenceInterface::getDefaultDataFolder()
{
    return Utils::dataFolder();
}

juce::File XmlPersistenceInterface::getDataFolder() const { return levelsFile.getParentDirectory(); }
juce::File XmlPersistenceInterface::getLevelsFile() const { return levelsFile; }
juce::File XmlPersistenceInterface::getSessionsFile() const { return sessionsFile; }
juce::File XmlPersistenceInterface::getQuestionsFile() const { return questionsFile; }

void XmlPersistenceInterface::setLockWaits (int momentMilliseconds, int lastTryMilliseconds)
{
    momentWaitMs = momentMilliseconds;
    lastTryWaitMs = lastTryMilliseconds;
}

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
    // The library's own save writes this process's whole copy, erasing what another instance
    // saved meanwhile: it never writes, savePreferences does (merged, under the lock).
    options.doNotSave = true;
    options.millisecondsBeforeSaving = -1;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;

    // Setting the parameters again would drop the open preferences object that other
    // screens may still point at, so a repeated call with the same options does nothing.
    const auto& current = properties.getStorageParameters();
    if (current.applicationName == options.applicationName && current.folderName == options.folderName)
        return;

    // Other options (a new home folder) close the open file: what it still holds is saved first.
    bool otherThanTime = false;
    if (hasUnsavedPreferences (otherThanTime))
        savePreferences (momentWaitMs);

    if (auto* settings = preferencesAttached ? properties.getUserSettings() : nullptr)
        settings->removeChangeListener (this);

    preferencesAttached = false;

    // The library reads the file itself, with a parser that never returns on some damaged text
    // and steps past the end of some bytes that are not UTF-8: such a file is kept aside, and
    // the preferences start afresh. References it would misread are written as plain text
    // instead, the original kept aside, so that the other settings survive.
    const auto file = options.getDefaultFile();
    juce::MemoryBlock bytes;
    if (file.existsAsFile() && file.loadFileAsData (bytes))
    {
        const auto text = XmlReadingRules::textFromBytes (bytes.getData(), bytes.getSize());
        if (! XmlReadingRules::isStrictUtf8 (static_cast<const char*> (bytes.getData()), bytes.getSize())
            || XmlReadingRules::wouldHangTheParser (text))
        {
            if (AtomicFileWriter::keepAside (file) != juce::File())
                file.deleteFile();
        }
        else if (const auto readable = XmlReadingRules::withReadableReferences (text); readable != text)
        {
            // The mended text loses nothing (each "&" is still there), so it is written even
            // when no copy could be kept.
            AtomicFileWriter::keepAside (file);
            if (! AtomicFileWriter::replaceWithText (file, readable))
                log ("Could not mend the preferences in " + file.getFullPathName());
        }
    }

    properties.setStorageParameters (options);
    attachPreferences();
}

void XmlPersistenceInterface::attachPreferences()
{
    auto* settings = properties.getUserSettings();
    if (settings == nullptr)
        return;

    const juce::ScopedLock sl (settings->getLock());
    savedPreferences = settings->getAllProperties();
    settings->addChangeListener (this);
    preferencesAttached = true;
}

void XmlPersistenceInterface::addToTotalTime (int)
{
    if (properties.getStorageParameters().applicationName.isEmpty())
        initProperties();

    if (auto* settings = properties.getUserSettings())
        settings->setValue (totalTimeKey, settings->getIntValue (totalTimeKey, 0) + 5);
}

bool XmlPersistenceInterface::hasUnsavedPreferences (bool& otherThanTime)
{
    otherThanTime = false;
    auto* settings = properties.getUserSettings();
    if (! preferencesAttached || settings == nullptr)
        return false;

    const juce::ScopedLock sl (settings->getLock());
    const auto& now = settings->getAllProperties();
    bool changed = false;

    for (const auto& key : now.getAllKeys())
    {
        if (! savedPreferences.containsKey (key) || savedPreferences[key] != now[key])
        {
            changed = true;
            otherThanTime = otherThanTime || key != totalTimeKey;
        }
    }

    for (const auto& key : savedPreferences.getAllKeys())
    {
        if (! now.containsKey (key))
        {
            changed = true;
            otherThanTime = true;
        }
    }

    return changed;
}

bool XmlPersistenceInterface::savePreferences (int lockWaitMilliseconds)
{
    if (properties.getStorageParameters().applicationName.isEmpty())
        initProperties();

    auto* settings = properties.getUserSettings();
    if (settings == nullptr || ! preferencesAttached)
        return false;

    const auto file = settings->getFile();
    ProgressFileLock lock (getDataFolder(), lockWaitMilliseconds);
    if (! lock.isLocked())
        return false;

    AtomicFileWriter::removeLeftoverTemporaryFiles (file.getParentDirectory());

    // What others saved since this process last read the file.
    juce::StringPairArray merged (false); // keys are case-sensitive
    if (file.existsAsFile())
    {
        juce::MemoryBlock bytes;
        if (! StoredDocument::readBytes (file, bytes))
            return false; // never written over unseen

        merged = readPreferencesFile (file);
    }

    const juce::ScopedLock sl (settings->getLock());
    const auto now = settings->getAllProperties();

    for (const auto& key : now.getAllKeys())
    {
        const auto value = now[key];
        const bool isNew = ! savedPreferences.containsKey (key);

        if (! isNew && savedPreferences[key] == value)
            continue;

        if (key == totalTimeKey)
        {
            // This process's unsaved seconds, added to what the file holds now.
            const auto added = static_cast<juce::int64> (XmlReadingRules::parseInt (value))
                             - (isNew ? 0 : XmlReadingRules::parseInt (savedPreferences[key]));
            const auto total = juce::jlimit<juce::int64> (0, std::numeric_limits<int>::max(),
                                                          XmlReadingRules::parseInt (merged[key]) + added);
            merged.set (key, juce::String (total));
        }
        else
        {
            merged.set (key, value);
        }
    }

    for (const auto& key : savedPreferences.getAllKeys())
        if (! now.containsKey (key))
            merged.remove (juce::StringRef (key));

    // The library's XML properties format, written whole and atomically.
    juce::XmlElement document ("PROPERTIES");
    for (int i = 0; i < merged.size(); ++i)
    {
        auto* e = document.createNewChildElement ("VALUE");
        e->setAttribute ("name", merged.getAllKeys()[i]);

        if (auto value = XmlReadingRules::parse (merged.getAllValues()[i]))
            e->addChildElement (value.release());
        else
            e->setAttribute ("val", merged.getAllValues()[i]);
    }

    if (! AtomicFileWriter::replaceWithText (file, document.toString()))
    {
        log ("Could not save the preferences in " + file.getFullPathName());
        return false;
    }

    // Written directly, so the change does not count as a new one of this process.
    settings->getAllProperties() = merged;
    settings->setNeedsToBeSaved (false);
    savedPreferences = merged;
    return true;
}

void XmlPersistenceInterface::changeListenerCallback (juce::ChangeBroadcaster*)
{
    bool otherThanTime = false;
    if (! hasUnsavedPreferences (otherThanTime))
        return;

    // A choice the user made is saved at once; practice time a moment later, in one write.
    if (otherThanTime && savePreferences (momentWaitMs))
        return;

    if (! isTimerRunning())
        startTimer (otherThanTime ? retryIntervalMs : preferencesDelayMs);
}

void XmlPersistenceInterface::timerCallback()
{
    // Retries only try the lock, never wait for it: the window stays responsive however long
    // another process holds it.
    const bool written = writeWaitingChanges (0);

    bool otherThanTime = false;
    const bool saved = ! hasUnsavedPreferences (otherThanTime) || savePreferences (0);

    if (written && saved)
        stopTimer();
    else if (getTimerInterval() != retryIntervalMs)
        startTimer (retryIntervalMs);
}

//==============================================================================
bool XmlPersistenceInterface::write (Change change)
{
    {
        const juce::ScopedLock sl (waitingLock);

        // Behind whatever already waits, so the file gets the changes in the order they were made.
        if (! waiting.empty())
        {
            waiting.push_back (std::move (change));
            if (writeWaitingChanges (momentWaitMs))
                return lastWriteSucceeded;

            waitForLock();
            return true;
        }
    }

    ProgressFileLock lock (getDataFolder(), momentWaitMs);
    if (lock.isLocked())
        return writeNow (change);

    const juce::ScopedLock sl (waitingLock);
    waiting.push_back (std::move (change));
    waitForLock();
    return true;
}

void XmlPersistenceInterface::waitForLock()
{
    // Retried on the message thread; with no message loop (a tool), the next change or the
    // object's end tries again.
    if (! waiting.empty() && juce::MessageManager::getInstanceWithoutCreating() != nullptr
        && (! isTimerRunning() || getTimerInterval() > retryIntervalMs))
        startTimer (retryIntervalMs);
}

bool XmlPersistenceInterface::writeWaitingChanges (int lockWaitMilliseconds)
{
    const juce::ScopedLock sl (waitingLock);
    if (waiting.empty())
        return true;

    ProgressFileLock lock (getDataFolder(), lockWaitMilliseconds);
    if (! lock.isLocked())
        return false;

    while (! waiting.empty())
    {
        lastWriteSucceeded = writeNow (waiting.front());
        waiting.pop_front();
    }

    return true;
}

int XmlPersistenceInterface::getNumWaitingChanges() const
{
    const juce::ScopedLock sl (waitingLock);
    return static_cast<int> (waiting.size());
}

bool XmlPersistenceInterface::writeNow (Change& change)
{
    if (change.record == nullptr)
        return writeLevels (change);

    if (XmlRecordLog::append (change.file, change.rootTag, *change.record))
        return true;

    log ("Could not write " + change.description + " to " + change.file.getFullPathName());
    return false;
}

bool XmlPersistenceInterface::writeLevels (Change& change)
{
    auto loaded = StoredDocument::load (levelsFile);
    using Status = StoredDocument::Status;

    if (change.createsLevels)
    {
        AtomicFileWriter::removeLeftoverTemporaryFiles (getDataFolder());

        // An existing, readable file holds the user's journey: never replace it. One that
        // cannot be opened or read now may be fine: it is not judged by a failed read.
        if (loaded.status == Status::parsed)
            return true;

        if (loaded.status == Status::readError)
        {
            log ("Could not read " + levelsFile.getFullPathName() + "; left as it is");
            return false;
        }

        // An unreadable one is kept aside, and the journey starts again rather than staying empty.
        juce::File aside;
        if (loaded.status == Status::unreadable && levelsFile.getSize() > 0)
        {
            aside = AtomicFileWriter::keepAside (levelsFile);
            if (aside == juce::File())
            {
                log ("Could not keep the unreadable " + levelsFile.getFullPathName() + " aside; left as it is");
                return false;
            }
        }

        if (! writeDocument (levelsFile, *createOriginalLevels()))
        {
            aside.deleteFile();
            log ("Could not write the initial journey to " + levelsFile.getFullPathName());
            return false;
        }

        if (aside != juce::File())
            log ("The levels file could not be read; kept as " + aside.getFileName() + ", the journey starts again");

        return true;
    }

    if (loaded.status == Status::missing)
        return false; // no journey: nothing to change

    if (loaded.status != Status::parsed)
    {
        log ("Could not " + change.description + ": " + levelsFile.getFullPathName() + " could not be read");
        return false;
    }

    if (loaded.hasUnknownEncoding)
    {
        log ("Could not " + change.description + ": " + levelsFile.getFullPathName() + " is in an encoding this version cannot write");
        return false;
    }

    const auto before = loaded.root->toString();
    change.levelChange (*loaded.root);
    if (loaded.root->toString() == before && ! loaded.hasHiddenElements)
        return true; // nothing to change (an unknown level, a lower score)

    // Parts the library's reader skipped (hand edits) stay readable beside the rewritten file.
    juce::File aside;
    if (loaded.hasHiddenElements)
    {
        aside = AtomicFileWriter::keepAside (levelsFile);
        if (aside == juce::File())
        {
            log ("Could not " + change.description + ": could not keep the old levels file aside");
            return false;
        }
    }

    if (! writeDocument (levelsFile, *loaded.root))
    {
        aside.deleteFile();
        log ("Could not " + change.description + " in " + levelsFile.getFullPathName());
        return false;
    }

    if (aside != juce::File())
        log ("The levels file held elements it could not read; kept as " + aside.getFileName());

    return true;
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

bool XmlPersistenceInterface::createOriginalXMLLevelsFile()
{
    Change change;
    change.file = levelsFile;
    change.createsLevels = true;
    change.description = "the initial journey";
    return write (std::move (change));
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

bool XmlPersistenceInterface::changeLevels (const juce::String& description, std::function<void (juce::XmlElement&)> change)
{
    // A missing file means no journey yet: nothing is written (not even the lock file),
    // unless the initial journey itself is still waiting to be written.
    bool journeyWaiting = false;
    {
        const juce::ScopedLock sl (waitingLock);
        for (const auto& c : waiting)
            journeyWaiting = journeyWaiting || c.createsLevels;
    }

    if (! levelsFile.existsAsFile() && ! journeyWaiting)
        return false;

    Change c;
    c.file = levelsFile;
    c.description = description;
    c.levelChange = std::move (change);
    return write (std::move (c));
}

bool XmlPersistenceInterface::modifyLevel (int levelNumber, const juce::String& description,
                                           std::function<void (juce::XmlElement&)> modify)
{
    return changeLevels (description + " level " + juce::String (levelNumber),
                         [levelNumber, modify = std::move (modify)] (juce::XmlElement& root)
    {
        if (auto* level = findLevel (root, levelNumber))
            modify (*level);
    });
}

bool XmlPersistenceInterface::updateBestScoreIfNeeded (int levelNumber, int score)
{
    return modifyLevel (levelNumber, "raise the best score of", [score] (juce::XmlElement& level)
    {
        if (XmlReadingRules::readInt (level, "BestScore") < score)
            level.setAttribute ("BestScore", score);
    });
}

bool XmlPersistenceInterface::updateLevelAsWon (int levelNumber)
{
    // Completed and the extra level unlocked in one write, so neither can stick without the other.
    return changeLevels ("mark as won level " + juce::String (levelNumber), [levelNumber] (juce::XmlElement& root)
    {
        auto* level = findLevel (root, levelNumber);
        if (level == nullptr)
            return;

        level->setAttribute ("IsCompleted", "1");

        const auto extraLevel = XmlReadingRules::readInt (*level, "ExtraLevelUnlock");
        if (extraLevel > 0)
            if (auto* extra = findLevel (root, extraLevel))
                extra->setAttribute ("IsUnlocked", "1");
    });
}

bool XmlPersistenceInterface::unlockLevel (int levelNumber)
{
    return modifyLevel (levelNumber, "unlock", [] (juce::XmlElement& level) { level.setAttribute ("IsUnlocked", "1"); });
}

std::unique_ptr<juce::XmlElement> XmlPersistenceInterface::readLevels()
{
    auto loaded = StoredDocument::load (levelsFile);
    auto root = std::move (loaded.root);

    // The changes still waiting for the lock, as they will be written.
    const juce::ScopedLock sl (waitingLock);
    for (const auto& change : waiting)
    {
        if (change.createsLevels && root == nullptr && loaded.status != StoredDocument::Status::readError)
            root = createOriginalLevels();
        else if (change.levelChange != nullptr && root != nullptr)
            change.levelChange (*root);
    }

    return root;
}

std::vector<LevelAttributes> XmlPersistenceInterface::getLevels()
{
    std::vector<LevelAttributes> levels;

    if (auto root = readLevels())
        for (auto* child : elementsOf (*root))
            levels.push_back (LevelAttributes::fromXml (*child));

    return levels;
}

std::optional<LevelAttributes> XmlPersistenceInterface::getLevel (int levelNumber)
{
    if (auto root = readLevels())
        if (auto* level = findLevel (*root, levelNumber))
            return LevelAttributes::fromXml (*level);

    return std::nullopt;
}

int XmlPersistenceInterface::getCurrentLevel()
{
    int current = 0;

    if (auto root = readLevels())
        for (auto* child : elementsOf (*root))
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
    // Only when on, so a record without it reads exactly as every earlier version wrote it.
    if (question.levelMatch)
        e->setAttribute ("LevelMatch", 1);
    return e;
}

bool XmlPersistenceInterface::appendSession (const Utils::SessionData& session)
{
    return appendRecord (sessionsFile, "Sessions", createSessionElement (session), "a session");
}

bool XmlPersistenceInterface::appendQuestion (const Utils::QuestionData& question)
{
    return appendRecord (questionsFile, "Questions", createQuestionElement (question), "an answer");
}

bool XmlPersistenceInterface::appendRecord (const juce::File& file, const juce::String& rootTag,
                                            std::unique_ptr<juce::XmlElement> record, const juce::String& what)
{
    Change change;
    change.file = file;
    change.rootTag = rootTag;
    change.description = what + " (" + record->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()) + ")";
    change.record = std::move (record);
    return write (std::move (change));
}

std::unique_ptr<juce::XmlElement> XmlPersistenceInterface::readLogWithWaiting (const juce::File& file, const juce::String& rootTag)
{
    std::unique_ptr<juce::XmlElement> root;

    if (file.existsAsFile())
    {
        // Appends write in place, so the writers' lock keeps a read from meeting one half done.
        // Without it after a moment (a stalled holder) the file is read all the same: a half
        // written record is then left out, as for a torn file.
        ProgressFileLock lock (getDataFolder(), momentWaitMs);
        root = XmlRecordLog::read (file, rootTag);
    }

    const juce::ScopedLock sl (waitingLock);
    for (const auto& change : waiting)
    {
        if (change.record == nullptr || change.file != file)
            continue;

        if (root == nullptr)
            root = std::make_unique<juce::XmlElement> (rootTag);

        root->addChildElement (new juce::XmlElement (*change.record));
    }

    return root;
}

std::vector<Utils::SessionData> XmlPersistenceInterface::getSessions()
{
    std::vector<Utils::SessionData> sessions;

    auto root = readLogWithWaiting (sessionsFile, "Sessions");
    if (root == nullptr || ! root->getTagName().equalsIgnoreCase ("Sessions"))
        return sessions;

    for (auto* child : elementsOf (*root))
        sessions.push_back ({ XmlReadingRules::readInt (*child, "JourneyLevel"),
                              XmlReadingRules::readText (*child, "DatePlayed"),
                              XmlReadingRules::readInt (*child, "TimePlayedSeconds") });

    return sessions;
}

int XmlPersistenceInterface::getLessonsTime()
{
    auto root = readLogWithWaiting (sessionsFile, "Sessions");
    if (root == nullptr && ! sessionsFile.exists())
        return -1;

    if (root == nullptr || ! root->getTagName().equalsIgnoreCase ("Sessions"))
        return 0;

    juce::int64 total = 0;

    for (auto* child : elementsOf (*root))
        if (child->hasAttribute ("JourneyLevel") && XmlReadingRules::readInt (*child, "JourneyLevel") >= 0)
            total += XmlReadingRules::readInt (*child, "TimePlayedSeconds");

    return static_cast<int> (juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), total));
}

std::vector<Utils::QuestionData> XmlPersistenceInterface::getQuestions()
{
    std::vector<Utils::QuestionData> questions;

    auto root = readLogWithWaiting (questionsFile, "Questions");
    if (root == nullptr || ! root->getTagName().equalsIgnoreCase ("Questions"))
        return questions;

    using namespace XmlReadingRules;

    for (auto* child : elementsOf (*root))
        questions.push_back ({ readInt (*child, "CorrectFreq"),
                               readInt (*child, "UserFreq"),
                               static_cast<float> (readDouble (*child, "CorrectGain")),
                               static_cast<float> (readDouble (*child, "UserGain")),
                               readInt (*child, "CorrectQ"),
                               readInt (*child, "UserQ"),
                               readInt (*child, "FreqLevel"),
                               readInt (*child, "LevelMatch") != 0 });

    return questions;
}
