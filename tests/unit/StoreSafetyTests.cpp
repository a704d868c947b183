/*
 * Checks the progress store's safety rules from outside: a failed or refused write must leave the
 * XML files and the folder as they were, changes must wait in memory while another process holds
 * the progress lock, and concurrent processes must lose no record. Helpers fork children, dropped
 * to an unprivileged user when the tests run as root, so that permissions, resource limits and the
 * lock act as in a separate process. LockHolder keeps the lock in such a child and signals it
 * through two marker files. pumpUntil drives the message loop so the store's timer-based retries
 * can run. Further tests cover shared preferences, damaged settings, strict UTF-8 reading and the
 * parser-hang check.
 */
#include "ComponentTestHelpers.h" // the message pump, to let the store's retries run
#include "StoreTestHelpers.h"

#include "core/LogManager.h"
#include "store/ProgressFileLock.h"
#include "core/XmlReadingRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using StoreTesting::ScopedFileSizeLimit;
using StoreTesting::StoreTest;
using TestSupport::ScopedEnvironment;

namespace
{
/** Runs the function in a forked child, optionally as an unprivileged user when the tests run
    as root (root writes through read-only permissions). */
pid_t startChild (const std::function<void()>& function, bool withoutPrivileges)
{
    // The child runs the function and leaves through _exit, which skips atexit handlers and static
    // destructors, so the test framework's state is not torn down twice; the parent only gets the
    // pid to wait on.
    const auto pid = fork();
    if (pid == 0)
    {
        // The group is set before the user because once setuid gives up root a later setgid would
        // be refused; if either call fails the child exits with 3 instead of running with root
        // rights.
        if (withoutPrivileges && geteuid() == 0 && (setgid (65534) != 0 || setuid (65534) != 0))
            _exit (3);
        // A function reports failure by calling _exit with its own nonzero code, so reaching the
        // next line means it passed.
        function();
        _exit (0);
    }

    return pid;
}

/** The child's exit status. */
int waitForChild (pid_t pid)
{
    int status = 0;
    // Blocks until this child ends, so every helper that waits also reaps it.
    waitpid (pid, &status, 0);
    // A normal exit gives its code, a signal gives 128 plus the signal number, so a child killed
    // by signal 11 reads as 139 and is never mistaken for success.
    return WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
}

// Starts the child and waits for it in one call: the test stops here until the function has
// finished, and 0 means it returned normally.
int runWithoutPrivileges (const std::function<void()>& function)
{
    return waitForChild (startChild (function, true));
}

/** Another process holding the progress lock (a stopped host, a debugger) until released. */
class LockHolder
{
public:
    // The markers sit beside the data folder, not inside it, so they never appear in the folder
    // listings other tests compare.
    explicit LockHolder (const juce::File& dataFolder)
        : held (dataFolder.getSiblingFile ("lock-held")), release (dataFolder.getSiblingFile ("lock-release"))
    {
        // Stale markers from an earlier holder are removed first; otherwise the wait below could
        // end at once and the child could release as soon as it locks.
        held.deleteFile();
        release.deleteFile();
        // After the fork the child works on its own copy of this object, so its held and release
        // files are copies that name the same paths.
        pid = startChild ([this, dataFolder]
        {
            // A wait of zero: if the lock cannot be taken at once, or the marker cannot be made,
            // the child exits with 5.
            ProgressFileLock lock (dataFolder, 0);
            if (! lock.isLocked() || ! held.create())
                _exit (5);
            // Polls every 5 ms for at most 6000 rounds, about 30 seconds, so a holder that is
            // never released still ends; its exit frees the lock.
            for (int i = 0; i < 6000 && ! release.exists(); ++i)
                usleep (5000);
        }, false);

        // Waits up to 2000 × 5 ms, about 10 seconds, for the held marker, so isHolding is
        // meaningful right after construction.
        for (int i = 0; i < 2000 && ! held.exists(); ++i)
            juce::Thread::sleep (5);
    }

    // Releasing here means the child never outlives the test, even when an assertion returns
    // early.
    ~LockHolder() { releaseLock(); }

    // Holding means the child reported the lock and has not been reaped yet.
    bool isHolding() const { return held.exists() && exitStatus < 0; }

    int releaseLock()
    {
        // exitStatus stays -1 until the child is reaped, and waitForChild never returns a negative
        // value, so the child is released and waited on only once even when both a test and the
        // destructor call this.
        if (exitStatus < 0)
        {
            release.create();
            exitStatus = waitForChild (pid);
        }
        // 0 means the child held the lock until told to let go; 5 means it never got it.
        return exitStatus;
    }

private:
    juce::File held, release;
    pid_t pid = -1;
    int exitStatus = -1;
};

/** Dispatches messages (the store's retries are timers) until the condition holds or time is up. */
bool pumpUntil (const std::function<bool()>& condition, int milliseconds = 5000)
{
    // The deadline is taken once; the condition is tested before it, so a condition already true
    // returns at once without pumping.
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;
        // Each round dispatches messages for 5 ms, long enough for due timers such as the store's
        // retries to fire.
        ComponentTest::pumpMessages (5);
    }
    return true;
}

// Reads the whole log file on each call; tests look for substrings in it.
juce::String logText() { return LogManager::getInstance().getLogFile().loadFileAsString(); }
} // namespace

