/*
 * Tests for the settings bar, which is built over a processor's game settings. A fixture builds
 * the bar with callbacks that append "settings" or "source N" to an event list, so each test
 * compares that list with what a menu action should send. The tests cover the three notifications
 * deferred after construction, the menus' items, placeholders and ticks, and how frequency, gain
 * and Q selections write the settings while source choices only reach callbacks. They also cover
 * the journey form's captions, rendered pictures of both forms, and the recent-file items at the
 * end of the source menu.
 */
#include "ComponentTestHelpers.h"

#include "audio/PluginProcessor.h"
#include "game/GameSettingsView.h"

#include "ui/Palette.h"

#include <gtest/gtest.h>

#include <limits>

using ComponentTest::pumpMessages;

namespace
{
// Members are built in declaration order, so the temporary home exists before the processor is
// constructed and outlives it.
struct SettingsBarTest : ::testing::Test
{
    TestSupport::ScopedTempHome home;
    BandwrightAudioProcessor processor;
    // Refers into the processor, so the bar and the tests read and write one settings object; it
    // stays valid only while the processor lives.
    GameSettings& settings = processor.gameSettings;
    // Stays empty until build(), so a test can copy the settings first and see what construction
    // alone changes.
    std::unique_ptr<GameSettingsView> bar;
    // Notifications in arrival order: "settings" for each settings change, and "source N" with the
    // source's integer value for each source choice.
    std::vector<juce::String> events;

    // The callbacks are attached right after construction, which still catches the first
    // notifications because those arrive later through the message loop.
    void build()
    {
        bar = std::make_unique<GameSettingsView> (&settings);
        bar->setBounds (10, 90, 610, 70);
        bar->onSettingsChanged = [this] { events.push_back ("settings"); };
        // The source is logged as its enum's integer value, so tests build their expected strings
        // the same way from a SoundSource.
        bar->onSoundSourceChanged = [this] (SoundSource s) { events.push_back ("source " + juce::String (static_cast<int> (s))); };
    }

    /** The text path of the source menu's item with this id, e.g. "bass/Picked/DI". */
    juce::String sourceItemPath (int id)
    {
        // Stays empty when no leaf item has the id, so a missing item shows up as a mismatch
        // against the expected path.
        juce::String found;
        // The walk is held in a std::function so the lambda can call itself; each submenu appends
        // its text and a slash to the prefix.
        std::function<void (const juce::PopupMenu&, const juce::String&)> walk = [&] (const juce::PopupMenu& menu, const juce::String& prefix)
        {
            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            {
                const auto& item = it.getItem();
                // Submenu headers are never matched against the id; only leaf items are.
                if (item.subMenu != nullptr)
                    walk (*item.subMenu, prefix + item.text + "/");
                else if (item.itemID == id)
                {
                    // Every matched item must also be enabled and not ticked in the stored menu.
                    EXPECT_TRUE (item.isEnabled);
                    EXPECT_FALSE (item.isTicked);
                    found = prefix + item.text;
                }
            }
        };
        walk (*bar->sourceMenu.getRootMenu(), {});
        return found;
    }
};

// Compares every listed GameSettings field; atomic fields are read through load() and the two gain
// values are compared exactly with juce::exactlyEqual.
bool sameSettings (const GameSettings& a, const GameSettings& b)
{
    return a.frequencyLevel == b.frequencyLevel && a.gainSetting == b.gainSetting && a.qSetting == b.qSetting
        && a.soundSource.load() == b.soundSource.load() && a.questionFrequency == b.questionFrequency
        && juce::exactlyEqual (a.questionGain, b.questionGain) && a.responseFrequency == b.responseFrequency
        && juce::exactlyEqual (a.responseGain, b.responseGain) && a.responseQ == b.responseQ && a.journeyLevel == b.journeyLevel
        && a.correctCount == b.correctCount && a.questionCount == b.questionCount
        && a.currentPlaybackState == b.currentPlaybackState && a.isPaused.load() == b.isPaused.load();
}
} // namespace

