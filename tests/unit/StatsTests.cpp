/*
 * Tests the profile page and its parts: the minutes arithmetic, how the page reads the "totaltime"
 * preference, the sessions file and the questions file, its layout, the accuracy graph's counts
 * and bar geometry, the practice graph's outline, and the streak view's seven days. StatsTest
 * writes history files into its store before a page or graph is built, so each check reads exactly
 * the files the test wrote. The graphs take a "today" timestamp, and the local-midnight helpers
 * below fix it, so no result depends on the clock. ProfileFromGameTest then opens the page from a
 * live game screen and checks that the game pauses while the page is open and resumes when it
 * closes.
 */
#include "GameTestHelpers.h"
#include "StoreTestHelpers.h"

#include "game/Game.h"
#include "core/LogManager.h"
#include "plugin/PluginEditor.h"
#include "audio/PluginProcessor.h"
#include "stats/QuestionsReader.h"
#include "stats/StatsPage.h"
#include "store/ProgressFileLock.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <tuple>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

namespace
{
using ComponentTest::pumpMessages;

/** Local midnight of a calendar day (month counted from 0, as stored). */
juce::int64 day (int year, int month, int dayOfMonth)
{
    // juce::Time counts months from 0 and builds local time, so day (2025, 5, 10) is midnight at
    // the start of the tenth day of the sixth month.
    return juce::Time (year, month, dayOfMonth, 0, 0).toMilliseconds();
}

juce::String stored (juce::int64 midnight)
{
    // Uses the same formatter as the stored history, so written dates have the shape of the
    // literal dates used elsewhere in these tests, such as "2025-5-14".
    return Utils::formatMyDate (juce::Time (midnight));
}

// One row of the sessions file as writeSessions writes it.
struct Session
{
    // Written as given, so tests can store unreadable or future dates on purpose.
    juce::String date;
    int seconds;
    // -1 keeps a session out of the lesson minutes: in PageReadsThePreferenceAndTheSessionsFile
    // the levels 2 and 0 give 4000 + 140 = 4140 s, which is 69min, and the 300 s at -1 is left
    // out.
    int journeyLevel = -1;
};

/** A store of its own over a fresh HOME, with helpers to write its history files. */
struct StatsTest : public StoreTesting::StoreTest
{
    // Each row becomes a "Session" child with JourneyLevel, DatePlayed and TimePlayedSeconds
    // attributes. rootTag lets a test write a root the reader should not accept.
    void writeSessions (const std::vector<Session>& sessions, const juce::String& rootTag = "Sessions")
    {
        juce::XmlElement root (rootTag);
        for (const auto& s : sessions)
        {
            auto* e = root.createNewChildElement ("Session");
            e->setAttribute ("JourneyLevel", s.journeyLevel);
            e->setAttribute ("DatePlayed", s.date);
            e->setAttribute ("TimePlayedSeconds", s.seconds);
        }
        write (store.getSessionsFile(), root.toString());
    }

    void setTotalTime (int seconds)
    {
        // The properties are initialised first so that getUserSettings has a file to write
        // "totaltime" into.
        store.initProperties();
        store.properties.getUserSettings()->setValue ("totaltime", seconds);
    }

    /** The points of the graph's outline, in drawing order. */
    static std::vector<juce::Point<float>> outline (const ProgressGraph& graph)
    {
        // Only start and line-to elements carry a point in x1/y1 that the tests compare, so other
        // element kinds, such as a closing element, are skipped.
        std::vector<juce::Point<float>> points;
        for (juce::Path::Iterator it (graph.graphPath); it.next();)
            if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
                points.push_back ({ it.x1, it.y1 });
        return points;
    }

    static void expectOutline (const ProgressGraph& graph, const std::vector<juce::Point<float>>& expected)
    {
        const auto points = outline (graph);
        // Asserted first, so the loop below never indexes past either vector.
        ASSERT_EQ (points.size(), expected.size());
        for (size_t i = 0; i < points.size(); ++i)
        {
            // EXPECT_FLOAT_EQ allows a few ulps, so points such as 92.5 still match after the
            // layout's float arithmetic.
            EXPECT_FLOAT_EQ (points[i].x, expected[i].x) << "point " << i;
            EXPECT_FLOAT_EQ (points[i].y, expected[i].y) << "point " << i;
        }
    }
};

using TestSupport::ScopedTimeZone;

// An alpha of zero is read as nothing drawn at that pixel.
bool isTransparent (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getAlpha() == 0; }
} // namespace

