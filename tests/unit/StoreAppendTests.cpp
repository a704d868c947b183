// The sessions and questions logs written in place: same bytes as a whole rewrite, whole
// rewrites for every other shape, and nothing but the torn record lost when an append is cut short.

#include "StoreTestHelpers.h"

#include "store/XmlRecordLog.h"

#include <gtest/gtest.h>

#include <string>

using StoreTesting::ScopedFileSizeLimit;
using StoreTesting::StoreTest;

namespace
{
/** One of the two logs, with record number i as the store writes it and as it reads it back. */
struct Log
{
    const char* name;
    juce::File file;
    juce::String rootTag;
    std::function<bool (int)> append;
    std::function<std::unique_ptr<juce::XmlElement> (int)> element;
    std::function<std::vector<int>()> read; // the record numbers, in file order
};

Utils::QuestionData question (int i)
{
    // Number formats that wrap differently ("0.1000000014901161", "-12.0"); the record number is CorrectQ.
    const float gains[] = { 12.0f, -6.0f, 1.5f, 0.1f, -12.0f };
    return { 63 << (i % 9), 20000 - i, gains[i % 5], -gains[(i + 2) % 5], i, i % 3, i % 3 };
}

Utils::SessionData session (int i)
{
    return { i % 7 - 1, "2024-" + juce::String (i % 12) + "-" + juce::String (1 + i % 28), 300 + i };
}

std::string stringOf (const juce::MemoryBlock& bytes) { return bytes.toString().toStdString(); }

juce::MemoryBlock blockOf (const std::string& bytes) { return { bytes.data(), bytes.size() }; }

struct StoreAppendTest : public StoreTest
{
    std::vector<Log> logs()
    {
        return {
            { "questions", store.getQuestionsFile(), "Questions",
              [this] (int i) { return store.appendQuestion (question (i)); },
              [] (int i) { return XmlPersistenceInterface::createQuestionElement (question (i)); },
              [this]
              {
                  std::vector<int> numbers;
                  for (const auto& q : store.getQuestions())
                      numbers.push_back (q.correctQ);
                  return numbers;
              } },
            { "sessions", store.getSessionsFile(), "Sessions",
              [this] (int i) { return store.appendSession (session (i)); },
              [] (int i) { return XmlPersistenceInterface::createSessionElement (session (i)); },
              [this]
              {
                  std::vector<int> numbers;
                  for (const auto& s : store.getSessions())
                      numbers.push_back (s.timePlayedSeconds - 300);
                  return numbers;
              } },
        };
    }

    /** What the whole-file path writes for these records, appended one by one to a fresh file. */
    juce::MemoryBlock rewrittenWith (const Log& log, const std::vector<int>& numbers) const
    {
        const auto reference = home.folder().getChildFile ("reference").getChildFile (log.file.getFileName());
        reference.getParentDirectory().deleteRecursively();
        for (auto i : numbers)
            EXPECT_TRUE (XmlRecordLog::appendByRewriting (reference, log.rootTag, *log.element (i)));
        return contentOf (reference);
    }

    juce::Array<juce::File> keptAside (const Log& log) const
    {
        return dataFolder().findChildFiles (juce::File::findFiles, false, log.file.getFileNameWithoutExtension() + ".unreadable-*");
    }
};

std::vector<int> upTo (int n)
{
    std::vector<int> numbers;
    for (int i = 0; i < n; ++i)
        numbers.push_back (i);
    return numbers;
}
} // namespace

TEST_F (StoreAppendTest, InPlaceAppendsWriteTheBytesOfAWholeRewrite)
{
    for (const auto& log : logs())
    {
        SCOPED_TRACE (log.name);
        const auto reference = home.folder().getChildFile ("reference").getChildFile (log.file.getFileName());
        juce::uint64 identity = 0;

        for (int i = 0; i < 40; ++i)
        {
            ASSERT_TRUE (log.append (i));
            ASSERT_TRUE (XmlRecordLog::appendByRewriting (reference, log.rootTag, *log.element (i)));
            ASSERT_EQ (contentOf (log.file), contentOf (reference)) << i + 1 << " records";

            if (i == 0)
                identity = log.file.getFileIdentifier();
        }

        // The file was never replaced after its first record: every later one was written in place.
        EXPECT_EQ (log.file.getFileIdentifier(), identity);
        EXPECT_EQ (log.read(), upTo (40));
    }
}

