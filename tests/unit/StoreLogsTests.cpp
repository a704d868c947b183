/*
 * Tests the sessions and questions logs. They cover appending records, the attribute order and
 * number formats written, reading back under the shared reading rules, and setting an unreadable
 * log aside under a time-stamped name before a fresh one starts. getLessonsTime sums
 * TimePlayedSeconds over the sessions that have a journey level. It gives -1 only when no sessions
 * file exists, and 0 for any file with nothing to count. The StoreDates cases pin Utils' date
 * text, whose months are zero-based, with ScopedTimeZone fixing the zone where a result depends on
 * it.
 */
#include "StoreTestHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <regex>

using StoreTesting::StoreTest;

namespace
{
// Names in attribute order, so a check also fails when the written order changes.
juce::StringArray attributeNames (const juce::XmlElement& e)
{
    juce::StringArray names;
    for (int i = 0; i < e.getNumAttributes(); ++i)
        names.add (e.getAttributeName (i));
    return names;
}

// Fields in QuestionData order; only the correct frequency and the two gains vary, and user
// frequency 1000, Qs 2 and 1 and FreqLevel 1 are fixed.
Utils::QuestionData makeQuestion (int correctFreq, float correctGain, float userGain)
{
    return { correctFreq, 1000, correctGain, userGain, 2, 1, 1 };
}

using TestSupport::ScopedTimeZone;
} // namespace

TEST_F (StoreTest, SessionsAreAppendedInOrderAndReadBack)
{
    EXPECT_TRUE (store.getSessions().empty());
    EXPECT_EQ (store.getLessonsTime(), -1) << "no sessions file yet";

    // A free-practice session, marked by journey level -1.
    store.appendSession ({ -1, "2024-0-7", 300 });

    auto root = parse (store.getSessionsFile());
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "Sessions");
    ASSERT_EQ (root->getNumChildElements(), 1);
    EXPECT_EQ (attributeNames (*root->getChildElement (0)), (juce::StringArray { "JourneyLevel", "DatePlayed", "TimePlayedSeconds" }));
    const auto raw = store.getSessionsFile().loadFileAsString();
    // The declaration is followed by CRLF, as in the levels file.
    EXPECT_TRUE (raw.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE (raw.contains ("<Session JourneyLevel=\"-1\" DatePlayed=\"2024-0-7\" TimePlayedSeconds=\"300\"/>"));
    EXPECT_EQ (store.getLessonsTime(), 0) << "free practice does not count";

    store.appendSession ({ 0, "2024-11-25", 300 });
    store.appendSession ({ 12, "2024-11-26", 120 });

    const auto sessions = store.getSessions();
    ASSERT_EQ (sessions.size(), 3u);
    EXPECT_EQ (sessions[0].journeyLevel, -1);
    EXPECT_EQ (sessions[1].journeyLevel, 0);
    EXPECT_EQ (sessions[1].datePlayed, "2024-11-25");
    EXPECT_EQ (sessions[2].journeyLevel, 12);
    EXPECT_EQ (sessions[2].timePlayedSeconds, 120);
    // 300 + 120: the free-practice session is left out.
    EXPECT_EQ (store.getLessonsTime(), 420);
}

TEST_F (StoreTest, QuestionsAreAppendedWithTheirNumberFormats)
{
    store.appendQuestion (makeQuestion (250, -12.0f, 12.0f));
    store.appendQuestion (makeQuestion (1000, -6.0f, 1.5f));
    // Built directly to give FreqLevel 2 and a zero correct gain.
    store.appendQuestion ({ 16000, 63, 0.0f, -3.0f, 1, 2, 2 });

    const auto raw = store.getQuestionsFile().loadFileAsString();
    // Gains are written with at least one decimal place, so -12 appears as "-12.0", while 1.5
    // keeps its own digits.
    EXPECT_TRUE (raw.contains ("CorrectGain=\"-12.0\" UserGain=\"12.0\""));
    EXPECT_TRUE (raw.contains ("CorrectGain=\"-6.0\" UserGain=\"1.5\""));

    auto root = parse (store.getQuestionsFile());
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "Questions");
    ASSERT_EQ (root->getNumChildElements(), 3);
    EXPECT_EQ (root->getChildElement (0)->getTagName(), "Question");
    EXPECT_EQ (attributeNames (*root->getChildElement (0)),
               (juce::StringArray { "CorrectFreq", "UserFreq", "CorrectGain", "UserGain", "CorrectQ", "UserQ", "FreqLevel" }));

    const auto questions = store.getQuestions();
    ASSERT_EQ (questions.size(), 3u);
    EXPECT_EQ (questions[0].correctFreq, 250);
    EXPECT_EQ (questions[0].userFreq, 1000);
    EXPECT_FLOAT_EQ (questions[0].correctGain, -12.0f);
    EXPECT_FLOAT_EQ (questions[0].userGain, 12.0f);
    EXPECT_EQ (questions[0].correctQ, 2);
    EXPECT_EQ (questions[0].userQ, 1);
    EXPECT_FLOAT_EQ (questions[1].userGain, 1.5f);
    EXPECT_EQ (questions[2].correctFreq, 16000);
    EXPECT_EQ (questions[2].userFreq, 63);
    EXPECT_FLOAT_EQ (questions[2].userGain, -3.0f);
    EXPECT_EQ (questions[2].freqLevel, 2);
}