//==============================================================================
TEST (StatsLabels, PracticeMinutesArithmetic)
{
    // Seconds in, whole minutes out. In the worked example, 8279 s gives 137 min and 4140 s gives
    // 69 min, leaving 68 for free play. Free play never goes below 0, lessons are not capped at
    // the total (0 s total with 600 s of lessons gives 0, 0, 10), and lessons of -1 give 0 lesson
    // minutes with all the time counted as free play.
    struct Case { const char* what; int total; int lessons; int totalMin; int freeMin; int lessonsMin; };
    const Case cases[] = {
        { "the worked example",                  8279, 4140, 137, 68, 69 },
        { "lessons above total by a minute",      600,  660,  10,  0, 11 },
        { "lessons above total by a second",      600,  601,  10,  0, 10 },
        { "no sessions file",                    8279,   -1, 137, 137, 0 },
        { "no totaltime, a lesson",                 0,  600,   0,  0, 10 },
        { "whole minutes truncate",               119,   60,   1,  0,  1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // practiceMinutes is static, so the arithmetic is tested with no store or page.
        const auto m = StatsPage::practiceMinutes (c.total, c.lessons);
        EXPECT_EQ (m.total, c.totalMin);
        EXPECT_EQ (m.freePlay, c.freeMin);
        EXPECT_EQ (m.lessons, c.lessonsMin);
    }
}

TEST_F (StatsTest, PageReadsThePreferenceAndTheSessionsFile)
{
    // No "totaltime" and no sessions file.
    {
        // Scoped so that this page is gone before the files below are written.
        StatsPage page (&store);
        EXPECT_EQ (page.totalValue.getText(), "0min");
        EXPECT_EQ (page.freePlayValue.getText(), "0min");
        EXPECT_EQ (page.lessonsValue.getText(), "0min");
        EXPECT_FALSE (page.progressGraph.showsGraph());
    }

    // 8279 s gives "137min", and the two lesson sessions give 4140 s, which is "69min", leaving
    // "68min".
    setTotalTime (8279);
    writeSessions ({ { "2025-0-3", 4000, 2 }, { "2025-0-4", 140, 0 }, { "2025-0-5", 300, -1 } });
    StatsPage page (&store);
    EXPECT_EQ (page.totalValue.getText(), "137min");
    EXPECT_EQ (page.freePlayValue.getText(), "68min");
    EXPECT_EQ (page.lessonsValue.getText(), "69min");
}

TEST_F (StatsTest, PageChildrenLayoutAndOrder)
{
    StatsPage page (&store);
    // The bounds in the table hold only at this size.
    page.setSize (1043, 722);

    struct Expected { juce::Component* child; juce::Rectangle<int> bounds; };
    const Expected layout[] = {
        { &page.background,      { 0, 0, 1043, 722 } },
        { &page.accuracyGraph,   { 520, 130, 380, 220 } },
        { &page.backButton,      { 20, 17, 180, 40 } },
        { &page.totalValue,      { 400, 470, 140, 30 } },
        { &page.freePlayValue,   { 400, 500, 140, 30 } },
        { &page.lessonsValue,    { 400, 530, 140, 30 } },
        { &page.totalCaption,    { 200, 470, 140, 30 } },
        { &page.freePlayCaption, { 200, 500, 140, 30 } },
        { &page.lessonsCaption,  { 200, 530, 140, 30 } },
        { &page.progressGraph,   { 140, 160, 310, 240 } },
        { &page.streakView,      { 510, 400, 380, 220 } },
        { &page.versionLabel,    { 863, 682, 180, 30 } },
        { &page.thresholdRow,    { 20, 648, 840, 66 } }, // below the lower rule, where the picture is empty
    };

    // The table is also the z-order, back to front.
    ASSERT_EQ (page.getNumChildComponents(), static_cast<int> (std::size (layout)));
    // Child index i must be the i-th table entry, so adding, removing or reordering a child breaks
    // this loop.
    for (int i = 0; i < page.getNumChildComponents(); ++i)
    {
        EXPECT_EQ (page.getChildComponent (i), layout[i].child) << i;
        EXPECT_EQ (layout[i].child->getBounds(), layout[i].bounds) << i;
        EXPECT_TRUE (layout[i].child->isVisible()) << i;
    }

    EXPECT_EQ (page.backButton.text, "< BACK");
    EXPECT_EQ (page.totalCaption.getText(), "TOTAL");
    EXPECT_EQ (page.freePlayCaption.getText(), "FREE PLAY");
    EXPECT_EQ (page.lessonsCaption.getText(), "LESSONS");
    // A value and a caption share one font: 14 high, kerning 0.12, and an empty component name.
    for (auto* label : { &page.totalValue, &page.freePlayCaption })
    {
        EXPECT_EQ (label->getName(), "");
        EXPECT_EQ (label->getFont().getHeight(), 14.0f);
        EXPECT_FLOAT_EQ (label->getFont().getExtraKerningFactor(), 0.12f);
    }
    // The picture is 1300 wide, wider than the 1043-wide page, so it is drawn scaled by 1300/1043.
    EXPECT_EQ (page.background.getImage().getWidth(), 1300);

    // One version on screen: this build's, as the game screen shows it, and none in the picture
    // behind the label (its corner, 1300/1043 times the label's place, is plain background).
    const auto version = juce::File (BW_SOURCE_DIR).getChildFile ("VERSION").loadFileAsString().trim();
    // The label shows "V " followed by the trimmed contents of the source tree's VERSION file.
    EXPECT_EQ (page.versionLabel.getText(), "V " + version);
    const auto& picture = page.background.getImage();
    // Scaled into the picture, the label's corner (863, 682) times 1300/1043 is about (1075.6,
    // 850.05), and its 180 × 30 size becomes about 224 × 37. That is why the scan covers x from
    // 1076 to 1299 and y from 850 to 889, comparing each pixel with the corner's colour.
    const auto plain = picture.getPixelAt (1076, 850);
    int drawn = 0;
    for (int y = 850; y < 890; ++y)
        for (int x = 1076; x < 1300; ++x)
            drawn += picture.getPixelAt (x, y) != plain ? 1 : 0;
    EXPECT_EQ (drawn, 0);
}

// Set 0 puts 125 Hz at index 0 and 8000 Hz at index 2. The child element's name does not matter
// here, because "Anything" is counted too.
TEST_F (StatsTest, QuestionsFileRootAndMissingLevel)
{
    // A lower-case root is read; a child without FreqLevel belongs to the three-frequency set.
    write (store.getQuestionsFile(),
           "<questions><Question CorrectFreq=\"125\" UserFreq=\"125\"/><Anything CorrectFreq=\"8000\" UserFreq=\"63\" FreqLevel=\"0\"/></questions>");
    {
        StatsPage page (&store);
        // countsOf gives one correct/wrong pair per frequency of the set.
        const auto& set0 = page.accuracyGraph.countsOf (0);
        EXPECT_EQ (set0[0].correct, 1);
        EXPECT_EQ (set0[2].wrong, 1);
    }

    // Another root, or a file that does not parse: nothing is counted.
    for (const auto* text : { "<Sessions><Question CorrectFreq=\"125\" UserFreq=\"125\"/></Sessions>", "<Questions><Question" })
    {
        // One is a well-formed file under the wrong root, the other is cut off mid-tag. Both must
        // leave every count of every set at zero.
        write (store.getQuestionsFile(), text);
        StatsPage page (&store);
        for (int set = 0; set < QuestionAccuracyGraph::numSets; ++set)
            for (const auto& count : page.accuracyGraph.countsOf (set))
                EXPECT_EQ (count.correct + count.wrong, 0) << text;
    }
}

TEST_F (StatsTest, QuickQuestionsReaderAgreesWithTheStore)
{
    // Compares two question lists in order, entry by entry.
    const auto same = [] (const std::vector<Utils::QuestionData>& a, const std::vector<Utils::QuestionData>& b)
    {
        if (a.size() != b.size())
            return false;
        // Field by field, bit for bit (the record has padding memcmp would read).
        const auto fields = [] (const Utils::QuestionData& q)
        {
            // Comparing the gains through bit_cast treats NaN as equal to itself and tells 0.0
            // from -0.0, which float == would not.
            return std::tuple (q.correctFreq, q.userFreq, std::bit_cast<std::uint32_t> (q.correctGain),
                               std::bit_cast<std::uint32_t> (q.userGain), q.correctQ, q.userQ, q.freqLevel, q.levelMatch);
        };
        for (size_t i = 0; i < a.size(); ++i)
            if (fields (a[i]) != fields (b[i]))
                return false;
        return true;
    };

    // The store's own file takes the quick path.
    for (const auto& q : { Utils::QuestionData { 125, 1000, 12.0f, -6.0f, 2, 1, 0 }, Utils::QuestionData { 80, 80, 4.5f, 1e-3f, 1, 2, 2, true } })
        store.appendQuestion (q);
    const auto written = store.getQuestionsFile().loadFileAsString();
    // readSimple takes the file's UTF-8 bytes as a begin/end range and returns an empty optional
    // when it declines the text.
    const auto quick = QuestionsReader::readSimple (written.toRawUTF8(), written.toRawUTF8() + written.getNumBytesAsUTF8());
    ASSERT_TRUE (quick.has_value());
    EXPECT_TRUE (same (*quick, store.getQuestions()));
    EXPECT_EQ (quick->size(), 2u);

    // Every other shape gives what the store's reader gives.
    const char* const texts[] = {
        "<Questions/>",
        "\xef\xbb\xbf<?xml version=\"1.0\"?><!-- c --><questions>\n<Q CorrectFreq=' 63' UserFreq=\"+63x\" FreqLevel=\"1\" CorrectFreq=\"9\"/><!-- x --></questions>\n",
        "<Questions><Q CorrectGain=\"-1.5e1\" UserGain=\"abc\" CorrectQ=\"99999999999\"/></Questions>",
        "<Questions><Q CorrectFreq=\"&#49;25\" FreqLevel=\"0\"/></Questions>",
        "<Questions><Q CorrectFreq=\"125\"></Q><Q UserFreq=\"8000\"><inner/></Q></Questions>",
        "<Questions>text<Q CorrectFreq=\"125\"/></Questions>",
        "<Questions><![CDATA[x]]><Q CorrectFreq=\"125\"/></Questions>",
        "<Questions><Q CorrectFreq=\"125\"/>",
        "<Questions><Q CorrectFreq=\"125\"/></Question>",
        "<Questions><Q CorrectFreq=\"125/></Questions>",
        "<Sessions><Q CorrectFreq=\"125\"/></Sessions>",
        "<Questions><Q CorrectFreq=\"125\"/></Questions><Questions/>",
        "<Questions><Q CorrectFreq=\"125\"/><!--></Questions>", // opens a comment that never closes
        "<?><Questions><Q CorrectFreq=\"125\"/></Questions>",
        "",
    };
    for (const auto* text : texts)
    {
        write (store.getQuestionsFile(), juce::String::fromUTF8 (text));
        // Whatever path readAll takes for this text, it must give exactly what the store's own
        // reader gives.
        EXPECT_TRUE (same (QuestionsReader::readAll (store), store.getQuestions())) << text;
    }

    // Bytes the store never writes: the full parser reads them otherwise, so the quick path declines.
    static const char withNul[] = "<Questions><Q CorrectFreq=\"12\0\"/><Q CorrectFreq=\"8000\"/></Questions>";
    const std::string rawFiles[] = {
        "<Questions><Q CorrectFreq=\"125\xc3\" UserFreq=\"9\"/><Q CorrectFreq=\"8000\"/></Questions>",
        std::string (withNul, sizeof (withNul) - 1),
    };
    for (const auto& bytes : rawFiles)
    {
        EXPECT_FALSE (QuestionsReader::readSimple (bytes.data(), bytes.data() + bytes.size()).has_value());
        // Written as raw bytes, so the file holds exactly these bytes for the full parser.
        ASSERT_TRUE (store.getQuestionsFile().replaceWithData (bytes.data(), bytes.size()));
        EXPECT_TRUE (same (QuestionsReader::readAll (store), store.getQuestions()));
    }
}

// The page reads under the writers' lock, so it never meets an append half done; while another
// process holds the lock, the page does not wait for it: the store's reader answers (what is whole,
// and the answers still waiting for the lock).
TEST_F (StatsTest, QuickQuestionsReaderNeverWaitsLongForTheWritersLock)
{
    // One whole record exists before the lock is taken, so the reader has something to return.
    store.appendQuestion ({ 125, 1000, 12.0f, -6.0f, 2, 1, 0 });
    // Holds the data folder's writers' lock for as long as this object lives.
    auto writer = std::make_unique<ProgressFileLock> (store.getDataFolder(), 0);
    // Without the lock held, the timing check below would prove nothing.
    ASSERT_TRUE (writer->isLocked());

    const auto started = juce::Time::getMillisecondCounterHiRes();
    EXPECT_EQ (QuestionsReader::readAll (store).size(), 1u);
    // The reader must come back within 2000 ms with the one whole record while the lock is still
    // held.
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 2000.0);

    // Destroying the lock object lets the next read run without another holder.
    writer.reset();
    EXPECT_EQ (QuestionsReader::readAll (store).size(), 1u);
}