TEST_F (StoreTest, FailedWriteLeavesThePreviousFileIntact)
{
    // 200 questions and sessions make each file larger than 8192 bytes, which the assertion below
    // demands, so a 4096-byte limit lets a write start but not finish.
    store.createOriginalXMLLevelsFile();
    for (int i = 0; i < 200; ++i)
    {
        store.appendQuestion ({ 1000, 2000, 12.0f, -12.0f, 2, 2, 1 });
        store.appendSession ({ i % 5 - 1, "2024-3-1", 300 });
    }

    // Each case pairs a file with the change that rewrites it, a reader that shows whether the
    // change took effect, and the text the failure must log.
    struct Case { const char* name; juce::File file; std::function<bool()> change; std::function<int()> count; const char* logged; };
    const Case cases[] = {
        { "question", store.getQuestionsFile(), [this] { return store.appendQuestion ({ 63, 63, 3.0f, 3.0f, 1, 1, 2 }); },
          [this] { return static_cast<int> (store.getQuestions().size()); }, "Could not write an answer" },
        { "session", store.getSessionsFile(), [this] { return store.appendSession ({ 7, "2024-3-2", 300 }); },
          [this] { return static_cast<int> (store.getSessions().size()); }, "Could not write a session" },
        { "levels", store.getLevelsFile(), [this] { return store.unlockLevel (5); },
          [this] { return store.getCurrentLevel(); }, "Could not unlock level 5" },
    };

    for (const auto& c : cases)
    {
        // Names the case in any failure message from this round.
        SCOPED_TRACE (c.name);
        const auto before = contentOf (c.file);
        const auto countBefore = c.count();
        ASSERT_GT (before.getSize(), 8192u);

        {
            // Enough for the write to start, too little for it to finish: reported and logged.
            ScopedFileSizeLimit limit (4096);
            // The limit applies only inside this block and is lifted when it ends.
            EXPECT_FALSE (c.change());
        }

        EXPECT_TRUE (logText().contains (c.logged)) << c.logged;
        // Byte-for-byte equality: the failed write must not have touched the existing file.
        EXPECT_EQ (contentOf (c.file), before);
        // Exactly the lock file and the three data files: no temporary or partial file may be left
        // behind.
        const auto names = folderNames();
        EXPECT_EQ (names, (juce::StringArray { "Bandwright.lock", "Levels.xml", "Questions.xml", "Sessions.xml" }))
            << names.joinIntoString (", ");

        // The same change succeeds once there is room again.
        EXPECT_TRUE (c.change());
        // Checks that the retried change really took effect, not just that it returned true.
        EXPECT_GT (c.count(), countBefore);
    }
}

TEST_F (StoreTest, ReadOnlyFolderChangesNothing)
{
    store.createOriginalXMLLevelsFile();
    store.appendQuestion ({ 1000, 2000, 12.0f, -12.0f, 2, 2, 1 });
    // A sessions file cut off inside a record, so the store finds it unreadable.
    write (store.getSessionsFile(), "<Sessions><Session JourneyLevel=\"0\" TimePlayed");

    const auto levels = contentOf (store.getLevelsFile());
    const auto questions = contentOf (store.getQuestionsFile());
    const auto sessions = contentOf (store.getSessionsFile());

    // Readable by everyone, writable by no one (the test may run as root, see runWithoutPrivileges).
    for (auto f = dataFolder(); f != home.folder(); f = f.getParentDirectory())
        ASSERT_EQ (chmod (f.getFullPathName().toRawUTF8(), 0555), 0);
    // The home folder stays traversable so the unprivileged child can reach the read-only data
    // folder.
    ASSERT_EQ (chmod (home.folder().getFullPathName().toRawUTF8(), 0755), 0);

    // Every change is tried as another user; if any reader then shows a state other than the one
    // on disk, the child exits with 4.
    const auto status = runWithoutPrivileges ([folder = dataFolder()]
    {
        XmlPersistenceInterface s (folder);
        s.createOriginalXMLLevelsFile();
        s.unlockLevel (3);
        s.updateLevelAsWon (0);
        s.updateBestScoreIfNeeded (0, 99);
        s.appendQuestion ({ 63, 63, 3.0f, 3.0f, 1, 1, 2 });
        s.appendSession ({ 1, "2024-0-1", 300 });
        // 1 question, the 45 levels made earlier and no lesson time from the damaged sessions
        // file: the readers must still report what is on disk.
        if (s.getQuestions().size() != 1 || s.getLevels().size() != 45 || s.getLessonsTime() != 0)
            _exit (4);
    });

    // Permissions are restored before any expectation, so a failing check does not leave a folder
    // that can no longer be written.
    for (auto f = dataFolder(); f != home.folder(); f = f.getParentDirectory())
        chmod (f.getFullPathName().toRawUTF8(), 0755);

    // 0 also shows the child was not killed by a signal while the writes were refused.
    EXPECT_EQ (status, 0);
    EXPECT_EQ (contentOf (store.getLevelsFile()), levels);
    EXPECT_EQ (contentOf (store.getQuestionsFile()), questions);
    EXPECT_EQ (contentOf (store.getSessionsFile()), sessions);
    EXPECT_EQ (folderNames(), (juce::StringArray { "Bandwright.lock", "Levels.xml", "Questions.xml", "Sessions.xml" }));
}