TEST_F (SettingsBarTest, ConstructionDefersExactlyThreeChangeNotifications)
{
    // Copied before the bar exists, so construction plus its deferred notifications can be shown
    // to leave every compared field unchanged.
    const auto before = settings;
    build();
    // Construction itself sends nothing; the notifications wait for the message loop.
    EXPECT_TRUE (events.empty());
    // Until the first notification arrives the journey captions still show their first texts.
    EXPECT_EQ (bar->frequencyCaption.getText(), "FREQUENCY: ");
    EXPECT_EQ (bar->sourceCaption.getText(), "SOURCE: ");
    // Pumping lets the deferred notifications run: exactly three "settings" events arrive and no
    // source event.
    pumpMessages (60);
    EXPECT_EQ (events, (std::vector<juce::String> { "settings", "settings", "settings" }));
    EXPECT_TRUE (sameSettings (settings, before));
    // Afterwards every menu still has no selection (id 0) and so shows its placeholder.
    for (auto* menu : bar->menus())
        EXPECT_EQ (menu->getSelectedId(), 0) << menu->getName();
}

TEST_F (SettingsBarTest, MenusHoldTheirItemsAndPlaceholders)
{
    build();
    const std::vector<std::pair<juce::String, int>> expected { { "FREQUENCIES", 3 }, { "GAIN", 18 }, { "Q", 3 }, { "SOURCE", 67 } }; // the sources and "Open audio file…"
    // menus() returns the frequency, gain, Q and source menus in that order; the component names
    // differ in case from the placeholder texts.
    const std::vector<juce::String> names { "frequencies", "gain", "Q", "SOURCE" };
    for (size_t i = 0; i < 4; ++i)
    {
        auto* menu = bar->menus()[i];
        EXPECT_EQ (menu->getName(), names[i]);
        EXPECT_EQ (menu->getTextWhenNothingSelected(), expected[i].first);
        EXPECT_EQ (menu->getNumItems(), expected[i].second);
        EXPECT_FALSE (menu->isTextEditable());
        EXPECT_EQ (menu->getJustificationType().getFlags(), juce::Justification::centred);
    }
    // getItemText takes a zero-based index, so index 2 is the third frequency item, whose id is 3.
    EXPECT_EQ (bar->frequencyMenu.getItemText (2), "25 frequencies");
    EXPECT_EQ (bar->gainMenu.getItemText (14), "+/- 12 or 6 db boost/cut");
    EXPECT_EQ (bar->qMenu.getItemText (2), "quiz me, 1 or 2");
    // The frequency menu takes its text colour from the palette, while the gain menu leaves the
    // colour unset.
    EXPECT_EQ (bar->frequencyMenu.findColour (juce::ComboBox::textColourId), juce::Colour (Gui::Palette::textTeal));
    EXPECT_FALSE (bar->gainMenu.isColourSpecified (juce::ComboBox::textColourId));
    // Bounds are relative to the bar: x 510 plus width 100 ends at 610, the bar width set in
    // build().
    EXPECT_EQ (bar->sourceMenu.getBounds(), juce::Rectangle<int> (510, 10, 100, 40));
}