TEST_F (StoreTest, SessionReadersFollowTheReadingRules)
{
    struct Case { const char* name; const char* text; size_t sessions; int lessonsTime; };
    // The root name is compared without case, and another root yields nothing, while any child tag
    // counts as a session. A missing JourneyLevel is left out of lessons time as free play, but an
    // empty one reads as 0 and counts. Values read their leading digits ("45s" gives 45, "abc" 0),
    // and two int-maximum times saturate instead of wrapping. An empty, truncated or
    // declaration-only file gives 0, not -1, because the file exists.
    const Case cases[] = {
        { "lower-case root", "<sessions><Session JourneyLevel=\"0\" DatePlayed=\"2024-0-1\" TimePlayedSeconds=\"300\"/>"
                             "<Session JourneyLevel=\"-1\" TimePlayedSeconds=\"300\"/></sessions>", 2, 300 },
        { "another root", "<Questions><Session JourneyLevel=\"0\" TimePlayedSeconds=\"300\"/></Questions>", 0, 0 },
        { "any child tag counts", "<Sessions><Whatever JourneyLevel=\"4\" TimePlayedSeconds=\"60\"/></Sessions>", 1, 60 },
        { "no JourneyLevel: free play", "<Sessions><Session TimePlayedSeconds=\"300\"/></Sessions>", 1, 0 },
        { "empty JourneyLevel reads 0", "<Sessions><Session JourneyLevel=\"\" TimePlayedSeconds=\"30\"/></Sessions>", 1, 30 },
        { "non-numeric values", "<Sessions><Session JourneyLevel=\"x\" TimePlayedSeconds=\"abc\"/>"
                                "<Session JourneyLevel=\"2\" TimePlayedSeconds=\"45s\"/></Sessions>", 2, 45 },
        { "huge values saturate", "<Sessions><Session JourneyLevel=\"1\" TimePlayedSeconds=\"99999999999999\"/>"
                                  "<Session JourneyLevel=\"1\" TimePlayedSeconds=\"99999999999999\"/></Sessions>", 2, 2147483647 },
        { "empty file", "", 0, 0 },
        { "truncated", "<Sessions><Session JourneyLevel=\"0\" TimePl", 0, 0 },
        { "declaration only", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        writeBytes (store.getSessionsFile(), bytesOf (c.text));
        EXPECT_EQ (store.getSessions().size(), c.sessions);
        EXPECT_EQ (store.getLessonsTime(), c.lessonsTime);
    }

    // Missing attributes in the records themselves.
    writeBytes (store.getSessionsFile(), bytesOf ("<Sessions><Session/></Sessions>"));
    const auto sessions = store.getSessions();
    ASSERT_EQ (sessions.size(), 1u);
    EXPECT_EQ (sessions[0].journeyLevel, 0);
    EXPECT_TRUE (sessions[0].datePlayed.isEmpty());
    EXPECT_EQ (sessions[0].timePlayedSeconds, 0);
}

TEST_F (StoreTest, QuestionReaderFollowsTheReadingRules)
{
    // An upper-case root is accepted and any child tag counts, while non-numeric values read as 0.
    writeBytes (store.getQuestionsFile(),
                bytesOf ("<QUESTIONS><Question CorrectFreq=\"125\" UserFreq=\"x\" CorrectGain=\"-6.0\" UserGain=\"junk\"/>"
                         "<Other correctfreq=\"500\" FreqLevel=\"1\"/></QUESTIONS>"));
    const auto questions = store.getQuestions();
    ASSERT_EQ (questions.size(), 2u);
    EXPECT_EQ (questions[0].correctFreq, 125);
    EXPECT_EQ (questions[0].userFreq, 0);
    EXPECT_FLOAT_EQ (questions[0].correctGain, -6.0f);
    EXPECT_FLOAT_EQ (questions[0].userGain, 0.0f);
    EXPECT_EQ (questions[1].correctFreq, 0) << "attribute names are case-sensitive";
    EXPECT_EQ (questions[1].freqLevel, 1);

    // A questions file whose root is Sessions yields no questions.
    writeBytes (store.getQuestionsFile(), bytesOf ("<Sessions><Question CorrectFreq=\"125\"/></Sessions>"));
    EXPECT_TRUE (store.getQuestions().empty());
}

TEST_F (StoreTest, AppendKeepsAnExistingRootWhateverItsCase)
{
    // The root tag differs from "Sessions" only in case and carries an attribute the store never
    // writes.
    write (store.getSessionsFile(), "<SESSIONS Owner=\"me\"><Session JourneyLevel=\"3\" DatePlayed=\"2023-5-1\" TimePlayedSeconds=\"300\"/></SESSIONS>");

    store.appendSession ({ 5, "2024-1-2", 300 });

    auto root = parse (store.getSessionsFile());
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "SESSIONS");
    EXPECT_EQ (root->getStringAttribute ("Owner"), "me");
    ASSERT_EQ (root->getNumChildElements(), 2);
    EXPECT_EQ (root->getChildElement (0)->getStringAttribute ("DatePlayed"), "2023-5-1");
    EXPECT_EQ (root->getChildElement (1)->getStringAttribute ("DatePlayed"), "2024-1-2");
    // 300 from the old session plus 300 from the new one.
    EXPECT_EQ (store.getLessonsTime(), 600);
}