//==============================================================================
TEST (AccuracyGraph, CountsEachQuestionOnceInItsOwnSet)
{
    const std::vector<Utils::QuestionData> questions {
        { 125, 125, 12.0f, -12.0f, 2, 1, 0 },   // right frequency, wrong gain and Q: right
        { 125, 1000, 12.0f, 12.0f, 2, 2, 0 },   // wrong
        { 8000, 8001, 12.0f, 12.0f, 2, 2, 0 },  // off by one hertz: wrong
        { 80, 80, 12.0f, 12.0f, 2, 2, 1 },      // 80 Hz is only in the 25-frequency set: nowhere
        { 80, 80, 12.0f, 12.0f, 2, 2, 2 },
        { 16000, 16000, 0.0f, 0.0f, 2, 2, 1 },
        { 1000, 1000, 0.0f, 0.0f, 2, 2, 3 },    // no such set
        { 1000, 1000, 0.0f, 0.0f, 2, 2, -1 },
    };

    // Built straight from a vector, so counting is tested with no store or files.
    QuestionAccuracyGraph graph (questions);

    const auto& set0 = graph.countsOf (0);
    // The sets have 3, 9 and 25 frequencies.
    ASSERT_EQ (set0.size(), 3u);
    EXPECT_EQ (set0[0].correct, 1);
    EXPECT_EQ (set0[0].wrong, 1);
    EXPECT_EQ (set0[1].correct + set0[1].wrong, 0);
    EXPECT_EQ (set0[2].wrong, 1);

    const auto& set1 = graph.countsOf (1);
    ASSERT_EQ (set1.size(), 9u);
    int set1Total = 0;
    for (const auto& c : set1)
        set1Total += c.correct + c.wrong;
    EXPECT_EQ (set1Total, 1);
    // The 16000 Hz answer at level 1 lands in the last of the nine bars.
    EXPECT_EQ (set1[8].correct, 1);

    const auto& set2 = graph.countsOf (2);
    ASSERT_EQ (set2.size(), 25u);
    // 80 Hz is the second of the 25 frequencies.
    EXPECT_EQ (set2[1].correct, 1); // 80 Hz
    EXPECT_EQ (set2[12].correct + set2[12].wrong, 0); // the 1000 Hz answers of sets 3 and -1
}

