/*
 * Tests the store's journey file of levels. They cover writing the initial 45-level table, leaving
 * any readable file alone, and setting an unreadable one aside before starting again. They also
 * cover the three update calls, which change only the first element whose LevelNumber matches.
 * Each StoreTest case prepares files through the helpers (write, writeBytes, parse, dataFolder,
 * folderNames), acts on the store, then checks both the raw file and what getLevels, getLevel and
 * getCurrentLevel read back; the readers read the file again on each call. The StoreReadingRules
 * cases need no store and pin XmlReadingRules parsing, LevelAttributes::fromXml defaults and the
 * key-to-enum conversions.
 */
#include "StoreTestHelpers.h"

#include "core/LogManager.h"
#include "core/XmlReadingRules.h"

#include <gtest/gtest.h>

#include <unistd.h>

using StoreTesting::StoreTest;

namespace
{
// Tutorial texts keyed by the letter in initialRows' text column; each must equal the TutorialText
// attribute character for character.
const char* const textA = "Welcome to the Bandwright Journey. Each step along the journey will be a more challenging version of the Bandwright. To pass to the next level you need to get at least 80 percent of the questions correct and answer at least 10 questions. We start training on white noise because it has all frequencies present at the same volume, meaning you can hear changes equally well. Good luck!";
const char* const textB = "Good job passing level 1, level 2 adds a new challenge: identifying a cut in a frequency band, rather than a boost, listen for which part of the sound is lacking, good luck!";
const char* const textC = "Great job on level 2, level 3 adds a new challenge: identifying frequency boosts within a real piece of music, which is more dynamic than simple white noise, listen for how the boost changes the feeling of the song, good luck!";
const char* const textD = "You're making great progress! level 5 now adds a new complexity, the possibility of a gain or a cut on the same level. Use the gain slider in the lower righthand corner of the response section to say whether you think a boost or a cut was applied";
const char* const textE = "Good job identifying both boosts and cuts correctly in level 5. Level 6 adds a new challenge: using a sound source that is very particular in its frequency range. Listen to how the character of the acoustic guitar changes with EQ and identify the frequency that was boosted";
const char* const textF = "Good job training on the acoustic guitar, now we use another sound source, a piano. Listen to how the piano changes with EQ and identify the frequency that was boosted";
const char* const textG = "Great job with the piano in level 7. Now we add a more challenging sound source: the drums, which have less sustain, listen to how frequency changes change how different elements like the cymbals or the kick drum sound";
const char* const textH = "Good job with the drums, the final sound source the Bandwright v1 provides is the voice, which is very dynamic and particular in character, good luck identifying the boosts!";
const char* const textJ = "Good job hearing all 9 of the frequencies possible in level 10. For level 11 you can still use the trick of hearing the vowel sound within the music to identify which frequency was boosted. Good luck!";

// Joined with bare line feeds, and the empty entry yields a blank line; the file must store these
// feeds as character references, and reading must give back "\n" with no carriage returns.
juce::String textI()
{
    return juce::StringArray {
        "Great job with all the varied sound sources, level 10 now adds a lot more possible frequencies you'll have to identify. A good tip for approaching hearing things in more detail is to use a technique called the vowel technique. You associate a vowel with each octave of the frequency spectrum. These are as follows:",
        "125-UH as in until",
        "250-OO as in food",
        "500-O as in only",
        "1000-AH as in on",
        "2000-A as in apple",
        "4000-EE as in sneeze",
        "8000-SS as in simple",
        "16000-TSS as in sibilance",
        "",
        "Good luck!"
    }.joinIntoString ("\n");
}

// Maps a letter to its expected text. An empty name gives an empty string, which is what rows with
// "" expect. "I" returns early, so the nullptr at index 8 is never read. Any other name indexes by
// its first letter minus 'A', so "D" gives 3 and textD. Only letters A to J are valid.
juce::String tutorialText (juce::StringRef name)
{
    const juce::String n (name);
    if (n.isEmpty()) return {};
    if (n == "I") return textI();
    const char* const texts[] = { textA, textB, textC, textD, textE, textF, textG, textH, nullptr, textJ };
    return texts[n[0] - 'A'];
}

// One expected level of the initial journey, in file order.
struct InitialRow
{
    int levelNumber;
    bool unlocked;
    // Gain and source hold the keys exactly as written in the file, since they are compared with
    // string attributes.
    const char* gain;
    const char* source;
    int freqLevel;
    // A letter for tutorialText, not the text itself.
    const char* text;
};

// Row i has level number i, and only level 0 starts unlocked. FreqLevel is 0 for levels 0 to 8 and
// 1 from level 9 on. From level 15 each gain key is paired with the same six sources in turn.
const InitialRow initialRows[] = {
        { 0, true, "G12dbBoost", "WhiteNoise", 0, "A" },
        { 1, false, "G12dbCut", "WhiteNoise", 0, "B" },
        { 2, false, "G12dbBoost", "FullMix1", 0, "C" },
        { 3, false, "G12dbCut", "FullMix1", 0, "" },
        { 4, false, "G12dbBoostCut", "FullMix1", 0, "D" },
        { 5, false, "G12dbBoost", "AcousticGtr1", 0, "E" },
        { 6, false, "G12dbBoost", "Piano1", 0, "F" },
        { 7, false, "G12dbBoost", "Drums1", 0, "G" },
        { 8, false, "G12dbBoost", "Voice1", 0, "H" },
        { 9, false, "G12dbBoost", "WhiteNoise", 1, "I" },
        { 10, false, "G12dbBoost", "FullMix1", 1, "J" },
        { 11, false, "G12dbBoost", "AcousticGtr1", 1, "" },
        { 12, false, "G12dbBoost", "Piano1", 1, "" },
        { 13, false, "G12dbBoost", "Drums1", 1, "" },
        { 14, false, "G12dbBoost", "Voice1", 1, "" },
        { 15, false, "G12dbCut", "WhiteNoise", 1, "" },
        { 16, false, "G12dbCut", "FullMix1", 1, "" },
        { 17, false, "G12dbCut", "AcousticGtr1", 1, "" },
        { 18, false, "G12dbCut", "Piano1", 1, "" },
        { 19, false, "G12dbCut", "Drums1", 1, "" },
        { 20, false, "G12dbCut", "Voice1", 1, "" },
        { 21, false, "G12dbBoostCut", "WhiteNoise", 1, "" },
        { 22, false, "G12dbBoostCut", "FullMix1", 1, "" },
        { 23, false, "G12dbBoostCut", "AcousticGtr1", 1, "" },
        { 24, false, "G12dbBoostCut", "Piano1", 1, "" },
        { 25, false, "G12dbBoostCut", "Drums1", 1, "" },
        { 26, false, "G12dbBoostCut", "Voice1", 1, "" },
        { 27, false, "G9dbBoost", "WhiteNoise", 1, "" },
        { 28, false, "G9dbBoost", "FullMix1", 1, "" },
        { 29, false, "G9dbBoost", "AcousticGtr1", 1, "" },
        { 30, false, "G9dbBoost", "Piano1", 1, "" },
        { 31, false, "G9dbBoost", "Drums1", 1, "" },
        { 32, false, "G9dbBoost", "Voice1", 1, "" },
        { 33, false, "G9dbCut", "WhiteNoise", 1, "" },
        { 34, false, "G9dbCut", "FullMix1", 1, "" },
        { 35, false, "G9dbCut", "AcousticGtr1", 1, "" },
        { 36, false, "G9dbCut", "Piano1", 1, "" },
        { 37, false, "G9dbCut", "Drums1", 1, "" },
        { 38, false, "G9dbCut", "Voice1", 1, "" },
        { 39, false, "G9dbBoostCut", "WhiteNoise", 1, "" },
        { 40, false, "G9dbBoostCut", "FullMix1", 1, "" },
        { 41, false, "G9dbBoostCut", "AcousticGtr1", 1, "" },
        { 42, false, "G9dbBoostCut", "Piano1", 1, "" },
        { 43, false, "G9dbBoostCut", "Drums1", 1, "" },
        { 44, false, "G9dbBoostCut", "Voice1", 1, "" },
};

// A small journey of our own, with the cases the update operations must get right.
const char* const smallJourney = R"(<?xml version="1.0" encoding="UTF-8"?>
<Levels>
  <Level LevelNumber="0" IsUnlocked="1" IsCompleted="1" BestScore="100" GainSetting="G12dbBoost"/>
  <Level LevelNumber="1" IsUnlocked="1" BestScore="90" LevelTitle="NOISE-12 DB" Custom="kept"/>
  <Level LevelNumber="2" IsUnlocked="0" BestScore="10" ExtraLevelUnlock="4"/>
  <Level LevelNumber="2" IsUnlocked="0" BestScore="20"/>
  <Level LevelNumber="3" IsUnlocked="0" BestScore="oops"/>
  <Level LevelNumber="4" IsUnlocked="0"/>
</Levels>
)";
} // namespace

