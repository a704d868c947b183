#pragma once

#include "core/GameSettings.h"
#include "store/LevelAttributes.h"
#include "core/Utils.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <optional>
#include <vector>

/** The process-wide progress store: where the user's progress files live, the preferences,
    the journey's levels file and the sessions and questions logs.

    The XML files are read from disk on every call and never cached, so every plug-in
    instance (and every process) sees the others' changes. Every change holds a lock shared
    by all processes, so two hosts appending at once never lose a record. The levels file is
    rewritten through a temporary file that then replaces the old one, so a crash or a full
    disk never leaves a truncated file. The sessions and questions logs get each new record
    written in place at their end (see XmlRecordLog), so an append costs the same however
    long the history; a crash during one loses at most that record. A file that cannot be
    read is kept beside the new one ("Questions.unreadable-20261212-143000.xml") rather than
    overwritten. Nothing throws or shows a message; the appends say whether they wrote.
*/
class XmlPersistenceInterface
{
private:
    juce::File levelsFile;
    juce::File sessionsFile;
    juce::File questionsFile;

public:
    juce::ApplicationProperties properties; // getUserSettings(): "totaltime", "tutorialskip"

    /** The one object of the process, created on first use with the home-derived data folder. */
    static XmlPersistenceInterface& getInstance();

    /** Uses ~/Library/Bandwright. Touches nothing on disk. */
    XmlPersistenceInterface();

    /** Uses the given folder for the three XML files (tests, tools). Touches nothing on disk. */
    explicit XmlPersistenceInterface (const juce::File& dataFolder);

    ~XmlPersistenceInterface();

    /** ~/Library/Bandwright, from the current home folder. */
    static juce::File getDefaultDataFolder();

    juce::File getDataFolder() const;
    juce::File getLevelsFile() const;
    juce::File getSessionsFile() const;
    juce::File getQuestionsFile() const;

    //==============================================================================
    // Preferences
    /** Sets the preferences file's options; run before the first preference access. */
    void initProperties();

    /** Adds five seconds of practice to "totaltime" (the argument is ignored). */
    void addToTotalTime (int ignored);

    //==============================================================================
    // Levels
    /** Writes the 45 initial levels unless a readable levels file exists. An unreadable
        one is moved aside first so the journey never stays empty. */
    void createOriginalXMLLevelsFile();

    /** The initial content of the levels file. */
    static std::unique_ptr<juce::XmlElement> createOriginalLevels();

    /** Exact, case-sensitive key; anything else gives G6or3dbBoostCut. */
    static GainSetting stringToGainSetting (const juce::String& key);
    /** "WhiteNoise", "PassThrough", "FullMix1", "AcousticGtr1", "Piano1", "Drums1", "Voice1"; anything else gives SoundSource::Voice1. */
    static SoundSource stringToSoundSource (const juce::String& key);
    /** "Always1" and "Always2"; anything else gives QuizOneTwo. */
    static QSetting stringToQSetting (const juce::String& key);

    void updateBestScoreIfNeeded (int levelNumber, int score);
    void updateLevelAsWon (int levelNumber);
    void unlockLevel (int levelNumber);

    /** Every child of the levels file's document element, in document order; empty without a readable file. */
    std::vector<LevelAttributes> getLevels();
    /** The first level with this LevelNumber, read from the file now. */
    std::optional<LevelAttributes> getLevel (int levelNumber);
    /** The largest LevelNumber that is unlocked, at least 0. */
    int getCurrentLevel();

    //==============================================================================
    // Sessions and questions
    /** Appends a "Session" (JourneyLevel, DatePlayed, TimePlayedSeconds) to "Sessions.xml".
        False when it could not be written; the earlier sessions are then still in the file. */
    bool appendSession (const Utils::SessionData& session);
    /** Appends a "Question" (CorrectFreq, UserFreq, CorrectGain, UserGain, CorrectQ, UserQ, FreqLevel) to "Questions.xml".
        False when it could not be written; the earlier questions are then still in the file. */
    bool appendQuestion (const Utils::QuestionData& question);

    /** One entry per child of the sessions file's "Sessions" element; empty without a readable file.
        A file whose last record was cut short gives its complete records. */
    std::vector<Utils::SessionData> getSessions();
    /** Total TimePlayedSeconds of the sessions played in a journey level; -1 without a sessions file. */
    int getLessonsTime();
    /** One entry per child of the questions file's "Questions" element; empty without a readable file.
        A file whose last record was cut short gives its complete records. */
    std::vector<Utils::QuestionData> getQuestions();

    static std::unique_ptr<juce::XmlElement> createSessionElement (const Utils::SessionData& session);
    static std::unique_ptr<juce::XmlElement> createQuestionElement (const Utils::QuestionData& question);

private:
    bool appendRecord (const juce::File& file, const juce::String& rootTag, const juce::XmlElement& record);
    template <typename Modify>
    void modifyLevel (int levelNumber, Modify&& modify);

    JUCE_DECLARE_NON_COPYABLE (XmlPersistenceInterface)
};