TEST_F (SettingsBarTest, FrequencyGainAndQMenusWriteTheSettings)
{
    build();
    pumpMessages();
    // Menu ids start at 1 while stored values start at 0, so id 3 stores frequencyLevel 2.
    for (int id = 1; id <= 3; ++id)
    {
        bar->frequencyMenu.setSelectedId (id, juce::sendNotificationSync);
        EXPECT_EQ (settings.frequencyLevel, id - 1);
    }
    for (int id = 1; id <= 18; ++id)
    {
        bar->gainMenu.setSelectedId (id, juce::sendNotificationSync);
        // Gain ids map to GainSetting by subtracting one, so the 18 items follow the enum's order.
        EXPECT_EQ (settings.gainSetting, static_cast<GainSetting> (id - 1));
    }
    // Q ids 1, 2 and 3 map to Always1, Always2 and QuizOneTwo in that order.
    const std::vector<QSetting> qs { Always1, Always2, QuizOneTwo };
    for (int id = 1; id <= 3; ++id)
    {
        bar->qMenu.setSelectedId (id, juce::sendNotificationSync);
        EXPECT_EQ (settings.qSetting, qs[static_cast<size_t> (id - 1)]);
    }
    // Each selection sends exactly one "settings" event: 3 deferred from construction plus 3 + 18
    // + 3 selections make 27, with no source event.
    EXPECT_EQ (events.size(), 3u + 3u + 18u + 3u);
    // None of these selections touches the source.
    EXPECT_EQ (settings.soundSource.load(), SoundSource::PassThrough);

    // Clearing a menu (the return to free play) notifies nothing and changes nothing.
    events.clear();
    // An id that no item has leaves the menu with nothing selected, and dontSendNotification keeps
    // the callbacks silent.
    for (auto* menu : bar->menus())
        menu->setSelectedId (-1, juce::dontSendNotification);
    pumpMessages();
    EXPECT_TRUE (events.empty());
    // The setting keeps the last Q chosen above, QuizOneTwo.
    EXPECT_EQ (settings.qSetting, QuizOneTwo);
}