// Creating the journey writes a fixed header, 45 Level elements with the same attribute order, and
// values that the store reads back unchanged.
TEST_F (StoreTest, InitialLevelsMatchTheJourneyTable)
{
    store.createOriginalXMLLevelsFile();

    const auto raw = store.getLevelsFile().loadFileAsString();
    // Pins CRLF line endings and the empty line between the declaration and the root.
    EXPECT_TRUE (raw.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Levels>\r\n"));
    EXPECT_TRUE (raw.contains ("&#10;")) << "text I keeps its line feeds as character references";

    auto root = parse (store.getLevelsFile());
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "Levels");
    ASSERT_EQ (root->getNumChildElements(), 45);

    // Every level carries all eleven attributes, ExtraLevelUnlock included although every initial
    // row leaves it 0, and none carries LevelTitle.
    const juce::StringArray order { "LevelNumber", "IsUnlocked", "IsCompleted", "IsMastered", "BestScore", "GainSetting",
                                    "QSetting", "Source", "FreqLevel", "TutorialText", "ExtraLevelUnlock" };
    int index = 0;
    for (auto* level : root->getChildIterator())
    {
        // The index walks initialRows in step with the child order; the assertion of 45 children
        // above keeps it within the table.
        const auto& row = initialRows[index++];
        SCOPED_TRACE (row.levelNumber);
        EXPECT_EQ (level->getTagName(), "Level");

        juce::StringArray names;
        for (int i = 0; i < level->getNumAttributes(); ++i)
            names.add (level->getAttributeName (i));
        // StringArray equality compares position too, so a reordered attribute fails here.
        EXPECT_EQ (names, order);

        EXPECT_EQ (level->getStringAttribute ("LevelNumber"), juce::String (row.levelNumber));
        EXPECT_EQ (level->getStringAttribute ("IsUnlocked"), row.unlocked ? "1" : "0");
        EXPECT_EQ (level->getStringAttribute ("IsCompleted"), "0");
        EXPECT_EQ (level->getStringAttribute ("IsMastered"), "0");
        EXPECT_EQ (level->getStringAttribute ("BestScore"), "0");
        EXPECT_EQ (level->getStringAttribute ("GainSetting"), row.gain);
        EXPECT_EQ (level->getStringAttribute ("QSetting"), "Always1");
        EXPECT_EQ (level->getStringAttribute ("Source"), row.source);
        EXPECT_EQ (level->getStringAttribute ("FreqLevel"), juce::String (row.freqLevel));
        // Because the names check proves TutorialText is present, rows with no letter prove an
        // attribute that is present but empty.
        EXPECT_EQ (level->getStringAttribute ("TutorialText"), tutorialText (row.text));
        EXPECT_EQ (level->getStringAttribute ("ExtraLevelUnlock"), "0");
    }

    // Read back through the store: the in-memory form carries the same values.
    const auto levels = store.getLevels();
    ASSERT_EQ (levels.size(), 45u);
    // Index 9 is the level with text I: reading decodes the character references back to "\n", and
    // the next check shows no "\r" comes back with them.
    EXPECT_EQ (levels[9].tutorialText, textI());
    EXPECT_EQ (levels[9].tutorialText.indexOf ("\r"), -1);
    EXPECT_EQ (levels[44].gainSetting, G9dbBoostCut);
    EXPECT_EQ (levels[44].soundSource, SoundSource::Voice1);
    EXPECT_EQ (levels[5].soundSource, SoundSource::AcousticGtr1);
    EXPECT_EQ (levels[0].qSetting, Always1);
    EXPECT_TRUE (levels[0].isUnlocked);
    EXPECT_FALSE (levels[1].isUnlocked);
    // With only level 0 unlocked the current level is 0; in every test here the expected current
    // level is the highest-numbered unlocked one.
    EXPECT_EQ (store.getCurrentLevel(), 0);
}