TEST_F (StoreTest, UnreadableLogIsKeptAsideNotOverwritten)
{
    struct Case { const char* name; juce::MemoryBlock bytes; bool keptAside; };
    // Unlike the levels file, where any root is kept, a log with another root counts as
    // unreadable.
    const Case cases[] = {
        { "empty", {}, false },
        { "truncated in an element", bytesOf ("<?xml version=\"1.0\"?>\r\n<Questions>\r\n  <Question CorrectFreq=\"1000\" UserFr"), true },
        { "root never closed", bytesOf ("<Sessions><Session JourneyLevel=\"0\"/>"), true },
        { "binary garbage", juce::MemoryBlock ("\x89PNG\r\n\x1a\n\x00\x00\xff\xfe", 12), true },
        { "another root", bytesOf ("<Levels><Level LevelNumber=\"0\"/></Levels>"), true },
    };

    struct Target { const char* name; juce::File file; const char* root; std::function<void()> append; };
    const Target targets[] = {
        { "sessions", store.getSessionsFile(), "Sessions", [this] { store.appendSession ({ 1, "2025-0-1", 300 }); } },
        { "questions", store.getQuestionsFile(), "Questions", [this] { store.appendQuestion (makeQuestion (500, 6.0f, 6.0f)); } },
    };

    for (const auto& target : targets)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (target.name) + ": " + c.name);
            // A fresh folder per case keeps the aside count exact.
            dataFolder().deleteRecursively();
            writeBytes (target.file, c.bytes);

            target.append();

            auto root = parse (target.file);
            ASSERT_NE (root, nullptr);
            EXPECT_EQ (root->getTagName(), target.root);
            // The fresh file holds only the new record; nothing is salvaged from the unreadable
            // one.
            EXPECT_EQ (root->getNumChildElements(), 1);

            const auto aside = dataFolder().findChildFiles (juce::File::findFiles, false,
                                                            target.file.getFileNameWithoutExtension() + ".unreadable-*.xml");
            if (c.keptAside)
            {
                ASSERT_EQ (aside.size(), 1);
                juce::MemoryBlock kept;
                aside[0].loadFileAsData (kept);
                EXPECT_EQ (kept, c.bytes);
                // The stem, ".unreadable-", eight digits, a dash, six digits and ".xml".
                const std::regex stamped (target.file.getFileNameWithoutExtension().toStdString() + R"(\.unreadable-\d{8}-\d{6}\.xml)");
                EXPECT_TRUE (std::regex_match (aside[0].getFileName().toStdString(), stamped)) << aside[0].getFileName();
            }
            else
            {
                EXPECT_TRUE (aside.isEmpty());
            }

            // A second unreadable file in the same second gets its own name.
            if (c.keptAside)
            {
                writeBytes (target.file, c.bytes);
                target.append();
                // Two copies of this log's bytes now sit aside, since the folder was cleared at
                // the start of the case.
                EXPECT_EQ (dataFolder().findChildFiles (juce::File::findFiles, false, "*.unreadable-*").size(), 2);
            }
        }
    }
}