// Every item of the source menu: its place in the menu and the sound it selects.
TEST_F (SettingsBarTest, EverySourceItemSelectsItsSound)
{
    build();
    pumpMessages();
    // Ids run from 1 to 66 without gaps; each path is the submenu texts joined with slashes, as
    // sourceItemPath reports it.
    struct Row { int id; const char* path; SoundSource source; };
    const std::vector<Row> rows {
        { 1, "pass-through", SoundSource::PassThrough },
        { 2, "white noise", SoundSource::WhiteNoise },
        { 3, "acoustic guitar/Fingerpick/Large Diaphragm - Soyuz FET", SoundSource::AcGtrFingerpickSoyuz },
        { 4, "acoustic guitar/Fingerpick/Dynamic - SM57", SoundSource::AcGtrFingerpickSM57 },
        { 5, "acoustic guitar/Fingerpick/Dynamic - SM7B", SoundSource::AcGtrFingerpickSM7B },
        { 6, "acoustic guitar/Fingerpick/Dynamic - Sennheiser MD421", SoundSource::AcGtrFingerpickMD421 },
        { 7, "acoustic guitar/Strum/Large Diaphragm - Soyuz FET", SoundSource::AcGtrStrumSoyuz },
        { 8, "acoustic guitar/Strum/Dynamic - SM57", SoundSource::AcGtrStrumSM57 },
        { 9, "acoustic guitar/Strum/Dynamic - SM7B", SoundSource::AcGtrStrumSM7B },
        { 10, "acoustic guitar/Strum/Dynamic - Sennheiser MD421", SoundSource::AcGtrStrumMD421 },
        { 11, "acoustic guitar/Arpeggio/Soyuz FET Large Diaphragm", SoundSource::AcGtrArpSoyuz },
        { 12, "acoustic guitar/Arpeggio/Dynamic - SM57", SoundSource::AcGtrArpSM57 },
        { 13, "acoustic guitar/Arpeggio/Dynamic - SM7B", SoundSource::AcGtrArpSM7B },
        { 14, "acoustic guitar/Arpeggio/Dynamic - Sennheiser MD421", SoundSource::AcGtrArpMD421 },
        { 15, "drums/Basic/Large Diaphragm Condenser - Gefell UMT 70s", SoundSource::DrumsBasicGefell },
        { 16, "drums/Basic/Dynamic - SM57", SoundSource::DrumsBasicSM57 },
        { 17, "drums/Basic/Dynamic - SM7B", SoundSource::DrumsBasicSM7B },
        { 18, "drums/Basic/Small Diaphragm Condenser - Neumann KM184", SoundSource::DrumsBasicKM184 },
        { 19, "drums/Cymbal Heavy/Large Diaphragm Condenser - Gefell UMT 70s", SoundSource::DrumsCymbalGefell },
        { 20, "drums/Cymbal Heavy/Dynamic - SM57", SoundSource::DrumsCymbalSM57 },
        { 21, "drums/Cymbal Heavy/Dynamic - SM7B", SoundSource::DrumsCymbalSM7B },
        { 22, "drums/Cymbal Heavy/Small Diaphragm Condenser - Neumann KM184", SoundSource::DrumsCymbalKM184 },
        { 23, "drums/Tom Heavy/Large Diaphragm Condenser - Gefell UMT 70s", SoundSource::DrumsTomsGefell },
        { 24, "drums/Tom Heavy/Dynamic - SM57", SoundSource::DrumsTomsSM57 },
        { 25, "drums/Tom Heavy/Dynamic - SM7B", SoundSource::DrumsTomsSM7B },
        { 26, "drums/Tom Heavy/Small Diaphragm Condenser - Neumann KM184", SoundSource::DrumsTomsKM184 },
        { 27, "drums/Cowbell-Centric/Large Diaphragm Condenser - Gefell UMT 70s", SoundSource::DrumsCowbellGefell },
        { 28, "drums/Cowbell-Centric/Dynamic - SM57", SoundSource::DrumsCowbellSM57 },
        { 29, "drums/Cowbell-Centric/Dynamic - SM7B", SoundSource::DrumsCowbellSM7B },
        { 30, "drums/Cowbell-Centric/Small Diaphragm Condenser - Neumann KM184", SoundSource::DrumsCowbellKM184 },
        { 31, "bass/Plucked/Large Diaphragm Condenser - Gefell UMT 70s", SoundSource::BassPluckGefell },
        { 32, "bass/Plucked/Dynamic - SM57", SoundSource::BassPluckSM57 },
        { 33, "bass/Plucked/Dynamic - SM7B", SoundSource::BassPluckSM7B },
        { 34, "bass/Plucked/Small Diaphragm Condenser - Neumann KM184", SoundSource::BassPluckKM184 },
        { 35, "bass/Plucked/DI", SoundSource::BassPluckDI },
        { 36, "bass/Picked/Large Diaphragm Condenser - Gefell UMT 70s", SoundSource::BassPickGefell },
        { 37, "bass/Picked/Dynamic - SM57", SoundSource::BassPickSM57 },
        { 38, "bass/Picked/Dynamic - SM7B", SoundSource::BassPickSM7B },
        { 39, "bass/Picked/Small Diaphragm Condenser - Neumann KM184", SoundSource::BassPickKM184 },
        { 40, "bass/Picked/DI", SoundSource::BassPickDI },
        { 41, "bass/Slapped/Large Diaphragm Condenser - Gefell UMT 70s", SoundSource::BassSlapGefell },
        { 42, "bass/Slapped/Dynamic - SM57", SoundSource::BassSlapSM57 },
        { 43, "bass/Slapped/Dynamic - SM7B", SoundSource::BassSlapSM7B },
        { 44, "bass/Slapped/Small Diaphragm Condenser - Neumann KM184", SoundSource::BassSlapKM184 },
        { 45, "bass/Slapped/DI", SoundSource::BassSlapDI },
        { 46, "cello/Legato/Large Diaphragm Condenser - Gefell UMT 70s", SoundSource::CelloLegatoGefell },
        { 47, "cello/Legato/Dynamic - SM57", SoundSource::CelloLegatoSM57 },
        { 48, "cello/Legato/Dynamic - SM7B", SoundSource::CelloLegatoSM7B },
        { 49, "cello/Legato/Small Diaphragm Condenser - Neumann KM184", SoundSource::CelloLegatoKM184 },
        { 50, "cello/Staccato/Large Diaphragm Condenser - Gefell UMT 70s", SoundSource::CelloStaccatoGefell },
        { 51, "cello/Staccato/Dynamic - SM57", SoundSource::CelloStaccatoSM57 },
        { 52, "cello/Staccato/Dynamic - SM7B", SoundSource::CelloStaccatoSM7B },
        { 53, "cello/Staccato/Small Diaphragm Condenser - Neumann KM184", SoundSource::CelloStaccatoKM184 },
        { 54, "cello/Chords/Large Diaphragm Condenser - Gefell UMT 70s", SoundSource::CelloChordsGefell },
        { 55, "cello/Chords/Dynamic - SM57", SoundSource::CelloChordsSM57 },
        { 56, "cello/Chords/Dynamic - SM7B", SoundSource::CelloChordsSM7B },
        { 57, "cello/Chords/Small Diaphragm Condenser - Neumann KM184", SoundSource::CelloChordsKM184 },
        { 58, "voice/Large Diaphragm Condenser - Gefell UMT 70s", SoundSource::VoiceGefell },
        { 59, "voice/Dynamic - SM57", SoundSource::VoiceSM57 },
        { 60, "voice/Dynamic - SM7B", SoundSource::VoiceSM7 },
        { 61, "voice/Small Diaphragm Condenser - Neumann KM184", SoundSource::VoiceKM184 },
        // The standalone app starts on the full mix: it and the other level recordings can be chosen again.
        { 62, "level recordings/Full Mix", SoundSource::FullMix1 },
        { 63, "level recordings/Drums", SoundSource::Drums1 },
        { 64, "level recordings/Piano", SoundSource::Piano1 },
        { 65, "level recordings/Voice", SoundSource::Voice1 },
        { 66, "level recordings/Acoustic Guitar", SoundSource::AcousticGtr1 },
    };
    // Guards the table itself, since the loop would not notice a dropped row.
    ASSERT_EQ (rows.size(), 66u);
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.id);
        // Through sourceItemPath this also checks that the item is enabled and unticked.
        EXPECT_EQ (sourceItemPath (row.id), row.path);
        events.clear();
        bar->sourceMenu.setSelectedId (row.id, juce::sendNotificationSync);
        // The source notification comes first with the source's enum value, followed by one
        // "settings" event.
        EXPECT_EQ (events, (std::vector<juce::String> { "source " + juce::String (static_cast<int> (row.source)), "settings" }));
        // The game screen's handler stores the source; the bar does not.
        EXPECT_EQ (settings.soundSource.load(), SoundSource::PassThrough);
    }
}