TEST_F (StoreTest, ReadOnlyFileStillGetsItsRecord)
{
    store.appendQuestion ({ 1000, 2000, 12.0f, -12.0f, 2, 2, 1 });
    // Only the file is read-only; the folder stays writable.
    ASSERT_TRUE (store.getQuestionsFile().setReadOnly (true));

    store.appendQuestion ({ 125, 125, 6.0f, 6.0f, 2, 2, 0 });

    // The record is not dropped: the file is replaced whole, as on every append.
    ASSERT_EQ (store.getQuestions().size(), 2u);
    // The record kept is the one appended while the file was read-only.
    EXPECT_EQ (store.getQuestions()[1].correctFreq, 125);
}

TEST_F (StoreTest, ChangesWaitInMemoryWhileAnotherProcessHoldsTheLock)
{
    store.createOriginalXMLLevelsFile();
    ASSERT_TRUE (store.appendQuestion ({ 1000, 1000, 12.0f, 12.0f, 2, 2, 0 }));
    ASSERT_TRUE (store.appendSession ({ 0, "2024-3-1", 300 }));
    const auto levels = contentOf (store.getLevelsFile());
    const auto questions = contentOf (store.getQuestionsFile());
    const auto sessions = contentOf (store.getSessionsFile());

    // The lock is now held by a separate process, as a second running copy of the program would
    // hold it.
    LockHolder holder (dataFolder());
    ASSERT_TRUE (holder.isHolding());

    // Every change returns at once (a moment's wait, not the holder's) and touches no file.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    EXPECT_TRUE (store.appendQuestion ({ 2000, 2000, 6.0f, 6.0f, 2, 2, 1 }));
    EXPECT_TRUE (store.updateLevelAsWon (0));
    EXPECT_TRUE (store.unlockLevel (1));
    EXPECT_TRUE (store.appendQuestion ({ 3000, 3000, 3.0f, 3.0f, 2, 2, 1 }));
    EXPECT_TRUE (store.appendSession ({ 1, "2024-3-2", 300 }));
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 1000.0);
    // One waiting change per call above: the appends, the win and the unlock are each queued
    // separately.
    EXPECT_EQ (store.getNumWaitingChanges(), 5);

    // A pause without pumping messages, so no retry timer can run; the files must still match
    // their snapshots.
    juce::Thread::sleep (200);
    EXPECT_EQ (contentOf (store.getLevelsFile()), levels);
    EXPECT_EQ (contentOf (store.getQuestionsFile()), questions);
    EXPECT_EQ (contentOf (store.getSessionsFile()), sessions);

    // The readers already show them, as they will be written.
    ASSERT_EQ (store.getQuestions().size(), 3u);
    EXPECT_EQ (store.getQuestions()[2].correctFreq, 3000);
    // The queued unlock of level 1 is already reflected in the current level.
    EXPECT_EQ (store.getCurrentLevel(), 1);
    EXPECT_EQ (store.getSessions().size(), 2u);

    // Another process that quits while the lock is held tries once more, then names what it lost.
    {
        XmlPersistenceInterface quitting (dataFolder());
        // Short lock waits, so this instance's attempts end quickly; leaving the block destroys it
        // while the lock is still held.
        quitting.setLockWaits (5, 50);
        EXPECT_TRUE (quitting.appendQuestion ({ 4000, 4000, 0.0f, 0.0f, 2, 2, 1 }));
    }
    // The lost answer is named by its XML in the log, so a user could recover it by hand.
    EXPECT_TRUE (logText().contains ("not written: an answer (<Question CorrectFreq=\"4000\""));

    // Released: written right after, in the order they were made, on the message thread.
    EXPECT_EQ (holder.releaseLock(), 0);
    // Writing happens on the message thread through timers, so messages are pumped until the queue
    // is empty.
    ASSERT_TRUE (pumpUntil ([this] { return store.getNumWaitingChanges() == 0; }));

    std::vector<int> freqs;
    // A fresh instance reads what is really on disk, not the store's in-memory view.
    for (const auto& q : XmlPersistenceInterface (dataFolder()).getQuestions())
        freqs.push_back (q.correctFreq);
    // 1000 was written before the lock was taken, 2000 and 3000 follow in the order they were
    // queued, and 4000 is absent because the quitting instance gave it up.
    EXPECT_EQ (freqs, (std::vector<int> { 1000, 2000, 3000 }));
    EXPECT_EQ (XmlPersistenceInterface (dataFolder()).getSessions().size(), 2u);
    EXPECT_TRUE (store.getLevel (0)->isCompleted);
    EXPECT_TRUE (store.getLevel (1)->isUnlocked);
    EXPECT_EQ (XmlPersistenceInterface (dataFolder()).getCurrentLevel(), 1);
}