TEST (AccuracyGraph, BarGeometryAtTheScreensSize)
{
    // The size the stats page gives the graph.
    const int w = 380, h = 220;
    const QuestionAccuracyGraph::Count empty, allRight { 4, 0 }, half { 1, 1 }, allWrong { 0, 3 };

    struct Set { int set; int bars; int firstX; int step; float width; };
    // Bar k starts at firstX + k × step. For example, set 1's bar 8 starts at 10 + 8 × 45 = 370
    // and is 12 wide.
    for (const auto& s : { Set { 0, 3, 60, 125, 15.0f }, Set { 1, 9, 10, 45, 12.0f }, Set { 2, 25, 10, 15, 10.0f } })
        for (int k = 0; k < s.bars; ++k)
        {
            // barBounds is static and takes the count and size directly, so the geometry needs no
            // graph.
            const auto bar = QuestionAccuracyGraph::barBounds (s.set, k, empty, w, h);
            EXPECT_EQ (bar.getX(), static_cast<float> (s.firstX + k * s.step)) << s.set << "/" << k;
            EXPECT_EQ (bar.getWidth(), s.width);
        }

    // The last of nine bars reaches two pixels past the right edge.
    EXPECT_EQ (QuestionAccuracyGraph::barBounds (1, 8, empty, w, h).getRight(), 382.0f);

    struct Height { QuestionAccuracyGraph::Count count; float height; };
    // Every bar stands on the bottom edge at 220. The four heights fit a 15-pixel stub plus 145
    // pixels times the share answered right: half right gives 15 + 72.5 = 87.5, and all right
    // gives 160.
    for (const auto& c : { Height { empty, 15.0f }, Height { allWrong, 15.0f }, Height { half, 87.5f }, Height { allRight, 160.0f } })
    {
        const auto bar = QuestionAccuracyGraph::barBounds (0, 1, c.count, w, h);
        EXPECT_EQ (bar.getHeight(), c.height);
        EXPECT_EQ (bar.getBottom(), 220.0f);
    }
    // 220 − 160 = 60 is the top of a full bar.
    EXPECT_EQ (QuestionAccuracyGraph::barBounds (0, 0, allRight, w, h).getY(), 60.0f);

    // Drawn: a full bar of the 3-frequency set from y = 60, green at its foot; stubs elsewhere.
    std::vector<Utils::QuestionData> questions (4, { 125, 125, 0.0f, 0.0f, 2, 2, 0 });
    QuestionAccuracyGraph graph (questions);
    graph.setSize (w, h);
    const auto image = ComponentTest::render (graph, {});
    // Inside the full bar, just below its top at 60.
    EXPECT_FALSE (isTransparent (image, 67, 70));
    EXPECT_TRUE (isTransparent (image, 67, 56));
    EXPECT_EQ (image.getPixelAt (67, 215), juce::Colour (Gui::Palette::green));
    EXPECT_FALSE (isTransparent (image, 192, 212)); // a stub
    EXPECT_TRUE (isTransparent (image, 192, 200));
}