// A menu opens with what is set ticked, also while it shows its placeholder; opening it changes nothing.
TEST_F (SettingsBarTest, AnOpenMenuTicksWhatIsSet)
{
    build();
    pumpMessages (60);
    // Settings are changed directly rather than through the menus, so the ticks must come from the
    // settings and not from a menu's last selection.
    settings.frequencyLevel = 2;
    settings.gainSetting = G9dbCut;
    settings.qSetting = QuizOneTwo;
    settings.soundSource = SoundSource::Piano1;
    // Each menu is put back on its placeholder before it is opened.
    for (auto* menu : bar->menus())
        menu->setSelectedId (-1, juce::dontSendNotification);
    events.clear();

    struct Case { SettingsMenu* menu; int ticked; };
    // Expected ids are the stored value plus one: frequency level 2 gives id 3, and Piano1 is id
    // 64 in the source table.
    for (const auto& c : { Case { &bar->frequencyMenu, 3 }, Case { &bar->gainMenu, G9dbCut + 1 },
                           Case { &bar->qMenu, QuizOneTwo + 1 }, Case { &bar->sourceMenu, 64 } })
    {
        SCOPED_TRACE (c.menu->getName());
        // Selects the item that matches the current setting without sending a notification, as the
        // empty event list below confirms.
        c.menu->selectCurrentItemQuietly();
        EXPECT_EQ (c.menu->getSelectedId(), c.ticked);
    }
    // A source the menu does not list ticks nothing.
    settings.soundSource = SoundSource::Filenames;
    bar->sourceMenu.setSelectedId (-1, juce::dontSendNotification);
    bar->sourceMenu.selectCurrentItemQuietly();
    EXPECT_EQ (bar->sourceMenu.getSelectedId(), 0);
    EXPECT_TRUE (events.empty());
    // Pumping shows that no deferred notification was queued either.
    pumpMessages();
    EXPECT_TRUE (events.empty());
}