TEST_F (StoreTest, LockFileOfAnotherAccountStillLocks)
{
    // The folder is shared, the lock file belongs to another account and only it may write it.
    ASSERT_TRUE (dataFolder().createDirectory());
    // Created by this process and made read-only, standing for a lock file owned by another
    // account.
    const auto lockFile = dataFolder().getChildFile (ProgressFileLock::lockFileName());
    ASSERT_TRUE (lockFile.create());
    ASSERT_EQ (chmod (lockFile.getFullPathName().toRawUTF8(), 0444), 0);
    // The loop stops at the home folder's parent, so home and every folder below it become
    // writable by anyone, as in a shared folder.
    for (auto f = dataFolder(); f != home.folder().getParentDirectory(); f = f.getParentDirectory())
        ASSERT_EQ (chmod (f.getFullPathName().toRawUTF8(), 0777), 0);

    // Its lock still keeps writers apart...
    const auto status = runWithoutPrivileges ([folder = dataFolder(), lockFile]
    {
        // If the file can be opened for writing, its permissions are not being enforced and the
        // lock checks below would prove nothing, hence exit 6.
        if (::open (lockFile.getFullPathName().toRawUTF8(), O_RDWR) >= 0)
            _exit (6); // the test would prove nothing
        ProgressFileLock lock (folder, 0);
        // A second lock in the same child, through its own open of the file, must still be refused
        // within 20 ms.
        if (! lock.isLocked() || ProgressFileLock (folder, 20).isLocked())
            _exit (4);
    });
    EXPECT_EQ (status, 0);

    // ...and every answer is written, without a wait.
    const auto written = runWithoutPrivileges ([folder = dataFolder()]
    {
        XmlPersistenceInterface s (folder);
        // Twenty appends, none of which may be queued: the read-only lock file must not make the
        // store fall back to waiting.
        for (int i = 0; i < 20; ++i)
            if (! s.appendQuestion ({ i, i, 0.0f, 0.0f, 1, 1, 1 }) || s.getNumWaitingChanges() != 0)
                _exit (4);
    });
    EXPECT_EQ (written, 0);
    // The test's own store sees all 20 answers the other account wrote.
    EXPECT_EQ (store.getQuestions().size(), 20u);
}

TEST_F (StoreTest, FilesThatCannotBeReadAreNeverJudged)
{
    store.createOriginalXMLLevelsFile();
    store.appendQuestion ({ 1000, 2000, 12.0f, -12.0f, 2, 2, 1 });
    // Each log in another shape than the in-place writer's, so an append reads it whole.
    write (store.getSessionsFile(), "<Sessions><Session JourneyLevel=\"0\" TimePlayedSeconds=\"300\"/></Sessions>");

    struct Case { const char* name; std::function<void()> setUp; };
    const Case cases[] = {
        // A busy host: the lock takes the last free file handle.
        { "no free file handle", []
          {
              // The current limits are read so that only the soft limit changes below; the hard
              // limit is kept.
              rlimit limit {};
              getrlimit (RLIMIT_NOFILE, &limit);
              // Finds the highest open descriptor number; entries such as "." read as 0 and do not
              // count.
              int highest = 0;
              if (auto* dir = opendir ("/proc/self/fd"))
              {
                  while (auto* entry = readdir (dir))
                      highest = std::max (highest, std::atoi (entry->d_name));
                  closedir (dir);
              }
              // With the soft limit one above the highest descriptor, only gaps below it can still
              // be opened; the loop fills them all, then one is closed so exactly one handle
              // remains.
              limit.rlim_cur = static_cast<rlim_t> (highest + 1);
              setrlimit (RLIMIT_NOFILE, &limit);
              int last = -1;
              for (int fd; (fd = ::open ("/dev/null", O_RDONLY)) >= 0;)
                  last = fd;
              ::close (last); // one left, for the lock
          } },
        // Larger than any string can hold (sparse, so it costs no disk).
        { "larger than 2 GiB", [this]
          {
              // The files are extended for real, outside the child, so this case runs after the
              // handle case, which still needs readable files; a failed truncate exits with 7.
              for (const auto& f : { store.getLevelsFile(), store.getQuestionsFile(), store.getSessionsFile() })
                  if (truncate (f.getFullPathName().toRawUTF8(), (juce::int64 (1) << 31) + 10) != 0)
                      _exit (7);
          } },
    };

    // The handle limit is set inside each child, so it ends with that child and never affects the
    // test process.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto names = folderNames();
        const auto levels = contentOf (store.getLevelsFile());
        const auto questions = contentOf (store.getQuestionsFile());
        const auto sessions = contentOf (store.getSessionsFile());

        const auto status = waitForChild (startChild ([this, setUp = c.setUp]
        {
            setUp();
            XmlPersistenceInterface s (dataFolder());
            // A levels file it could not judge must not be replaced; if creation claims success
            // the child exits with 5.
            const bool created = s.createOriginalXMLLevelsFile(); // a file it cannot judge: left alone
            // Every change must fail outright and none may be queued for a later retry; otherwise
            // the child exits with 4.
            if (s.appendQuestion ({ 63, 63, 3.0f, 3.0f, 1, 1, 2 }) || s.appendSession ({ 1, "2024-0-1", 300 })
                || s.unlockLevel (3) || s.getNumWaitingChanges() != 0)
                _exit (4);
            _exit (created ? 5 : 0);
        }, false));

        EXPECT_EQ (status, 0);
        // No copy of a file the store could not read may be set aside.
        EXPECT_EQ (folderNames(), names) << "nothing set aside";
        // The file contents are compared only in the handle case; for the huge files a full read
        // would be too costly, so their sizes are checked instead.
        if (c.name == juce::String ("no free file handle"))
        {
            EXPECT_EQ (contentOf (store.getLevelsFile()), levels);
            EXPECT_EQ (contentOf (store.getQuestionsFile()), questions);
            EXPECT_EQ (contentOf (store.getSessionsFile()), sessions);
        }
        else
        {
            for (const auto& f : { store.getLevelsFile(), store.getQuestionsFile(), store.getSessionsFile() })
                EXPECT_EQ (f.getSize(), (juce::int64 (1) << 31) + 10);
        }
    }
}