TEST_F (StoreAppendTest, TornAppendLosesAtMostTheTornRecord)
{
    for (const auto& log : logs())
    {
        SCOPED_TRACE (log.name);
        dataFolder().deleteRecursively();
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE (log.append (i));

        const auto before = stringOf (contentOf (log.file));
        ASSERT_TRUE (log.append (3));
        const auto after = stringOf (contentOf (log.file));

        // An append writes the record and the closing tag over the old closing tag.
        const std::string closingTag = "</" + log.rootTag.toStdString() + ">\r\n";
        const auto closingAt = before.size() - closingTag.size();
        ASSERT_EQ (after.substr (0, closingAt), before.substr (0, closingAt));
        const auto written = after.substr (closingAt);
        const auto recordLength = written.size() - closingTag.size(); // with its line end

        struct Case { std::string bytes; bool lastRecordComplete; bool readable; };
        std::vector<Case> cases;

        // Cut off at every byte of the record and the closing tag (the library's reader takes any
        // "</" for the closing tag, so a file cut after it still reads whole)...
        for (size_t k = 0; k < written.size(); ++k)
            cases.push_back ({ after.substr (0, closingAt + k), k >= recordLength, k >= recordLength + 2 });

        // ...and written only part-way over the old closing tag.
        for (size_t k = 1; k < closingTag.size(); ++k)
            cases.push_back ({ before.substr (0, closingAt) + written.substr (0, k) + before.substr (closingAt + k), false, false });

        const auto withoutLast = rewrittenWith (log, { 0, 1, 2, 9 });
        const auto withLast = rewrittenWith (log, { 0, 1, 2, 3, 9 });

        for (const auto& c : cases)
        {
            SCOPED_TRACE ("file ends with: " + juce::String (c.bytes.substr (closingAt)).replace ("\r", "\\r").replace ("\n", "\\n"));
            dataFolder().deleteRecursively();
            writeBytes (log.file, blockOf (c.bytes));

            auto expected = c.lastRecordComplete ? std::vector<int> { 0, 1, 2, 3 } : std::vector<int> { 0, 1, 2 };
            EXPECT_EQ (log.read(), expected);

            ASSERT_TRUE (log.append (9));
            expected.push_back (9);
            EXPECT_EQ (log.read(), expected);
            EXPECT_EQ (contentOf (log.file), c.lastRecordComplete ? withLast : withoutLast) << "repaired in the writer's own format";

            const auto aside = keptAside (log);
            ASSERT_EQ (aside.size(), c.readable ? 0 : 1);
            if (! c.readable)
            {
                EXPECT_EQ (contentOf (aside[0]), blockOf (c.bytes));
            }

            // Repaired once: the next append goes in place again.
            const auto identity = log.file.getFileIdentifier();
            ASSERT_TRUE (log.append (10));
            EXPECT_EQ (log.file.getFileIdentifier(), identity);
        }
    }
}

TEST_F (StoreAppendTest, EveryOtherShapeIsRewrittenWhole)
{
    const Log log = logs()[0];
    const auto canonical = rewrittenWith (log, { 0 }).toString();
    const auto record = canonical.fromFirstOccurrenceOf ("<Questions>\r\n", false, false).upToLastOccurrenceOf ("\r\n</Questions>", false, false);
    const juce::String declaration ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n");
    ASSERT_TRUE (canonical == declaration + "<Questions>\r\n" + record + "\r\n</Questions>\r\n");

    // Five records, for the hand edits the library's reader only half reads.
    const auto five = rewrittenWith (log, upTo (5)).toString();
    const auto afterSecond = five.indexOf (five.indexOf ("<Question ") + 1, "<Question ");
    const auto secondEnd = five.indexOf (afterSecond, "/>\r\n") + 4;

    // inPlaceNext: the rewrite leaves the writer's own shape, so the next append goes in place
    // (a root kept with its attributes or its spelling stays on the whole-file path).
    struct Case { const char* name; std::optional<juce::MemoryBlock> bytes; bool keptAside; bool inPlaceNext; };
    const Case cases[] = {
        { "no file", std::nullopt, false, true },
        { "empty file", juce::MemoryBlock(), false, true },
        { "self-closing root", bytesOf (declaration + "<Questions/>\r\n"), false, true },
        { "root with an attribute", bytesOf (canonical.replace ("<Questions>", "<Questions Owner=\"me\">")), false, false },
        { "root in capitals", bytesOf (canonical.replace ("Questions>", "QUESTIONS>")), false, false },
        { "all on one line", bytesOf ("<Questions>" + record.trim() + "</Questions>"), false, true },
        { "trailing comment", bytesOf (canonical + "<!-- mine -->\r\n"), false, true },
        { "another encoding declaration", bytesOf (canonical.replace ("UTF-8", "utf-8")), false, true },
        { "no declaration", bytesOf (canonical.fromFirstOccurrenceOf (declaration, false, false)), false, true },
        { "line feeds only", bytesOf (canonical.replace ("\r\n", "\n")), false, true },
        { "last record edited by hand", bytesOf (canonical.replace ("\r\n</Questions>", "\r\n  <Question CorrectQ=\"1\" />\r\n</Questions>")), false, true },
        { "does not parse", juce::MemoryBlock ("\x89PNG\r\n\x1a\n\x00\x00\xff\xfe", 12), true, true },
        { "another root", bytesOf ("<Levels>\r\n  <Level LevelNumber=\"0\"/>\r\n</Levels>\r\n"), true, true },
        // The library's reader ends the root at any "</" and ignores what follows it: the old
        // bytes are kept aside, and no append goes in place where it would be hidden.
        { "stray closing tag", bytesOf (five.substring (0, secondEnd) + "</Question>\r\n" + five.substring (secondEnd)), true, true },
        { "record after the root", bytesOf (canonical + record.trim() + "\r\n"), true, true },
        { "two files joined", bytesOf (five + canonical), true, true },
    };

    const auto reference = home.folder().getChildFile ("reference").getChildFile (log.file.getFileName());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        dataFolder().deleteRecursively();
        reference.getParentDirectory().deleteRecursively();
        if (c.bytes.has_value())
        {
            writeBytes (log.file, *c.bytes);
            writeBytes (reference, *c.bytes);
        }

        ASSERT_TRUE (log.append (5));

        ASSERT_TRUE (XmlRecordLog::appendByRewriting (reference, log.rootTag, *log.element (5)));
        EXPECT_EQ (contentOf (log.file), contentOf (reference));

        const auto aside = keptAside (log);
        ASSERT_EQ (aside.size(), c.keptAside ? 1 : 0);
        if (c.keptAside)
        {
            EXPECT_EQ (contentOf (aside[0]), *c.bytes);
        }

        const auto identity = log.file.getFileIdentifier();
        ASSERT_TRUE (log.append (6));
        EXPECT_EQ (log.file.getFileIdentifier() == identity, c.inPlaceNext);
    }
}