TEST_F (SettingsBarTest, JourneyFormShowsTheLevelsCaptions)
{
    build();
    pumpMessages();
    // A journeyLevel of 0 or more switches the bar to its journey form; the title shows the level
    // plus one, so 4 reads LEVEL 5.
    settings.journeyLevel = 4;
    settings.gainSetting = G6or3dbBoostCut;
    settings.qSetting = Always2;
    settings.frequencyLevel = 1;
    settings.soundSource = SoundSource::WhiteNoise;
    bar->configureBasedOnCurrentSettings();

    EXPECT_EQ (bar->titleLabel.getText(), "LEVEL 5");
    // frequencyLevel 1 reads 9 FREQUENCIES, and level 0 reads 3 FREQUENCIES further down.
    EXPECT_EQ (bar->frequencyCaption.getText(), "9 FREQUENCIES");
    EXPECT_EQ (bar->gainCaption.getText(), "+/- 3 OR 6DB");
    EXPECT_EQ (bar->qCaption.getText(), "Q ALWAYS 2");
    EXPECT_EQ (bar->sourceCaption.getText(), "WHITE NOISE");
    // In the journey form every menu is hidden and disabled and the captions take their place; the
    // gain caption reuses the gain menu's bounds.
    for (auto* menu : bar->menus())
    {
        EXPECT_FALSE (menu->isVisible());
        EXPECT_FALSE (menu->isEnabled());
    }
    for (auto* caption : { &bar->frequencyCaption, &bar->gainCaption, &bar->qCaption, &bar->sourceCaption })
        EXPECT_TRUE (caption->isVisible());
    EXPECT_EQ (bar->gainCaption.getBounds(), bar->gainMenu.getBounds());

    ComponentTest::Backdrop backdrop;
    backdrop.setBounds (0, 0, 620, 70);
    bar->setTopLeftPosition (0, 0);
    backdrop.addAndMakeVisible (*bar);
    ComponentTest::render (backdrop, "settings-bar-journey");

    struct Case { SoundSource source; int gain; int q; int level; const char* sourceText; const char* gainText; const char* qText; const char* levelText; };
    // Values the captions do not cover read "Unknown": gain 99, q 7, frequency level 3, and also
    // the source AcGtrArpSM57 even though the menu lists it as id 12.
    for (const auto& c : { Case { SoundSource::AcGtrArpSM57, 0, 0, 0, "Unknown", "12DB BOOST", "Q ALWAYS 1", "3 FREQUENCIES" },
                           Case { SoundSource::Piano1, 99, 7, 3, "PIANO", "Unknown", "Unknown", "Unknown" } })
    {
        settings.soundSource = c.source;
        settings.gainSetting = static_cast<GainSetting> (c.gain);
        settings.qSetting = static_cast<QSetting> (c.q);
        settings.frequencyLevel = c.level;
        // journeyLevel 0 is still the journey form, titled LEVEL 1.
        settings.journeyLevel = 0;
        bar->configureBasedOnCurrentSettings();
        EXPECT_EQ (bar->titleLabel.getText(), "LEVEL 1");
        EXPECT_EQ (bar->sourceCaption.getText(), c.sourceText);
        EXPECT_EQ (bar->gainCaption.getText(), c.gainText);
        EXPECT_EQ (bar->qCaption.getText(), c.qText);
        EXPECT_EQ (bar->frequencyCaption.getText(), c.levelText);
    }

    // A hand-edited LevelNumber at the int limit still shows the next number, not a wrapped one.
    settings.journeyLevel = std::numeric_limits<int>::max();
    bar->configureBasedOnCurrentSettings();
    // The maximum int plus one is 2147483648, which does not fit in an int, so the title must
    // compute it in a wider type.
    EXPECT_EQ (bar->titleLabel.getText(), "LEVEL 2147483648");

    // A negative level returns the bar to free play: the settings heading comes back, the menus
    // show and enable, and the captions hide.
    settings.journeyLevel = -1;
    bar->configureBasedOnCurrentSettings();
    EXPECT_EQ (bar->titleLabel.getText(), "GAME SETTINGS: ");
    for (auto* menu : bar->menus())
        EXPECT_TRUE (menu->isVisible() && menu->isEnabled());
    EXPECT_FALSE (bar->sourceCaption.isVisible());
}