TEST_F (StoreTest, TwoInstancesKeepEachOthersTimeAndSettings)
{
    // Settings are directed under the temporary home so the test never touches the real user's
    // settings.
    ScopedEnvironment config ("XDG_CONFIG_HOME", home.folder().getChildFile (".config").getFullPathName());
    XmlPersistenceInterface other (dataFolder());
    store.initProperties();
    other.initProperties();
    auto* mine = store.properties.getUserSettings();
    auto* theirs = other.properties.getUserSettings();

    // 60 seconds practised here, 40 there, saved in turns; each sets a key of its own.
    for (int tick = 0; tick < 12; ++tick)
    {
        // Over 12 ticks this instance adds 60 seconds and the other 40, since the other stops
        // after tick 7.
        store.addToTotalTime (5);
        if (tick < 8)
            other.addToTotalTime (5);
        // This instance saves at ticks 0, 3, 6 and 9 and the other at ticks 1, 5 and 9, so saves
        // alternate and each must merge what the other has saved.
        if (tick % 3 == 0)
        {
            EXPECT_TRUE (store.savePreferences (100));
        }
        if (tick % 4 == 1)
        {
            EXPECT_TRUE (other.savePreferences (100));
        }
    }
    mine->setValue ("tutorialskip", true);
    theirs->setValue ("updateservice", "http://localhost:1");
    // The final three saves alternate, so each instance's own key must survive the other's save.
    EXPECT_TRUE (other.savePreferences (100));
    EXPECT_TRUE (store.savePreferences (100));
    EXPECT_TRUE (other.savePreferences (100));

    XmlPersistenceInterface third (dataFolder());
    third.initProperties();
    auto* saved = third.properties.getUserSettings();
    // 100 is 60 plus 40: the totals were added together, not overwritten by whichever saved last.
    EXPECT_EQ (saved->getIntValue ("totaltime"), 100);
    EXPECT_TRUE (saved->getBoolValue ("tutorialskip"));
    EXPECT_EQ (saved->getValue ("updateservice"), "http://localhost:1");
    // The other instance's object picked up this instance's time and key when it last saved.
    EXPECT_EQ (theirs->getIntValue ("totaltime"), 100) << "each sees the other's time once saved";
    EXPECT_TRUE (theirs->getBoolValue ("tutorialskip"));
}

// Run only as a child of the next test: appends records under the name it is given.
TEST (StoreChild, AppendRecords)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("BW_STORE_CHILD_FOLDER", {});
    // In a normal run the variable is absent and this test only skips.
    if (folder.isEmpty())
        GTEST_SKIP() << "run by StoreConcurrency.ChildProcessesKeepEveryRecord";

    // The id picks this child's level and tells its records apart; count is how many of each
    // record it writes.
    const auto id = juce::SystemStats::getEnvironmentVariable ("BW_STORE_CHILD_ID", "0").getIntValue();
    const auto count = juce::SystemStats::getEnvironmentVariable ("BW_STORE_CHILD_COUNT", "0").getIntValue();
    XmlPersistenceInterface store { juce::File (folder) };

    // Each round adds a question with this child's id and the round number, a session timed at
    // that number, and a best score that rises to count by the last round.
    for (int i = 1; i <= count; ++i)
    {
        store.appendQuestion ({ id, i, 0.0f, 0.0f, 1, 1, 1 });
        store.appendSession ({ id, "2024-0-1", i });
        store.updateBestScoreIfNeeded (id, i);
    }
}