// A set nobody answered draws no 0 % stubs (they would read as all wrong) but says so.
TEST (AccuracyGraph, ASetWithoutAnswersSaysSo)
{
    // Only set 0 has answers here, so set 1 is the one without any.
    std::vector<Utils::QuestionData> questions (4, { 125, 125, 0.0f, 0.0f, 2, 2, 0 });
    QuestionAccuracyGraph graph (questions);
    graph.setSize (380, 220);
    EXPECT_TRUE (graph.hasAnswers (0));
    EXPECT_FALSE (graph.hasAnswers (1));
    // An empty question list has no answers in any set.
    EXPECT_FALSE (QuestionAccuracyGraph ({}).hasAnswers (0));

    for (const int set : { 0, 1 })
    {
        SCOPED_TRACE (set);
        graph.showSet (set);
        const auto image = ComponentTest::render (graph, set == 1 ? "accuracy-graph-empty-set" : "");
        int stubPixels = 0, textPixels = 0;
        // Rows from the full bar's top at 60 down to the bottom. Stubs would lie in the last 15
        // rows, from 205, and the message is counted by its teal pixels.
        for (int y = 60; y < 220; ++y)
        {
            for (int x = 0; x < 380; ++x)
            {
                if (y >= 205 && ! isTransparent (image, x, y))
                    ++stubPixels;
                if (image.getPixelAt (x, y) == juce::Colour (Gui::Palette::textTeal))
                    ++textPixels;
            }
        }
        // Set 0 draws something in the stub rows. Set 1 draws nothing there but shows more than 50
        // teal pixels of text.
        EXPECT_EQ (stubPixels > 0, set == 0);
        EXPECT_EQ (textPixels > 50, set == 1);
    }
}

TEST (AccuracyGraph, ButtonsSwitchTheSetAndUnderlineTheirOwn)
{
    QuestionAccuracyGraph graph ({});
    graph.setSize (380, 220);

    // The three buttons are 70 wide and 80 apart along the top.
    EXPECT_EQ (graph.threeButton.getBounds(), juce::Rectangle<int> (100, 10, 70, 30));
    EXPECT_EQ (graph.nineButton.getBounds(), juce::Rectangle<int> (180, 10, 70, 30));
    EXPECT_EQ (graph.twentyFiveButton.getBounds(), juce::Rectangle<int> (260, 10, 70, 30));

    // One digit per button, in the order three, nine, twenty-five: "100" means only the
    // three-frequency button is selected.
    auto selection = [&graph] {
        return juce::String (graph.threeButton.selected ? "1" : "0") + (graph.nineButton.selected ? "1" : "0")
             + (graph.twentyFiveButton.selected ? "1" : "0");
    };
    EXPECT_EQ (graph.getShownSet(), 0);
    EXPECT_EQ (selection(), "100");

    struct Step { GraphTextButton* button; int set; const char* selected; };
    // nineButton is clicked twice, so clicking the button already selected keeps it selected and
    // keeps the shown set.
    for (const auto& s : { Step { &graph.twentyFiveButton, 2, "001" }, Step { &graph.nineButton, 1, "010" },
                           Step { &graph.nineButton, 1, "010" }, Step { &graph.threeButton, 0, "100" } })
    {
        ComponentTest::click (*s.button);
        EXPECT_EQ (graph.getShownSet(), s.set);
        EXPECT_EQ (selection(), s.selected);
    }

    // Only the selected button carries the underline along its last row.
    const auto underlined = [] (GraphTextButton& b) {
        const auto image = ComponentTest::render (b, {});
        // The bottom row is drawn while the row two above it is empty, so this matches a thin line
        // at the foot and not a filled button. After the steps above, threeButton is the selected
        // one.
        return image.getPixelAt (35, b.getHeight() - 1).getAlpha() > 0 && isTransparent (image, 35, b.getHeight() - 3);
    };
    EXPECT_TRUE (underlined (graph.threeButton));
    EXPECT_FALSE (underlined (graph.nineButton));
}