TEST_F (StoreAppendTest, TornLogUnderAFullDiskKeepsItsRecords)
{
    for (const auto& log : logs())
    {
        SCOPED_TRACE (log.name);
        for (int i = 0; i < 40; ++i)
            ASSERT_TRUE (log.append (i));

        // Cut short in its last record, as a crash during an append leaves it.
        const auto whole = contentOf (log.file);
        const juce::MemoryBlock torn (whole.getData(), whole.getSize() - static_cast<size_t> (log.rootTag.length()) - 30);
        writeBytes (log.file, torn);
        const auto names = folderNames();

        {
            // No room to write the repaired file: the torn one stays, whole and in place.
            ScopedFileSizeLimit limit (1024);
            EXPECT_FALSE (log.append (40));
        }
        EXPECT_EQ (contentOf (log.file), torn);
        EXPECT_EQ (folderNames(), names);
        EXPECT_EQ (log.read(), upTo (39));

        // Room again: every complete record comes back, with the new one, and the torn bytes aside.
        ASSERT_TRUE (log.append (40));
        auto expected = upTo (39);
        expected.push_back (40);
        EXPECT_EQ (log.read(), expected);
        ASSERT_EQ (keptAside (log).size(), 1);
        EXPECT_EQ (contentOf (keptAside (log)[0]), torn);
        dataFolder().deleteRecursively();
    }
}

TEST_F (StoreAppendTest, FullDiskDuringAnAppendIsAFailureThatKeepsEveryRecord)
{
    for (const auto& log : logs())
    {
        SCOPED_TRACE (log.name);
        for (int i = 0; i < 10; ++i)
            ASSERT_TRUE (log.append (i));

        const auto before = contentOf (log.file);
        const auto identity = log.file.getFileIdentifier();
        const auto names = folderNames();

        // How much the next append writes, over the closing tag ("</Questions>\r\n").
        const auto closingTagLength = static_cast<size_t> (log.rootTag.length()) + 5;
        const auto closingAt = before.getSize() - closingTagLength;
        const auto copy = home.folder().getChildFile ("copy.xml");
        ASSERT_TRUE (log.file.copyFileTo (copy));
        ASSERT_EQ (XmlRecordLog::appendInPlace (copy, log.rootTag, *log.element (10)), std::optional<bool> (true));
        const auto written = static_cast<size_t> (copy.getSize()) - closingAt;

        for (const size_t room : { size_t { 0 }, size_t { 1 }, closingTagLength, written / 2, written - closingTagLength, written - 1 })
        {
            SCOPED_TRACE ("room for " + juce::String (room) + " of " + juce::String (written) + " bytes");
            {
                ScopedFileSizeLimit limit (static_cast<rlim_t> (closingAt + room));
                EXPECT_FALSE (log.append (10));
            }

            EXPECT_EQ (contentOf (log.file), before);
            EXPECT_EQ (log.file.getFileIdentifier(), identity);
            EXPECT_EQ (folderNames(), names);
            EXPECT_EQ (log.read(), upTo (10));
        }

        // Room again: the same record goes in place.
        ASSERT_TRUE (log.append (10));
        EXPECT_EQ (log.read(), upTo (11));
        EXPECT_EQ (log.file.getFileIdentifier(), identity);
    }
}