TEST (StoreConcurrency, ChildProcessesKeepEveryRecord)
{
    TestSupport::ScopedTempHome home;
    XmlPersistenceInterface store;
    store.createOriginalXMLLevelsFile();

    // With a record in each log already, every child's append goes in place.
    ASSERT_TRUE (store.appendQuestion ({ 0, 0, 0.0f, 0.0f, 1, 1, 1 }));
    ASSERT_TRUE (store.appendSession ({ 0, "2024-0-1", 0 }));
    // File identities are recorded to prove later that the files were appended in place and never
    // replaced.
    const auto questionsIdentity = store.getQuestionsFile().getFileIdentifier();
    const auto sessionsIdentity = store.getSessionsFile().getFileIdentifier();

    // 4 children × 40 rounds plus the one record already written gives 161 records in each log.
    constexpr int numChildren = 4;
    constexpr int count = 40;
    // The children inherit these variables from the test's environment.
    ScopedEnvironment folder ("BW_STORE_CHILD_FOLDER", store.getDataFolder().getFullPathName());
    ScopedEnvironment records ("BW_STORE_CHILD_COUNT", juce::String (count));

    std::vector<std::unique_ptr<juce::ChildProcess>> children;
    for (int id = 1; id <= numChildren; ++id)
    {
        // Set only while this child starts, so each child gets its own id.
        ScopedEnvironment childId ("BW_STORE_CHILD_ID", juce::String (id));
        auto child = std::make_unique<juce::ChildProcess>();
        // Runs this same test binary again, restricted to the child test.
        ASSERT_TRUE (child->start (juce::StringArray {
            juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
            "--gtest_filter=StoreChild.AppendRecords" }));
        children.push_back (std::move (child));
    }

    // A reader meanwhile never sees a record disappear (nor a half-written file).
    size_t seen = 1;
    while (std::any_of (children.begin(), children.end(), [] (auto& c) { return c->isRunning(); }))
    {
        // Reads continuously while any child runs; a count that dropped would mean a reader saw a
        // record vanish or a file being replaced.
        const auto now = store.getQuestions().size();
        ASSERT_GE (now, seen);
        seen = now;
    }

    for (auto& child : children)
    {
        const auto output = child->readAllProcessOutput();
        EXPECT_EQ (child->getExitCode(), 0u) << output;
        // A skipped child reports zero tests passed, so this proves the child actually ran its
        // appends.
        EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
    }

    std::set<std::pair<int, int>> questions, sessions;
    for (const auto& q : store.getQuestions())
        questions.insert ({ q.correctFreq, q.userFreq });
    for (const auto& s : store.getSessions())
        sessions.insert ({ s.journeyLevel, s.timePlayedSeconds });

    // The sets match the raw count, so no record was written twice.
    EXPECT_EQ (store.getQuestions().size(), static_cast<size_t> (numChildren * count + 1));
    EXPECT_EQ (questions.size(), static_cast<size_t> (numChildren * count + 1));
    EXPECT_EQ (sessions.size(), static_cast<size_t> (numChildren * count + 1));

    // Written in place throughout, and still exactly what a whole rewrite would give.
    EXPECT_EQ (store.getQuestionsFile().getFileIdentifier(), questionsIdentity);
    EXPECT_EQ (store.getSessionsFile().getFileIdentifier(), sessionsIdentity);
    for (const auto& file : { store.getQuestionsFile(), store.getSessionsFile() })
    {
        // Parsing and serialising again must give the file's exact text, so the in-place appends
        // produced the same layout as a whole rewrite would.
        const auto root = juce::XmlDocument::parse (file);
        ASSERT_NE (root, nullptr);
        EXPECT_TRUE (root->toString() == file.loadFileAsString()) << file.getFileName();
    }
    for (int id = 1; id <= numChildren; ++id)
    {
        // Each child's last best score was count, 40, for the level matching its id.
        EXPECT_EQ (store.getLevel (id)->bestScore, count) << "level " << id;
        for (int i = 1; i <= count; ++i)
        {
            EXPECT_EQ (questions.count ({ id, i }), 1u) << id << "/" << i;
            EXPECT_EQ (sessions.count ({ id, i }), 1u) << id << "/" << i;
        }
    }
    EXPECT_EQ (store.getLevels().size(), 45u);
}

TEST (StoreConcurrency, LockExcludesOtherHoldersUntilReleased)
{
    TestSupport::ScopedTempHome home;
    // The folder is not created here; the lock is taken on a path that does not yet exist.
    const auto folder = home.folder().getChildFile ("data");

    auto first = std::make_unique<ProgressFileLock> (folder, 0);
    ASSERT_TRUE (first->isLocked());

    // A second holder (another open of the lock file, as another process makes) waits and gives up.
    const auto start = juce::Time::getMillisecondCounter();
    EXPECT_FALSE (ProgressFileLock (folder, 200).isLocked());
    // At least 190 ms rather than 200 allows for the coarse millisecond counter.
    EXPECT_GE (juce::Time::getMillisecondCounter() - start, 190u);

    // Destroying the first holder releases the lock, so a later holder succeeds.
    first.reset();
    EXPECT_TRUE (ProgressFileLock (folder, 200).isLocked());
}

TEST_F (StoreTest, PreferencesDefaultsAndPracticeTime)
{
    ScopedEnvironment config ("XDG_CONFIG_HOME", home.folder().getChildFile (".config").getFullPathName());
    const auto settingsFile = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                                  .getChildFile ("Bandwright")
                                  .getChildFile ("Bandwright.settings");
    // Confirms the settings path really falls under the temporary home before anything is written.
    ASSERT_TRUE (settingsFile.isAChildOf (home.folder()));

    store.initProperties();
    auto* settings = store.properties.getUserSettings();
    ASSERT_NE (settings, nullptr);
    EXPECT_EQ (settings->getFile(), settingsFile);
    EXPECT_EQ (settings->getIntValue ("totaltime"), 0);
    EXPECT_FALSE (settings->getBoolValue ("tutorialskip"));
    EXPECT_FALSE (settingsFile.exists()) << "nothing is written before a preference is saved";

    store.addToTotalTime (1000);
    store.addToTotalTime (0);
    // 1000 followed by 0 leaves a total of 10, while adding 5 elsewhere counts in full, so a
    // single large addition is not added as given.
    EXPECT_EQ (settings->getIntValue ("totaltime"), 10);

    // A second call keeps the preferences object others hold, and its unsaved change.
    store.initProperties();
    // The same pointer, so objects held elsewhere stay valid after a second call.
    EXPECT_EQ (store.properties.getUserSettings(), settings);
    EXPECT_EQ (settings->getIntValue ("totaltime"), 10);

    settings->setValue ("tutorialskip", true);
    // Saving writes the file; until now it did not exist.
    ASSERT_TRUE (store.savePreferences (1000));
    ASSERT_TRUE (settingsFile.existsAsFile());

    XmlPersistenceInterface another (dataFolder());
    another.initProperties();
    EXPECT_EQ (another.properties.getUserSettings()->getIntValue ("totaltime"), 10);
    EXPECT_TRUE (another.properties.getUserSettings()->getBoolValue ("tutorialskip"));
    // Reading the same key with other capitals finds nothing.
    EXPECT_TRUE (another.properties.getUserSettings()->getValue ("TotalTime").isEmpty()) << "keys are case-sensitive";
}