TEST_F (SettingsBarTest, MenusDrawAsPillsWithPlaceholders)
{
    build();
    pumpMessages();
    bar->configureBasedOnCurrentSettings();
    // Gain id 15 is selected quietly, so the picture shows one chosen item next to the
    // placeholders of the other menus.
    bar->gainMenu.setSelectedId (15, juce::dontSendNotification);
    ComponentTest::Backdrop backdrop;
    backdrop.setBounds (0, 0, 620, 70);
    bar->setTopLeftPosition (0, 0);
    backdrop.addAndMakeVisible (*bar);
    const auto image = ComponentTest::render (backdrop, "settings-bar-free-play");
    // The outline's top edge is yellow, its bottom edge pale cyan.
    const auto top = image.getPixelAt (170 + 70, 10);
    const auto bottom = image.getPixelAt (170 + 70, 10 + 39);
    EXPECT_GT (top.getRed(), 200);
    EXPECT_GT (bottom.getBlue(), 150);
    EXPECT_GT (top.getRed(), bottom.getRed());
    EXPECT_EQ (bar->titleLabel.getText(), "GAME SETTINGS: ");
    EXPECT_FALSE (bar->frequencyCaption.isVisible());
}

TEST_F (SettingsBarTest, SourceMenuEndsWithOpenAudioFileAndTheRecentFiles)
{
    build();
    pumpMessages();
    // The recent files appear in the order given, each shown by its file name only.
    const juce::Array<juce::File> recent { juce::File ("/music/new.flac"), juce::File ("/music/old.wav") };
    bar->setRecentFiles (recent);
    juce::Array<juce::File> chosen;
    bar->onOpenAudioFile = [this] { events.push_back ("open"); };
    // This callback receives the chosen juce::File; the open-file callback takes no argument.
    bar->onRecentFileChosen = [&] (const juce::File& f) { chosen.add (f); events.push_back ("recent"); };

    EXPECT_EQ (bar->sourceMenu.getNumItems(), 69); // 66 sources, "Open audio file…", two recent files
    EXPECT_EQ (sourceItemPath (GameSettingsView::openFileMenuId), juce::String::fromUTF8 ("Open audio file\xe2\x80\xa6"));
    // Recent-file items take consecutive ids starting at firstRecentFileMenuId, in the array's
    // order.
    EXPECT_EQ (sourceItemPath (GameSettingsView::firstRecentFileMenuId), "new.flac");
    EXPECT_EQ (sourceItemPath (GameSettingsView::firstRecentFileMenuId + 1), "old.wav");
    // The sources keep their ids.
    EXPECT_EQ (sourceItemPath (61), "voice/Small Diaphragm Condenser - Neumann KM184");

    struct Row
    {
        int id;
        std::vector<juce::String> events;
    };
    // The open item and a recent file each fire their own callback first and then "settings"; an
    // id one past the last recent file fires only "settings".
    for (const auto& row : { Row { GameSettingsView::openFileMenuId, { "open", "settings" } },
                             Row { GameSettingsView::firstRecentFileMenuId + 1, { "recent", "settings" } },
                             Row { GameSettingsView::firstRecentFileMenuId + 2, { "settings" } } })
    {
        SCOPED_TRACE (row.id);
        events.clear();
        bar->sourceMenu.setSelectedId (row.id, juce::sendNotificationSync);
        EXPECT_EQ (events, row.events);
    }
    // Only the second recent file reached the callback, so the id offset picks the matching array
    // entry.
    EXPECT_EQ (chosen, juce::Array<juce::File> { juce::File ("/music/old.wav") });
    EXPECT_EQ (settings.soundSource.load(), SoundSource::PassThrough); // the game screen's handlers choose
}