//==============================================================================
TEST_F (StatsTest, PracticeGraphWorkedExamples)
{
    // Three local midnights one day apart, with "today" passed to each graph so the result does
    // not depend on the clock.
    const auto d1 = day (2025, 5, 10);
    const auto d2 = day (2025, 5, 11);
    const auto d3 = day (2025, 5, 12);

    // D1, D1, D2 (600, 300, 600 s) seen on D4: the one point carries the whole total at D1.
    writeSessions ({ { stored (d1), 600 }, { stored (d1), 300 }, { stored (d2), 600 } });
    {
        // The graph takes the sessions, the store and "today" at construction.
        ProgressGraph graph (store.getSessions(), &store, day (2025, 5, 13));
        graph.setSize (310, 240);
        EXPECT_TRUE (graph.showsGraph());
        EXPECT_FALSE (graph.messageLabel.isShowing());
        // The outline starts at the lower left and ends at the lower right corner of the 310 × 240
        // area, and the day's point rises to the top.
        expectOutline (graph, { { 0, 240 }, { 20, 0 }, { 310, 240 } });
    }

    // D1, D2, D3 (600 s each) seen on D5.
    writeSessions ({ { stored (d1), 600 }, { stored (d2), 600 }, { stored (d3), 600 } });
    {
        ProgressGraph graph (store.getSessions(), &store, day (2025, 5, 14));
        graph.setSize (310, 240);
        // Three equal days give two inner points: (20, 80), then (92.5, 0) at the top.
        expectOutline (graph, { { 0, 240 }, { 20, 80 }, { 92.5f, 0 }, { 310, 240 } });
    }

    // Sessions whose day cannot be read or lies ahead are left out of the points and the total.
    writeSessions ({ { stored (d1), 600 }, { "", 50 }, { "2025-5", 60 }, { "2025-x-11", 70 }, { "99999-0-1", 80 },
                     { stored (d2), 600 }, { stored (day (2025, 5, 20)), 90 }, { stored (d3), 600 } });
    {
        ProgressGraph graph (store.getSessions(), &store, day (2025, 5, 14));
        graph.setSize (310, 240);
        // The outline equals the previous case, so the unreadable and future rows moved neither
        // the points nor the scale.
        expectOutline (graph, { { 0, 240 }, { 20, 80 }, { 92.5f, 0 }, { 310, 240 } });
    }
}

