#pragma once

#include "core/GameSettings.h"
#include "store/LevelAttributes.h"
#include "core/Utils.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <deque>
#include <functional>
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
    overwritten. Nothing throws or shows a message; the writes say whether they wrote and log
    why when they did not.

    No file is written without the lock, and no change is dropped for want of it. The message
    thread waits for the lock only a moment; while another process holds it (a stopped host, a
    debugger), each change waits in memory, in order, and is written as soon as the lock is
    free. The readers see the changes still waiting. Whatever still waits when the object goes
    is tried once more, and what even then cannot be written is named in the log.

    The preferences are saved under the same lock and merged with the file: the practice
    seconds counted here since the last save are added to what the file holds, and only the
    keys changed here are written, so two instances never erase each other's time or settings.
*/
class XmlPersistenceInterface : private juce::Timer,
                                private juce::ChangeListener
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

    /** Writes this process's preference changes into the file under the lock, merged with the
        file's present content (see the class comment), and reads back what others saved. Runs
        by itself a moment after a change (at once for any key but "totaltime") and when the
        object goes. False when the lock was not had in the wait or the file could not be written. */
    bool savePreferences (int lockWaitMilliseconds);

    //==============================================================================
    // Levels
    /** Writes the 45 initial levels unless a readable levels file exists. An unreadable
        one is kept aside first so the journey never stays empty; a file that cannot be opened
        or read is left alone. Also removes the temporary files an interrupted write left. */
    bool createOriginalXMLLevelsFile();

    /** The initial content of the levels file. */
    static std::unique_ptr<juce::XmlElement> createOriginalLevels();

    /** Exact, case-sensitive key; anything else gives G6or3dbBoostCut. */
    static GainSetting stringToGainSetting (const juce::String& key);
    /** "WhiteNoise", "PassThrough", "FullMix1", "AcousticGtr1", "Piano1", "Drums1", "Voice1"; anything else gives SoundSource::Voice1. */
    static SoundSource stringToSoundSource (const juce::String& key);
    /** "Always1" and "Always2"; anything else gives QuizOneTwo. */
    static QSetting stringToQSetting (const juce::String& key);

    /** The level changes say whether they stuck: false (and a line in the log) when the file
        could not be written, or is unreadable, missing or in an encoding this store cannot write.
        A change waiting for the lock counts as written. An unknown level number changes nothing. */
    bool updateBestScoreIfNeeded (int levelNumber, int score);
    /** Marks the level completed and unlocks its ExtraLevelUnlock level, in one write. */
    bool updateLevelAsWon (int levelNumber);
    bool unlockLevel (int levelNumber);

    /** Every element child of the levels file's document element, in document order; empty without a readable file. */
    std::vector<LevelAttributes> getLevels();
    /** The first level with this LevelNumber, read from the file now. */
    std::optional<LevelAttributes> getLevel (int levelNumber);
    /** The largest LevelNumber that is unlocked, at least 0. */
    int getCurrentLevel();

    //==============================================================================
    // Sessions and questions
    /** Appends a "Session" (JourneyLevel, DatePlayed, TimePlayedSeconds) to "Sessions.xml".
        False when it could not be written; the earlier sessions are then still in the file.
        A record waiting for the lock counts as written. */
    bool appendSession (const Utils::SessionData& session);
    /** Appends a "Question" (CorrectFreq, UserFreq, CorrectGain, UserGain, CorrectQ, UserQ, FreqLevel,
        and LevelMatch="1" when it was on) to "Questions.xml".
        False when it could not be written; the earlier questions are then still in the file. */
    bool appendQuestion (const Utils::QuestionData& question);

    /** One entry per element child of the sessions file's "Sessions" element, then the sessions
        waiting for the lock; empty without a readable file.
        A file whose last record was cut short gives its complete records. */
    std::vector<Utils::SessionData> getSessions();
    /** Total TimePlayedSeconds of the sessions played in a journey level; -1 without a sessions file. */
    int getLessonsTime();
    /** One entry per element child of the questions file's "Questions" element, then the questions
        waiting for the lock; empty without a readable file.
        A file whose last record was cut short gives its complete records. */
    std::vector<Utils::QuestionData> getQuestions();

    static std::unique_ptr<juce::XmlElement> createSessionElement (const Utils::SessionData& session);
    static std::unique_ptr<juce::XmlElement> createQuestionElement (const Utils::QuestionData& question);

    //==============================================================================
    // Waiting for the lock
    /** Writes the changes waiting for the lock, in order, if the lock can be had within the
        wait. False when it could not (they go on waiting); true otherwise, even for a change
        whose write failed (that one is logged and dropped). */
    bool writeWaitingChanges (int lockWaitMilliseconds);

    int getNumWaitingChanges() const;

    /** How long the message thread waits for the lock before a change waits in memory, and how
        long the last try waits when the object goes. */
    void setLockWaits (int momentMilliseconds, int lastTryMilliseconds);

private:
    /** One change to write under the lock: a record to append, or a change to the levels
        document. Kept whole until written, so readers can show it meanwhile. */
    struct Change
    {
        juce::File file;
        juce::String rootTag;                                // for records
        std::unique_ptr<juce::XmlElement> record;            // for records
        std::function<void (juce::XmlElement&)> levelChange; // for the levels document
        bool createsLevels = false;                          // the initial journey, unless a readable one exists
        juce::String description;                            // for the log
    };

    std::deque<Change> waiting;
    juce::CriticalSection waitingLock;
    int momentWaitMs = 10;
    int lastTryWaitMs = 3000;
    bool lastWriteSucceeded = true;

    juce::StringPairArray savedPreferences { false }; // the values as last read from or written to the file
    bool preferencesAttached = false;

    bool write (Change change);
    /** One record appended to a log through write. */
    bool appendRecord (const juce::File& file, const juce::String& rootTag, std::unique_ptr<juce::XmlElement> record,
                       const juce::String& what);
    bool writeNow (Change& change);
    bool writeLevels (Change& change);
    void waitForLock();
    void timerCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void attachPreferences();
    bool hasUnsavedPreferences (bool& otherThanTime);

    std::unique_ptr<juce::XmlElement> readLevels();
    std::unique_ptr<juce::XmlElement> readLogWithWaiting (const juce::File& file, const juce::String& rootTag);
    bool changeLevels (const juce::String& description, std::function<void (juce::XmlElement&)> change);
    bool modifyLevel (int levelNumber, const juce::String& description, std::function<void (juce::XmlElement&)> modify);

    JUCE_DECLARE_NON_COPYABLE (XmlPersistenceInterface)
};