TEST_F (StoreTest, TextAfterAnInstructionReadsAsUnreadableInsteadOfHanging)
{
    // The library's parser loops for ever on these; every reader treats them as unreadable.
    write (store.getLevelsFile(), "<Levels><?pi?>x<Level LevelNumber=\"3\" IsUnlocked=\"1\"/></Levels>");
    // The damaged levels file reads as no levels, and the journey falls back to level 0.
    EXPECT_TRUE (store.getLevels().empty());
    EXPECT_EQ (store.getCurrentLevel(), 0);
    store.createOriginalXMLLevelsFile(); // kept aside, and the journey starts again
    EXPECT_EQ (store.getLevels().size(), 45u);

    // Windows line ends, a complete record, then an instruction followed by loose text and no
    // closing tag.
    write (store.getSessionsFile(), "<Sessions>\r\n  <Session JourneyLevel=\"2\" DatePlayed=\"2026-0-1\" TimePlayedSeconds=\"60\"/>\r\n  <?x?> torn");
    ASSERT_EQ (store.getSessions().size(), 1u); // the complete record before the damage
    EXPECT_EQ (store.getSessions()[0].journeyLevel, 2);

    write (store.getQuestionsFile(), "<Questions>\n  <?x?>\n  text\n</Questions>");
    EXPECT_TRUE (store.getQuestions().empty());
    // An append to an unreadable questions file starts a new log holding only the new record.
    EXPECT_TRUE (store.appendQuestion ({ 125, 125, 12.0f, 12.0f, 2, 2, 0 }));
    EXPECT_EQ (store.getQuestions().size(), 1u);

    // What the store writes itself, and instructions followed by markup, stay readable.
    for (const auto* text : { "<?xml version=\"1.0\"?>\r\n\r\n<Levels>\r\n  <Level LevelNumber=\"0\"/>\r\n</Levels>",
                              "<Levels><?pi?> <!-- c --> <?pi?><Level LevelNumber=\"0\"/></Levels>" })
        EXPECT_FALSE (XmlReadingRules::wouldHangTheParser (text)) << text;
}

TEST (StoreText, OnlyStrictUtf8ReachesTheParserAsItIs)
{
    // The library's own check passes the first two; its text functions then skip bytes wrongly.
    struct Case { std::string bytes; bool strict; };
    // The table pairs byte sequences with whether they must count as strict UTF-8; the empty
    // sequence counts as strict.
    const Case cases[] = {
        { "\xd9\xd9", false }, { "\xc2\x41", false }, { "\xe0\x80\xaf", false }, { "\xed\xa0\x80", false },
        { "\xf4\x90\x80\x80", false }, { "\xf0", false }, { "\xff", false },
        { "abc", true }, { "caf\xc3\xa9", true }, { "\xf0\x9f\x8e\xa7", true }, { "", true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (XmlReadingRules::isStrictUtf8 (c.bytes.data(), c.bytes.size()), c.strict) << juce::String::toHexString (c.bytes.data(), static_cast<int> (c.bytes.size()));

    // Other bytes read as Latin-1, one character each; a byte order mark is dropped.
    const std::string latin1 = "\xef\xbb\xbf<T v=\"caf\xe9 \xd9\xd9\"/>";
    // The expected value is built from UTF-8 source, so it shows how each non-ASCII input byte was
    // read.
    EXPECT_EQ (XmlReadingRules::textFromBytes (latin1.data(), latin1.size()),
               juce::String (juce::CharPointer_UTF8 ("<T v=\"caf\xc3\xa9 \xc3\x99\xc3\x99\"/>")));
}

TEST_F (StoreTest, DamagedPreferencesReadAsDefaults)
{
    ScopedEnvironment config ("XDG_CONFIG_HOME", home.folder().getChildFile (".config").getFullPathName());
    const auto settingsFile = home.folder().getChildFile (".config/Bandwright/Bandwright.settings");

    // Unreadable bytes, an empty file, values that are not a number or a boolean, and the
    // parser-hang shape: each must read as the defaults.
    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "garbage", juce::MemoryBlock ("\x00\xff\x13garbage<<<", 13) },
        { "empty", {} },
        { "not a number", bytesOf ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                   "  <VALUE name=\"totaltime\" val=\"abc\"/>\n  <VALUE name=\"tutorialskip\" val=\"maybe\"/>\n"
                                   "</PROPERTIES>\n") },
        { "text after an instruction", bytesOf ("<PROPERTIES><?x?>t<VALUE name=\"totaltime\" val=\"9\"/></PROPERTIES>") },
    };

    for (const auto& [name, bytes] : cases)
    {
        SCOPED_TRACE (name);
        // Overwritten for each case, so every instance below starts from exactly these bytes.
        writeBytes (settingsFile, bytes);

        // A new instance per case, so nothing read in an earlier case carries over.
        XmlPersistenceInterface fresh (dataFolder());
        fresh.initProperties();
        auto* settings = fresh.properties.getUserSettings();
        EXPECT_EQ (settings->getIntValue ("totaltime"), 0);
        EXPECT_FALSE (settings->getBoolValue ("tutorialskip"));

        // The defaults remain usable: the time adds from 0 and the preferences save.
        fresh.addToTotalTime (5);
        EXPECT_EQ (settings->getIntValue ("totaltime"), 5);
        EXPECT_TRUE (fresh.savePreferences (1000));
    }
}