TEST_F (StoreTest, FolderInPlaceOfALogIsLeftAlone)
{
    // Both log paths are taken by directories, one of them holding a file.
    ASSERT_TRUE (store.getSessionsFile().getChildFile ("keep").create());
    ASSERT_TRUE (store.getQuestionsFile().createDirectory());

    store.appendSession ({ 0, "2024-0-1", 300 });
    store.appendQuestion (makeQuestion (125, 12.0f, 12.0f));

    EXPECT_TRUE (store.getSessionsFile().getChildFile ("keep").existsAsFile());
    EXPECT_TRUE (store.getQuestionsFile().isDirectory());
    EXPECT_TRUE (store.getSessions().empty());
    EXPECT_TRUE (store.getQuestions().empty());
    // 0 rather than -1, since something exists at the sessions path.
    EXPECT_EQ (store.getLessonsTime(), 0);
    // No temporary file is left behind by the failed appends.
    EXPECT_EQ (dataFolder().findChildFiles (juce::File::findFiles, false, "*.tmp").size(), 0);
}

TEST (StoreDates, FormatUsesZeroBasedMonths)
{
    const std::pair<juce::Time, const char*> cases[] = {
        { juce::Time (2025, 11, 31, 15, 30), "2025-11-31" },
        { juce::Time (2024, 0, 7, 0, 0), "2024-0-7" },
        { juce::Time (2024, 11, 25, 23, 59), "2024-11-25" },
        { juce::Time (2024, 1, 29, 12, 0), "2024-1-29" },
    };
    for (const auto& [time, text] : cases)
        EXPECT_EQ (Utils::formatMyDate (time), text);

    // Today, worked out independently through the C library.
    const auto now = std::time (nullptr);
    std::tm local {};
    localtime_r (&now, &local);
    // tm_mon is already zero-based, so it is used as is; only the year needs its offset of 1900.
    const auto expected = juce::String (local.tm_year + 1900) + "-" + juce::String (local.tm_mon) + "-" + juce::String (local.tm_mday);
    EXPECT_EQ (Utils::getMyFormatCurrentDate(), expected);
}

TEST (StoreDates, ConversionGivesLocalMidnight)
{
    // Milliseconds since the epoch of local midnight, which is UTC midnight in the first zone.
    struct Case { const char* date; juce::int64 utcMidnight; };
    const Case cases[] = {
        { "2025-11-31", 1767139200000 },   // 31 December 2025
        { "2024-0-7", 1704585600000 },
        { "2024", 1703980800000 },         // month 0, day 0: 31 December 2023
        { "2024-12-1", 1735689600000 },    // month 12 normalised to January 2025
        { "2024-1", 1706659200000 },       // day 0 of February: 31 January
        { "2024--7", 1704585600000 },      // an empty part reads as 0
        { "2024-x-7", 1704585600000 },     // so does a non-numeric one
        { "2024-1-29", 1709164800000 },
    };

    {
        // Fixes the zone for this block only, so the expected values do not depend on the machine.
        ScopedTimeZone utc ("UTC0");
        for (const auto& c : cases)
            EXPECT_EQ (Utils::convertMyFormatTimeToJuceTime (c.date), c.utcMidnight) << c.date;
    }
    {
        // Central Europe: one hour ahead in winter, two in summer.
        ScopedTimeZone cet ("CET-1CEST,M3.5.0,M10.5.0/3");
        // In winter local midnight is one hour, 3600000 ms, before UTC midnight.
        EXPECT_EQ (Utils::convertMyFormatTimeToJuceTime ("2025-11-31"), 1767139200000 - 3600000);
        EXPECT_EQ (Utils::convertMyFormatTimeToJuceTime ("2024-6-1"), 1719784800000); // 1 July 2024
        // Converting and formatting again gives back the same text in summer time too.
        EXPECT_EQ (Utils::formatMyDate (juce::Time (Utils::convertMyFormatTimeToJuceTime ("2024-6-1"))), "2024-6-1");
    }

    // Round trip in whatever zone the machine has: today's text converts to today's midnight.
    const auto today = Utils::getMyFormatCurrentDate();
    // Today's text must convert to a midnight whose own date is today, in whatever zone the
    // machine has.
    const juce::Time midnight (Utils::convertMyFormatTimeToJuceTime (today));
    EXPECT_EQ (Utils::formatMyDate (midnight), today);
    EXPECT_EQ (midnight.getHours(), 0);
    EXPECT_EQ (midnight.getMinutes(), 0);
}