// A file that parses is kept byte for byte, even with no levels or a different root tag, and
// creation still returns true.
TEST_F (StoreTest, ReadableLevelsFileIsNeverReplaced)
{
    const char* const readable[] = {
        smallJourney,
        "<Levels/>",                                          // no levels at all
        "<Journey><Level LevelNumber=\"0\"/></Journey>",     // readers never check tags
    };

    for (auto* text : readable)
    {
        SCOPED_TRACE (text);
        write (store.getLevelsFile(), text);
        // Left by a write killed between its temporary file and the rename: gone at start-up.
        write (dataFolder().getChildFile (".Levels.xml.3fa9c0d2e4b61857.tmp"), "<Levels><Le");
        // Captured before the first call, so both calls together must leave the bytes as they
        // were.
        const auto before = store.getLevelsFile().loadFileAsString();
        EXPECT_TRUE (store.createOriginalXMLLevelsFile());
        store.createOriginalXMLLevelsFile();
        EXPECT_EQ (store.getLevelsFile().loadFileAsString(), before);
        // Exactly the lock file and the levels file remain: no aside copy, and the leftover
        // temporary file is gone.
        EXPECT_EQ (folderNames(), (juce::StringArray { "Bandwright.lock", "Levels.xml" }));
    }
}

// An unreadable journey is replaced by the full initial table; unless the file was empty, its old
// bytes are first copied to one Levels.unreadable-*.xml file.
TEST_F (StoreTest, UnreadableLevelsFileIsKeptAsideAndTheJourneyStartsAgain)
{
    struct Case { const char* name; juce::MemoryBlock bytes; bool keptAside; };
    // An empty file is rebuilt like the others, but nothing is worth keeping, so no aside copy is
    // expected.
    const Case cases[] = {
        { "empty", {}, false },
        { "declaration only", bytesOf ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"), true },
        { "truncated", bytesOf (juce::String (smallJourney).substring (0, 150)), true },
        { "binary garbage", juce::MemoryBlock ("\x01\x02\xff\xfe<Lev\x00\x7f\x1b\x00\x80", 12), true },
        { "unclosed root", bytesOf ("<Levels><Level LevelNumber=\"0\" IsUnlocked=\"1\"/>"), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Deleting the folder between cases keeps an earlier aside copy from breaking the exact
        // count of one.
        dataFolder().deleteRecursively();
        writeBytes (store.getLevelsFile(), c.bytes);

        store.createOriginalXMLLevelsFile();

        EXPECT_EQ (store.getLevels().size(), 45u);
        const auto aside = dataFolder().findChildFiles (juce::File::findFiles, false, "Levels.unreadable-*.xml");
        if (c.keptAside)
        {
            ASSERT_EQ (aside.size(), 1);
            juce::MemoryBlock kept;
            aside[0].loadFileAsData (kept);
            // The aside copy must be byte-identical to what was there, not a re-serialised parse.
            EXPECT_EQ (kept, c.bytes);
            // The journey starting again has a reason a supporter can find.
            EXPECT_TRUE (LogManager::getInstance().getLogFile().loadFileAsString().contains ("kept as " + aside[0].getFileName()));
        }
        else
        {
            EXPECT_TRUE (aside.isEmpty());
        }
    }
}

TEST_F (StoreTest, FolderInPlaceOfLevelsFileIsLeftAlone)
{
    // A directory stands at the levels path with a file inside, so it is not empty.
    ASSERT_TRUE (store.getLevelsFile().getChildFile ("inside").create());

    store.createOriginalXMLLevelsFile();
    store.unlockLevel (0);
    store.updateLevelAsWon (0);
    store.updateBestScoreIfNeeded (0, 50);

    EXPECT_TRUE (store.getLevelsFile().isDirectory());
    EXPECT_TRUE (store.getLevelsFile().getChildFile ("inside").existsAsFile());
    // Every call leaves the directory untouched; readers give no levels, and the current level
    // falls back to 0.
    EXPECT_TRUE (store.getLevels().empty());
    EXPECT_EQ (store.getCurrentLevel(), 0);
}

TEST_F (StoreTest, UpdateOperationsChangeOnlyTheFirstMatchingLevel)
{
    // Child indices differ from level numbers because smallJourney holds level 2 twice: level 3 is
    // child 4 and level 4 is child 5. Winning the first level 2 unlocks child 5 through its
    // ExtraLevelUnlock of 4. That win leaves the second level 2 without IsCompleted and level 2
    // itself still locked. Level 45 is absent, so its step changes nothing.
    struct Step { const char* name; std::function<void (XmlPersistenceInterface&)> run; std::vector<std::tuple<int, const char*, const char*>> expected; };
    // Each expected entry: child index in the file, attribute, value afterwards.
    const std::vector<Step> steps {
        { "lower score keeps the best", [] (auto& s) { s.updateBestScoreIfNeeded (1, 75); }, { { 1, "BestScore", "90" } } },
        { "equal score keeps the best", [] (auto& s) { s.updateBestScoreIfNeeded (1, 90); }, { { 1, "BestScore", "90" } } },
        { "higher score raises it", [] (auto& s) { s.updateBestScoreIfNeeded (1, 95); }, { { 1, "BestScore", "95" } } },
        { "non-numeric score reads as 0", [] (auto& s) { s.updateBestScoreIfNeeded (3, 1); }, { { 4, "BestScore", "1" } } },
        { "duplicate: only the first", [] (auto& s) { s.updateBestScoreIfNeeded (2, 15); }, { { 2, "BestScore", "15" }, { 3, "BestScore", "20" } } },
        { "won unlocks the extra level", [] (auto& s) { s.updateLevelAsWon (2); },
          { { 2, "IsCompleted", "1" }, { 3, "IsCompleted", "" }, { 5, "IsUnlocked", "1" }, { 2, "IsUnlocked", "0" } } },
        { "unlock: only the first", [] (auto& s) { s.unlockLevel (2); }, { { 2, "IsUnlocked", "1" }, { 3, "IsUnlocked", "0" } } },
        { "won without extra level", [] (auto& s) { s.updateLevelAsWon (1); }, { { 1, "IsCompleted", "1" }, { 2, "IsUnlocked", "0" } } },
        { "unknown level changes nothing", [] (auto& s) { s.unlockLevel (45); s.updateLevelAsWon (45); s.updateBestScoreIfNeeded (45, 99); }, {} },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        // Each step starts from a fresh copy of smallJourney, so steps never build on one another.
        write (store.getLevelsFile(), smallJourney);
        const auto before = parse (store.getLevelsFile());

        step.run (store);

        auto after = parse (store.getLevelsFile());
        ASSERT_NE (after, nullptr);
        ASSERT_EQ (after->getNumChildElements(), before->getNumChildElements());

        // Everything not named in the expectations is as it was.
        for (const auto& [index, attribute, value] : step.expected)
        {
            EXPECT_EQ (after->getChildElement (index)->getStringAttribute (attribute), value) << index << " " << attribute;
            // After a value is checked it is put back as it was before; an attribute the old file
            // lacked is removed again, since setAttribute would leave it present but empty.
            after->getChildElement (index)->setAttribute (attribute, before->getChildElement (index)->getStringAttribute (attribute));
            if (! before->getChildElement (index)->hasAttribute (attribute))
                after->getChildElement (index)->removeAttribute (attribute);
        }
        // With every expected change undone, equivalence proves nothing else moved, and false also
        // demands the same attribute order.
        EXPECT_TRUE (after->isEquivalentTo (before.get(), false));
        // Attributes the store has no field for, such as Custom, survive the rewrite, and so does
        // the title.
        EXPECT_EQ (after->getChildElement (1)->getStringAttribute ("LevelTitle"), "NOISE-12 DB");
        EXPECT_EQ (after->getChildElement (1)->getStringAttribute ("Custom"), "kept");
    }
}

TEST_F (StoreTest, PassingLevelsOfTheInitialJourney)
{
    store.createOriginalXMLLevelsFile();

    // What the level run does on a pass: won, unlock the next, then the score.
    auto pass = [this] (int n, int score)
    {
        store.updateLevelAsWon (n);
        store.unlockLevel (n + 1);
        store.updateBestScoreIfNeeded (n, score);
    };

    pass (0, 85);
    // A failed run records only its score, which the later pass of 80 then raises.
    store.updateBestScoreIfNeeded (1, 40); // a failed run
    pass (1, 80);

    auto level = store.getLevel (1);
    ASSERT_TRUE (level.has_value());
    EXPECT_TRUE (level->isCompleted);
    EXPECT_EQ (level->bestScore, 80);
    EXPECT_TRUE (store.getLevel (2)->isUnlocked);
    EXPECT_FALSE (store.getLevel (3)->isUnlocked);
    EXPECT_EQ (store.getLevel (0)->bestScore, 85);
    // Levels 0, 1 and 2 are unlocked now, so the current level is 2.
    EXPECT_EQ (store.getCurrentLevel(), 2);

    // The last level: unlockLevel (45) finds nothing and leaves the journey as it was.
    const auto before = parse (store.getLevelsFile());
    store.unlockLevel (45);
    EXPECT_TRUE (parse (store.getLevelsFile())->isEquivalentTo (before.get(), false));
    // This pass also calls unlockLevel (45), which finds nothing, so the count stays at 45.
    pass (44, 100);
    EXPECT_TRUE (store.getLevel (44)->isCompleted);
    EXPECT_EQ (store.getLevels().size(), 45u);
}

// With no levels file, updates write nothing and do not even create the data folder.
TEST_F (StoreTest, UpdatesWithoutLevelsFileWriteNothing)
{
    store.unlockLevel (1);
    store.updateLevelAsWon (0);
    store.updateBestScoreIfNeeded (0, 100);
    EXPECT_FALSE (dataFolder().exists());
    EXPECT_TRUE (store.getLevels().empty());
    // getLevel gives an empty optional rather than a default level when there is nothing to read.
    EXPECT_FALSE (store.getLevel (0).has_value());
}

TEST_F (StoreTest, UnreadableLevelsFileIsNotChangedByUpdates)
{
    // Cut after 120 characters, so the file cannot parse.
    const juce::String truncated = juce::String (smallJourney).substring (0, 120);
    writeBytes (store.getLevelsFile(), bytesOf (truncated));

    store.unlockLevel (1);
    store.updateLevelAsWon (1);
    store.updateBestScoreIfNeeded (1, 100);

    // Updates leave an unreadable file's bytes as they are, and readers return no levels from it.
    EXPECT_EQ (store.getLevelsFile().loadFileAsString(), truncated);
    EXPECT_TRUE (store.getLevels().empty());
}

TEST (StoreReadingRules, IntegersAndBooleans)
{
    // Leading spaces and a sign are accepted, and reading stops at the first non-digit: "12abc"
    // gives 12, "3.9" gives 3, "1e3" gives 1 and "0x10" gives 0. Out-of-range text saturates at
    // the int limits instead of wrapping.
    const std::pair<const char*, int> integers[] = {
        { "", 0 }, { "12", 12 }, { "-7", -7 }, { "+3", 3 }, { "  42", 42 }, { "12abc", 12 }, { "abc", 0 },
        { "3.9", 3 }, { "1e3", 1 }, { "-", 0 }, { "0x10", 0 },
        { "99999999999999999999999", std::numeric_limits<int>::max() },
        { "-99999999999999999999999", std::numeric_limits<int>::min() },
        { "2147483647", 2147483647 }, { "-2147483648", -2147483647 - 1 },
    };
    for (const auto& [text, value] : integers)
        EXPECT_EQ (XmlReadingRules::parseInt (text), value) << '"' << text << '"';

    // Leading spaces are skipped. "1" and the words True and Yes, in full or as one letter, are
    // true. "2", "n" and "on" are false.
    const std::pair<const char*, bool> booleans[] = {
        { "1", true }, { "t", true }, { "True", true }, { "y", true }, { "Yes", true }, { "  1", true },
        { "0", false }, { "false", false }, { "", false }, { "n", false }, { "2", false }, { "on", false },
    };
    for (const auto& [text, value] : booleans)
        EXPECT_EQ (XmlReadingRules::parseBool (text), value) << '"' << text << '"';

    // Numbers as the library reads them, but an exponent too long for it reads as 0 (the library
    // overflows an int on it); the number ends where its characters do.
    const std::pair<const char*, double> doubles[] = {
        { "", 0.0 }, { "4.5", 4.5 }, { " -3", -3.0 }, { "1e3", 1000.0 }, { "2.5E-2", 0.025 },
        { "1e000000003", 1000.0 }, { "0.001e004000047497851", 0.0 }, { "1e-4000047497", 0.0 },
        { "12\" UserQ=\"1e4000047497\"", 12.0 },
    };
    for (const auto& [text, value] : doubles)
        EXPECT_DOUBLE_EQ (XmlReadingRules::parseDouble (text), value) << '"' << text << '"';

    // References the library reads well keep their meaning; any other "&" reads as itself, since
    // the library steps past the text's end on some and parses unknown ones again as markup.
    const std::pair<const char*, const char*> references[] = {
        { "a&amp;b&LT;&quot;&apos;&gt;", "a&b<\"'>" }, { "&#x4F;&#75;&#X1f3a7;", "OK\xf0\x9f\x8e\xa7" },
        { "&#x0000004F;", "O" }, { "&#000000000079;", "O" }, { "&#x4F", "&#x4F" }, { "&#X888-8;", "&#X888-8;" },
        { "&#x;", "&#x;" }, { "&#;", "&#;" }, { "&#0;", "&#0;" }, { "&#xD800;", "&#xD800;" }, { "&#x110000;", "&#x110000;" },
        { "&#x00000004F;", "&#x00000004F;" }, { "&#0000000000079;", "&#0000000000079;" }, { "&#12a;", "&#12a;" },
        { "&x;", "&x;" }, { "&", "&" }, { "&#", "&#" }, { "& amp;", "& amp;" },
    };
    // Each written form is used both as an attribute value and as element text, and both must
    // decode the same way.
    for (const auto& [written, read] : references)
    {
        // Quotes are escaped so the attribute literal stays well-formed; the expected value still
        // contains them because &quot; decodes.
        const auto value = juce::String (juce::CharPointer_UTF8 (written)).replace ("\"", "&quot;");
        const auto element = XmlReadingRules::parse ("<T v=\"" + value + "\">" + value + "</T>");
        ASSERT_NE (element, nullptr) << written;
        EXPECT_EQ (element->getStringAttribute ("v"), juce::String (juce::CharPointer_UTF8 (read))) << written;
        EXPECT_EQ (element->getAllSubText(), juce::String (juce::CharPointer_UTF8 (read))) << written;
    }
    // An unknown entity the library would parse again as markup, holding a reference cut short.
    const auto nested = XmlReadingRules::parse (juce::String ("<Q>a&<Q v=\"&#X\"/>;</Q>"));
    ASSERT_NE (nested, nullptr);
    // The lone "&" reads as itself, and the inner Q is parsed as a real child, so its cut-short
    // reference stays literal in the attribute.
    EXPECT_EQ (nested->getAllSubText(), "a&;");
    EXPECT_EQ (nested->getChildByName ("Q")->getStringAttribute ("v"), "&#X");
    // An unclosed root gives nullptr rather than a partial element.
    EXPECT_EQ (XmlReadingRules::parse (juce::String ("<Questions>o&#XFA")), nullptr) << "an unclosed root";

    // A huge value reads like any other, without trouble.
    juce::XmlElement e ("Level");
    // A million nines saturate at the int maximum like any shorter out-of-range number.
    e.setAttribute ("BestScore", juce::String::repeatedString ("9", 1 << 20));
    EXPECT_EQ (XmlReadingRules::readInt (e, "BestScore"), std::numeric_limits<int>::max());
    EXPECT_EQ (XmlReadingRules::readInt (e, "bestscore"), 0) << "names are case-sensitive";
}

// fromXml ignores the tag name, reads booleans by the parseBool rules ("true" and "yes" here), and
// decodes &#10; in the tutorial text.
TEST (StoreReadingRules, LevelAttributesFromAnElement)
{
    auto full = juce::parseXML (R"(<Anything LevelNumber="7" LevelTitle="PIANO-9 DB" IsUnlocked="1" IsCompleted="true"
                                   IsMastered="yes" BestScore="88" GainSetting="G9dbCut" QSetting="Always2" Source="Piano1"
                                   FreqLevel="2" TutorialText="line 1&#10;line 2" ExtraLevelUnlock="12"/>)");
    ASSERT_NE (full, nullptr);
    const auto a = LevelAttributes::fromXml (*full);
    EXPECT_EQ (a.levelNumber, 7);
    EXPECT_EQ (a.levelTitle, "PIANO-9 DB");
    EXPECT_TRUE (a.isUnlocked);
    EXPECT_TRUE (a.isCompleted);
    EXPECT_TRUE (a.isMastered);
    EXPECT_EQ (a.bestScore, 88);
    EXPECT_EQ (a.gainSetting, G9dbCut);
    EXPECT_EQ (a.qSetting, Always2);
    EXPECT_EQ (a.soundSource, SoundSource::Piano1);
    EXPECT_EQ (a.freqLevel, 2);
    EXPECT_EQ (a.tutorialText, "line 1\nline 2");
    EXPECT_EQ (a.extraLevelUnlock, 12);

    // With no attributes at all, the gain, Q and source defaults are the same values the unknown
    // keys map to in KeyConversions.
    const auto empty = LevelAttributes::fromXml (juce::XmlElement ("Level"));
    EXPECT_EQ (empty.levelNumber, 0);
    EXPECT_TRUE (empty.levelTitle.isEmpty());
    EXPECT_FALSE (empty.isUnlocked || empty.isCompleted || empty.isMastered);
    EXPECT_EQ (empty.bestScore, 0);
    EXPECT_EQ (empty.gainSetting, G6or3dbBoostCut);
    EXPECT_EQ (empty.qSetting, QuizOneTwo);
    EXPECT_EQ (empty.soundSource, SoundSource::Voice1);
    EXPECT_EQ (empty.extraLevelUnlock, 0);
}

TEST (StoreReadingRules, KeyConversions)
{
    const char* const gainKeys[] = { "G12dbBoost", "G12dbCut", "G12dbBoostCut", "G9dbBoost", "G9dbCut", "G9dbBoostCut",
                                     "G6dbBoost", "G6dbCut", "G6dbBoostCut", "G3dbBoost", "G3dbCut", "G3dbBoostCut",
                                     "G12or6dbBoost", "G12or6dbCut", "G12or6dbBoostCut", "G6or3dbBoost", "G6or3dbCut",
                                     "G6or3dbBoostCut" };
    // The keys are listed in enum order, so index i casts straight to the enum; 18 keys in all.
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ (XmlPersistenceInterface::stringToGainSetting (gainKeys[i]), static_cast<GainSetting> (i)) << gainKeys[i];
    // Only an exact match counts: case and surrounding spaces matter, and anything else falls back
    // to G6or3dbBoostCut, the last key.
    for (auto* other : { "g12dbBoost", "G12DBBOOST", "", " G12dbBoost", "G12dbBoost ", "0" })
        EXPECT_EQ (XmlPersistenceInterface::stringToGainSetting (other), G6or3dbBoostCut) << '"' << other << '"';

    // clang-format off
    const std::pair<const char*, SoundSource> sources[] = {
        { "WhiteNoise", SoundSource::WhiteNoise }, { "PassThrough", SoundSource::PassThrough }, { "FullMix1", SoundSource::FullMix1 }, { "AcousticGtr1", SoundSource::AcousticGtr1 },
        { "Piano1", SoundSource::Piano1 }, { "Drums1", SoundSource::Drums1 }, { "Voice1", SoundSource::Voice1 },
        { "whitenoise", SoundSource::Voice1 }, { "VoiceSM7", SoundSource::Voice1 }, { "Filenames", SoundSource::Voice1 }, { "", SoundSource::Voice1 }, { "1", SoundSource::Voice1 },
    };
    // clang-format on
    for (const auto& [key, source] : sources)
        EXPECT_EQ (XmlPersistenceInterface::stringToSoundSource (key), source) << '"' << key << '"';

    const std::pair<const char*, QSetting> qs[] = {
        { "Always1", Always1 }, { "Always2", Always2 }, { "QuizOneTwo", QuizOneTwo }, { "", QuizOneTwo },
        { "always1", QuizOneTwo }, { "1", QuizOneTwo },
    };
    // Unknown or differently cased Q keys fall back to QuizOneTwo, as unknown sources fall back to
    // Voice1 above.
    for (const auto& [key, q] : qs)
        EXPECT_EQ (XmlPersistenceInterface::stringToQSetting (key), q) << '"' << key << '"';
}

TEST_F (StoreTest, HandEditedLevelsFileKeepsEveryLevel)
{
    const juce::String journey (smallJourney);
    const auto marker = juce::String ("  <Level LevelNumber=\"1\"");

    // check: after unlockLevel (0) and raising level 1's score; keptAside: the old bytes beside the new file.
    struct Case { const char* name; juce::MemoryBlock bytes; bool keptAside; std::function<void (const std::vector<LevelAttributes>&)> check; };
    // Six levels are read, the first is level 0, and level 1's best score of 90 has been raised to
    // 95.
    auto sixLevels = [] (const std::vector<LevelAttributes>& levels)
    {
        ASSERT_EQ (levels.size(), 6u);
        EXPECT_EQ (levels[0].levelNumber, 0);
        EXPECT_EQ (levels[1].bestScore, 95);
    };
    // Each case inserts its content just before level 1's element, so the first level stays level
    // 0.
    const Case cases[] = {
        // Text is never a level: no phantom locked level 0 to take the update meant for level 0.
        { "stray text", bytesOf (journey.replace (marker, "  notes typed between levels\n" + marker)), false, sixLevels },
        { "CDATA", bytesOf (journey.replace (marker, "  <![CDATA[ <Level LevelNumber=\"7\"/> ]]>\n" + marker)), false, sixLevels },
        // The library's reader ends the root at any "</": the rest would be lost by a rewrite.
        { "stray closing tag", bytesOf (journey.replace (marker, "  </Level>\n" + marker)), true,
          [] (const std::vector<LevelAttributes>& levels) { ASSERT_EQ (levels.size(), 1u); } },
        { "declared ISO-8859-1", [&]
          {
              // A character outside ASCII in the title, so it tests whether the declared encoding
              // is honoured when the file is read.
              const auto e = juce::String::charToString (0xe9);
              const auto latin = journey.replace ("UTF-8", "ISO-8859-1").replace ("NOISE-12 DB", "BRUIT " + e + "t" + e);
              juce::MemoryBlock bytes;
              for (auto c : latin)
              {
                  // Every character of latin is below 256, so keeping the low byte writes exactly
                  // one byte per character.
                  const auto byte = static_cast<char> (c); // one byte per character, as declared
                  bytes.append (&byte, 1);
              }
              return bytes;
          }(), false,
          [] (const std::vector<LevelAttributes>& levels)
          {
              ASSERT_EQ (levels.size(), 6u);
              EXPECT_EQ (levels[1].levelTitle, juce::String (juce::CharPointer_UTF8 ("BRUIT \xc3\xa9t\xc3\xa9")));
              EXPECT_EQ (levels[1].bestScore, 95);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        dataFolder().deleteRecursively();
        writeBytes (store.getLevelsFile(), c.bytes);

        // Both updates must report success whatever the hand edit; level 0 is already unlocked in
        // smallJourney, so the next check shows the update did not land on some other element.
        EXPECT_TRUE (store.unlockLevel (0));
        EXPECT_TRUE (store.updateBestScoreIfNeeded (1, 95));
        EXPECT_TRUE (store.getLevel (0)->isUnlocked);
        c.check (store.getLevels());

        const auto aside = dataFolder().findChildFiles (juce::File::findFiles, false, "Levels.unreadable-*.xml");
        // Only the stray closing tag, which loses the later levels, causes an aside copy; text,
        // CDATA and a declared encoding do not.
        ASSERT_EQ (aside.size(), c.keptAside ? 1 : 0);
        if (c.keptAside)
        {
            EXPECT_EQ (contentOf (aside[0]), c.bytes);
        }
    }
}

TEST_F (StoreTest, SymlinkedLevelsFileStaysALink)
{
    // The journey kept in a synced folder, linked from the data folder (a relative link).
    const auto synced = home.folder().getChildFile ("Sync").getChildFile ("Levels.xml");
    write (synced, smallJourney);
    dataFolder().createDirectory();
    // The link target is resolved from the folder holding the link, so this path assumes the data
    // folder sits two levels below home.folder().
    ASSERT_EQ (symlink ("../../Sync/Levels.xml", store.getLevelsFile().getFullPathName().toRawUTF8()), 0);

    store.createOriginalXMLLevelsFile();
    ASSERT_TRUE (store.unlockLevel (4));
    ASSERT_TRUE (store.updateLevelAsWon (2));

    EXPECT_TRUE (store.getLevelsFile().isSymbolicLink());
    EXPECT_EQ (store.getLevelsFile().getLinkedTarget(), synced);
    const auto root = parse (synced);
    ASSERT_NE (root, nullptr);
    // Child 5 is level 4 and child 2 the first level 2; both changes must reach the file behind
    // the link.
    EXPECT_EQ (root->getChildElement (5)->getStringAttribute ("IsUnlocked"), "1");
    EXPECT_EQ (root->getChildElement (2)->getStringAttribute ("IsCompleted"), "1");
    EXPECT_EQ (store.getCurrentLevel(), 4);
    // The write through the link leaves only the target in Sync.
    EXPECT_EQ (synced.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*").size(), 1) << "no temporary file left";
}

TEST_F (StoreTest, LevelReadersFollowTheFile)
{
    write (store.getLevelsFile(), smallJourney);

    const auto levels = store.getLevels();
    ASSERT_EQ (levels.size(), 6u);
    EXPECT_EQ (levels[1].levelTitle, "NOISE-12 DB");
    EXPECT_EQ (levels[2].extraLevelUnlock, 4);
    // Index 4 is level 3, whose BestScore of "oops" reads as 0.
    EXPECT_EQ (levels[4].bestScore, 0);
    EXPECT_EQ (store.getLevel (2)->bestScore, 10) << "the first of two with the same number";
    // Levels 0 and 1 are unlocked, so the current level is 1.
    EXPECT_EQ (store.getCurrentLevel(), 1);

    store.unlockLevel (4);
    EXPECT_EQ (store.getCurrentLevel(), 4) << "read again on every call";
}