TEST_F (StatsTest, PracticeGraphShowsTheMessageWithoutAUsableHistory)
{
    // Every case is judged on the same day, and the dates in the cases are read against it.
    const auto today = day (2025, 5, 14);
    struct Case { const char* what; std::vector<Session> sessions; };
    const Case cases[] = {
        { "no sessions file", {} },
        { "two sessions", { { "2025-5-1", 600 }, { "2025-5-2", 600 } } },
        { "three sessions of 0 seconds", { { "2025-5-1", 0 }, { "2025-5-2", 0 }, { "2025-5-3", 0 } } },
        { "history starting today", { { "2025-5-14", 600 }, { "2025-5-14", 600 }, { "2025-5-14", 600 } } },
        { "only two readable days", { { "2025-5-1", 600 }, { "someday", 600 }, { "2025-5-30", 600 }, { "2025-5-2", 600 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Removed first, so each case starts with no file and the "no sessions file" case writes
        // none.
        store.getSessionsFile().deleteFile();
        if (! c.sessions.empty())
            writeSessions (c.sessions);

        // Every case here leaves the graph hidden: too few sessions, no time played, everything on
        // today itself, or only two readable past days, because "someday" cannot be read and
        // "2025-5-30" lies after today.
        ProgressGraph graph (store.getSessions(), &store, today);
        graph.setSize (310, 240);
        EXPECT_FALSE (graph.showsGraph());
        EXPECT_EQ (graph.messageLabel.getParentComponent(), &graph);
        EXPECT_TRUE (graph.messageLabel.isVisible());
        // The message fills the whole graph area.
        EXPECT_EQ (graph.messageLabel.getBounds(), graph.getLocalBounds());
        EXPECT_EQ (graph.messageLabel.getText(), "Not enough sessions");
    }
}

//==============================================================================
TEST (StreakView, MarksTheLastSevenLocalDays)
{
    const auto today = day (2025, 5, 11); // a Wednesday
    // Steps back by calendar days through SessionDays::daysBefore, so each row's date names the
    // day meant.
    const auto daysAgo = [today] (int n) { return Session { stored (SessionDays::daysBefore (today, n)), 300 }; };

    struct Case { const char* what; std::vector<Session> sessions; const char* marked; };
    // One character per entry of practisedDays, indexed by weekday from Sunday as 0. Today, a
    // Wednesday, is index 3, and six days ago, a Thursday, is index 4. Seven days ago is outside
    // the window. Days 1 to 5 back are Tuesday to Friday of the week before, which gives
    // "1110011".
    const Case cases[] = {
        { "today",                    { daysAgo (0) },                         "0001000" },
        { "six days ago",             { daysAgo (6) },                         "0000100" },
        { "exactly seven days ago",   { daysAgo (7) },                         "0000000" },
        { "a week of practice",       { daysAgo (1), daysAgo (2), daysAgo (3), daysAgo (4), daysAgo (5) }, "1110011" },
        { "tomorrow and unreadable",  { { stored (day (2025, 5, 12)), 300 }, { "2025-5", 300 }, { "", 300 } }, "0000000" },
    };

    for (const auto& c : cases)
    {
        std::vector<Utils::SessionData> sessions;
        for (const auto& s : c.sessions)
            sessions.push_back ({ -1, s.date, s.seconds });

        StreakView view (sessions, today);
        juce::String marked;
        for (auto d : view.practisedDays)
            marked << (d ? "1" : "0");
        EXPECT_EQ (marked, c.marked) << c.what;
    }
}

TEST (StreakView, DaylightSavingChangesMoveNoDay)
{
    // POSIX TZ rule: five hours behind UTC, with summer time from the second Sunday of March to
    // the first Sunday of November.
    ScopedTimeZone zone ("EST5EDT,M3.2.0,M11.1.0"); // New York's rules

    // Clocks went forward on 8 March 2026 and back on 1 November 2026.
    struct Case { juce::int64 today; juce::String session; bool marked; int weekday; };
    // Each "today" falls just after a clock change, so stepping back whole 24-hour periods from
    // local midnight would land an hour off the local day boundary. The Tuesday a week before must
    // stay unmarked, and the Wednesday at index 3 must be marked.
    const Case cases[] = {
        { day (2026, 2, 10), "2026-2-3", false, 2 },  // Tuesday a week ago, across the short day
        { day (2026, 2, 10), "2026-2-4", true, 3 },
        { day (2026, 10, 3), "2026-9-27", false, 2 }, // across the long day
        { day (2026, 10, 3), "2026-9-28", true, 3 },
    };

    for (const auto& c : cases)
    {
        StreakView view ({ { -1, c.session, 300 } }, c.today);
        EXPECT_EQ (view.practisedDays[static_cast<size_t> (c.weekday)], c.marked) << c.session;
        // No other day may be marked by the shift.
        int count = 0;
        for (auto d : view.practisedDays)
            count += d ? 1 : 0;
        EXPECT_EQ (count, c.marked ? 1 : 0) << c.session;
    }
}

//==============================================================================
TEST_F (StatsTest, ScreenshotsForReview)
{
    ComponentTest::Backdrop backdrop;
    {
        // The page is built with a fixed "today" and no history files, so the first picture shows
        // the empty state.
        StatsPage page (&store, day (2025, 5, 14));
        page.setSize (1043, 722);
        ComponentTest::render (page, "profile-no-history");
    }

    // Six weeks of practice, most days, with answers in all three sets.
    setTotalTime (6 * 7 * 900 + 4321);
    std::vector<Session> sessions;
    const auto today = day (2025, 5, 14);
    // Of the days 41 back to today, those with n % 5 == 3 (3, 8 … 38) and n == 1 are skipped,
    // which leaves 33 sessions of 300 to 480 s. Every third day is a lesson at level n / 3, and
    // the rest are free play.
    for (int n = 41; n >= 0; --n)
        if (n % 5 != 3 && n != 1)
            sessions.push_back ({ stored (SessionDays::daysBefore (today, n)), 300 + 60 * (n % 4), n % 3 == 0 ? n / 3 : -1 });
    writeSessions (sessions);

    juce::XmlElement questions ("Questions");
    for (int set = 0; set < QuestionAccuracyGraph::numSets; ++set)
    {
        const auto& frequencies = QuestionAccuracyGraph::frequenciesOf (set);
        for (size_t k = 0; k < frequencies.size(); ++k)
            for (int i = 0; i < 10; ++i)
            {
                // Each frequency gets ten answers, of which (k × 7 + 3) % 11 are right: 3 for k =
                // 0, 10 for k = 1 and 6 for k = 2. Wrong answers use a user frequency of 1.
                const auto right = i < static_cast<int> ((k * 7 + 3) % 11);
                // The element is released into the root, which then owns it.
                questions.addChildElement (XmlPersistenceInterface::createQuestionElement (
                                               { frequencies[k], right ? frequencies[k] : 1, 12.0f, 12.0f, 2, 2, set })
                                               .release());
            }
    }
    write (store.getQuestionsFile(), questions.toString());

    StatsPage page (&store, today);
    page.setSize (1043, 722);
    EXPECT_TRUE (page.progressGraph.showsGraph());
    ComponentTest::render (page, "profile-rich-3-frequencies");
    // Each click switches the accuracy graph's set before the next picture is rendered.
    ComponentTest::click (page.accuracyGraph.nineButton);
    ComponentTest::render (page, "profile-rich-9-frequencies");
    ComponentTest::click (page.accuracyGraph.twentyFiveButton);
    const auto image = ComponentTest::render (page, "profile-rich-25-frequencies");
    EXPECT_EQ (image.getWidth(), 1043);

    // The practice graph's area is filled near its lower right corner.
    EXPECT_NE (image.getPixelAt (140 + 300, 160 + 235), juce::Colour (Gui::Palette::background));
}

//==============================================================================
namespace
{
/** The game screen over the process's test HOME, as the profile button finds it. */
struct ProfileFromGameTest : public ::testing::Test
{
    // The processor is built without setting a wrapper type.
    void SetUp() override { game = ComponentTest::openGameForReturningUser (processor); }

    // The game, and any page it holds, is destroyed while the processor it was built over still
    // exists.
    void TearDown() override { game.reset(); }

    // Reads the whole log and drops the first lineCount lines. Taken with logLineCount before an
    // action, what remains is the lines the action added.
    static juce::StringArray logLinesSince (int lineCount)
    {
        auto lines = juce::StringArray::fromLines (LogManager::getInstance().getLogFile().loadFileAsString().trimEnd());
        lines.removeRange (0, lineCount);
        return lines;
    }

    static int logLineCount()
    {
        return juce::StringArray::fromLines (LogManager::getInstance().getLogFile().loadFileAsString().trimEnd()).size();
    }

    GameSession& session() { return game->getSession(); }
    // The page if it is on the overlay stack, otherwise nullptr, as the tests check.
    StatsPage* profile() { return game->overlays.find<StatsPage>(); }

    // Declared before game, so the processor is built first and destroyed last.
    BandwrightAudioProcessor processor;
    std::unique_ptr<Game> game;
};
} // namespace

TEST_F (ProfileFromGameTest, OpensOverTheGameAndBackResumesIt)
{
    auto& settings = processor.gameSettings;

    // A recording playing, with some time on the countdown.
    juce::AudioBuffer<float> tone (2, 4800);
    tone.clear();
    // A silent recording is enough for isRecordingPlaying to become true.
    ASSERT_TRUE (TestSupport::writeWav (BandwrightAudioProcessor::getRecordingFile (SoundSource::DrumsBasicSM57), tone, 48000.0));
    session().selectSource (SoundSource::DrumsBasicSM57);
    ASSERT_TRUE (processor.isRecordingPlaying());
    session().setCountdownSeconds (250);
    // Seven ticks advance the session before the page opens. After opening, its idle-tick count
    // must read 0.
    for (int i = 0; i < 7; ++i)
        session().gameTick();

    const auto linesBefore = logLineCount();
    ComponentTest::click (game->profileButton);

    ASSERT_NE (profile(), nullptr);
    auto* page = profile();
    // The page is on top of the overlays, is the game's frontmost child and covers the whole game.
    EXPECT_EQ (game->overlays.top(), page);
    EXPECT_EQ (page->getParentComponent(), game.get());
    EXPECT_EQ (game->getChildComponent (game->getNumChildComponents() - 1), page);
    EXPECT_EQ (page->getBounds(), game->getLocalBounds());
    EXPECT_TRUE (page->isVisible());
    EXPECT_FALSE (processor.isRecordingPlaying());
    EXPECT_TRUE (settings.isPaused.load());
    EXPECT_EQ (session().getIdleTicks(), 0);
    EXPECT_FALSE (session().isGameTimerRunning());
    EXPECT_FALSE (session().isCountdownRunning());

    const juce::StringArray expectedLog { "onStatsButtonClick", "QuestionAccuracyGraph constructor",
                                          "QuestionAccuracyGraph constructor done", "ProgressGraph constructor",
                                          "ProgressGraph constructor done", "StatsPage -- Constructor",
                                          "StatsPage -- Constructor -- end", "onStatsButtonClick - End" };
    EXPECT_EQ (logLinesSince (linesBefore), expectedLog);

    // The countdown stands while the page is open.
    pumpMessages (1200);
    EXPECT_EQ (session().getCountdownSeconds(), 250);

    // "< BACK" (its click handler, run directly): the page is off the screen when the handler
    // returns, still alive, and released once the click is over.
    juce::Component::SafePointer<StatsPage> closing (page);
    // Called directly rather than through a click, so the checks below see the state before the
    // message loop runs: the page is detached, but the SafePointer still reaches it.
    page->backButton.onClick();
    EXPECT_EQ (page->getParentComponent(), nullptr);
    EXPECT_EQ (closing.getComponent(), page);
    EXPECT_EQ (profile(), nullptr);
    pumpMessages (60);
    // Once messages are pumped, the page is deleted and the SafePointer clears.
    EXPECT_EQ (closing.getComponent(), nullptr);

    // Closing the page puts the source back to pass-through, not the drums recording that played
    // before.
    EXPECT_EQ (settings.soundSource.load(), SoundSource::PassThrough);
    EXPECT_FALSE (settings.isPaused.load());
    EXPECT_TRUE (session().isGameTimerRunning());
    EXPECT_TRUE (session().isCountdownRunning());
    pumpMessages (1200);
    // The countdown runs again: after 1200 pumps it is below 250 but above 240, and the timer
    // label shows the same value.
    EXPECT_LT (session().getCountdownSeconds(), 250);
    EXPECT_GT (session().getCountdownSeconds(), 240);
    EXPECT_EQ (game->sessionTimer.timeLabel.getText(), SessionTimer::formatTime (session().getCountdownSeconds()));
}

TEST_F (ProfileFromGameTest, EveryOpeningReadsTheFilesAgain)
{
    ComponentTest::click (game->profileButton);
    ASSERT_NE (profile(), nullptr);
    // No lesson time and no marked day on the first opening.
    EXPECT_EQ (profile()->lessonsValue.getText(), "0min");
    for (auto d : profile()->streakView.practisedDays)
        EXPECT_FALSE (d);
    ComponentTest::click (profile()->backButton);
    pumpMessages (60);

    // A lesson session recorded today, between the two openings.
    XmlPersistenceInterface::getInstance().appendSession ({ 3, Utils::getMyFormatCurrentDate(), 600 });

    ComponentTest::click (game->profileButton);
    ASSERT_NE (profile(), nullptr);
    // 600 s shows as "10min" only if the second opening read the file again.
    EXPECT_EQ (profile()->lessonsValue.getText(), "10min");
    // The streak view is indexed by juce weekday, the same index today's session lands on.
    EXPECT_TRUE (profile()->streakView.practisedDays[static_cast<size_t> (juce::Time::getCurrentTime().getDayOfWeek())]);

    // Leaving the game with the page open releases it with the game.
    juce::Component::SafePointer<StatsPage> open (profile());
    // Destroying the game with the page open also deletes the page.
    game.reset();
    EXPECT_EQ (open.getComponent(), nullptr);
}

TEST_F (ProfileFromGameTest, EscapeGoesBackAndTheGameBehindTakesNoKeys)
{
    ComponentTest::click (game->profileButton);
    ASSERT_NE (profile(), nullptr);
    juce::Component::SafePointer<StatsPage> page (profile());

    // With the page on top, the game leaves 'q' and Return unhandled, so the playback state stays
    // bypass and no question is counted.
    EXPECT_FALSE (game->keyPressed (juce::KeyPress ('q')));
    EXPECT_FALSE (game->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (processor.gameSettings.currentPlaybackState, bypass);
    EXPECT_EQ (processor.gameSettings.questionCount, 0);

    // Escape is handled and closes the page, which is gone after messages are pumped.
    EXPECT_TRUE (game->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    pumpMessages (60);
    EXPECT_EQ (page.getComponent(), nullptr);
    EXPECT_TRUE (session().isCountdownRunning());
    // With the page closed, 'q' reaches the game again and starts a question.
    EXPECT_TRUE (game->keyPressed (juce::KeyPress ('q')));
    EXPECT_EQ (processor.gameSettings.currentPlaybackState, question);
}