TEST_F (StoreTest, PreferencesWithReferencesTheParserMisreadsKeepTheirSettings)
{
    ScopedEnvironment config ("XDG_CONFIG_HOME", home.folder().getChildFile (".config").getFullPathName());
    const auto settingsFile = home.folder().getChildFile (".config/Bandwright/Bandwright.settings");
    // A file whose character reference and trailing unfinished comment the library's parser
    // misreads, yet whose values are readable by the store's own rules.
    const auto damaged = bytesOf ("<PROPERTIES>\n  <VALUE name=\"totaltime\" val=\"40\"/>\n"
                                  "  <VALUE name=\"note\" val=\"a&#X888-8;b\"/>\n</PROPERTIES>\n<!-- &#x4F");
    writeBytes (settingsFile, damaged);

    XmlPersistenceInterface first (dataFolder());
    first.initProperties();
    auto* settings = first.properties.getUserSettings();
    EXPECT_EQ (settings->getIntValue ("totaltime"), 40);
    // The odd value comes back exactly as written, not decoded.
    EXPECT_EQ (settings->getValue ("note"), "a&#X888-8;b") << "read as written";

    // Exactly one set-aside copy, holding the original damaged bytes.
    const auto copies = settingsFile.getParentDirectory().findChildFiles (juce::File::findFiles, false, "Bandwright.unreadable-*");
    ASSERT_EQ (copies.size(), 1);
    EXPECT_EQ (contentOf (copies[0]), damaged) << "the original kept aside";

    // Another instance, or a hand edit, damages the file again while this one runs: saving
    // reads it with the same rules.
    writeBytes (settingsFile, bytesOf ("<PROPERTIES><VALUE name=\"totaltime\" val=\"50\"/>"
                                       "<VALUE name=\"other\" val=\"&#xD800;&\"/></PROPERTIES>"));
    settings->setValue ("tutorialskip", true);
    // Saving reads the file again, keeps its values and adds this instance's change.
    ASSERT_TRUE (first.savePreferences (1000));

    XmlPersistenceInterface second (dataFolder());
    second.initProperties();
    EXPECT_EQ (second.properties.getUserSettings()->getIntValue ("totaltime"), 50);
    EXPECT_EQ (second.properties.getUserSettings()->getValue ("other"), "&#xD800;&");
    // The unsaved change made in memory survived being merged with the file that was damaged on
    // disk.
    EXPECT_TRUE (second.properties.getUserSettings()->getBoolValue ("tutorialskip"));
}

TEST (StoreInstance, OneObjectPerProcessUnderTheHomeFolder)
{
    // The shared instance is created once and the same one is returned on every call.
    auto& a = XmlPersistenceInterface::getInstance();
    EXPECT_EQ (&a, &XmlPersistenceInterface::getInstance());
    EXPECT_EQ (a.getLevelsFile().getFileName(), "Levels.xml");
    EXPECT_EQ (a.getLevelsFile().getParentDirectory().getFileName(), "Bandwright");
    // The shared instance's data lives in a folder inside "Library" under the real home folder.
    EXPECT_EQ (a.getLevelsFile().getParentDirectory().getParentDirectory().getFileName(), "Library");

    TestSupport::ScopedTempHome home;
    // A store made after the temporary home is set uses that home for all three files.
    XmlPersistenceInterface store;
    const auto folder = home.folder().getChildFile ("Library").getChildFile ("Bandwright");
    EXPECT_EQ (store.getLevelsFile(), folder.getChildFile ("Levels.xml"));
    EXPECT_EQ (store.getSessionsFile(), folder.getChildFile ("Sessions.xml"));
    EXPECT_EQ (store.getQuestionsFile(), folder.getChildFile ("Questions.xml"));
    EXPECT_FALSE (folder.exists()) << "construction touches nothing on disk";
    EXPECT_TRUE (store.getSessions().empty());
    // Reading missing files yields empty results and still creates no folder.
    EXPECT_FALSE (folder.exists()) << "reading creates nothing either";
}
