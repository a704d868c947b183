/*
 * Builds the settings bar and keeps it in step with the shared GameSettings. In free play four
 * menus write the chosen frequency level, gain, Q and source into the settings; during a journey
 * level, captions show those values instead. Item ids are a setting's index plus one, so id 0
 * always means nothing is selected. comboBoxChanged maps ids back to settings, and
 * configureBasedOnCurrentSettings swaps menus for captions. Source picks, file opening and the
 * SMART switch go out through std::function callbacks, each checked for null before it is called.
 */
#include "game/GameSettingsView.h"

#include "ui/FontManager.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
const juce::String unknownCaption { "Unknown" };
} // namespace

GameSettingsView::GameSettingsView (GameSettings* gameSettings)
    : settings (gameSettings)
{
    addAndMakeVisible (titleLabel);
    titleLabel.setFont (Gui::pixelFont (15.0f));
    titleLabel.setColour (juce::Label::textColourId, juce::Colour (titleColour));
    for (auto* caption : captions())
    {
        addAndMakeVisible (*caption);
        caption->setFont (Gui::pixelFont (12.0f));
        caption->setColour (juce::Label::textColourId, juce::Colour (captionColour));
    }

    // One placeholder per menu, in the order menus() returns them, so index i pairs each text with
    // its menu.
    const std::array<const char*, 4> placeholders { "FREQUENCIES", "GAIN", "Q", "SOURCE" };
    for (size_t i = 0; i < placeholders.size(); ++i)
    {
        auto& menu = *menus()[i];
        addAndMakeVisible (menu);
        menu.setTextWhenNothingSelected (placeholders[i]);
        menu.setLookAndFeel (&comboBoxLookAndFeel);
        menu.setEditableText (false);
        menu.setJustificationType (juce::Justification::centred);
        if (&menu == &frequencyMenu)
            menu.setColour (juce::ComboBox::textColourId, juce::Colour (captionColour));
        else
            // Runs before the items exist, so it selects nothing; its deferred notification is what
            // first brings the bar into its free-play form once the owner has wired it.
            menu.setSelectedId (1, juce::sendNotificationAsync);
        menu.addListener (this);

        // Frequency level 0 gets id 1, level 1 gets id 2, and so on; gain and Q use the same
        // offset, leaving id 0 for no selection.
        if (&menu == &frequencyMenu)
            for (int level = 0; level < GameVocabulary::numFrequencyLevels; ++level)
                menu.addItem (GameVocabulary::frequencyLevelMenuText (level), level + 1);
        else if (&menu == &gainMenu)
            for (int g = 0; g < GameVocabulary::numGainSettings; ++g)
                menu.addItem (GameVocabulary::gainSettingMenuText (static_cast<GainSetting> (g)), g + 1);
        else if (&menu == &qMenu)
            for (int q = 0; q < GameVocabulary::numQSettings; ++q)
                menu.addItem (GameVocabulary::qSettingMenuText (static_cast<QSetting> (q)), q + 1);
        else
            fillSourceMenu();
    }

    frequencyMenu.currentItemId = [this] { return settings->frequencyLevel + 1; };
    gainMenu.currentItemId = [this] { return static_cast<int> (settings->gainSetting) + 1; };
    qMenu.currentItemId = [this] { return static_cast<int> (settings->qSetting) + 1; };
    // A source with no menu id gives 0, which SettingsMenu takes as nothing to tick.
    sourceMenu.currentItemId = [this] { return GameVocabulary::soundSourceMenuId (settings->soundSource.load()).value_or (0); };

    smartToggle.setToggleState (settings->smartPractice, juce::dontSendNotification);
    // Shown only in free play, as in configureBasedOnCurrentSettings; addChildComponent keeps that
    // visibility.
    smartToggle.setVisible (settings->journeyLevel < 0);
    addChildComponent (smartToggle);
    // The setting is written before the callback runs, so the callback sees the new value.
    smartToggle.onClick = [this]
    {
        settings->smartPractice = smartToggle.getToggleState();
        if (onSmartPracticeChanged != nullptr)
            onSmartPracticeChanged (settings->smartPractice);
    };
}

GameSettingsView::~GameSettingsView()
{
    // Each menu drops its listener and look-and-feel before the bar's members are destroyed.
    for (auto* menu : menus())
    {
        menu->removeListener (this);
        menu->setLookAndFeel (nullptr);
    }
}

// Adds the source tree and file items to whatever the root already holds, so a refill must clear
// the menu first, as setRecentFiles does.
void GameSettingsView::fillSourceMenu()
{
    // Groups and sub-groups appear in the order of their first item's id.
    struct SubGroup
    {
        const char* name;
        juce::PopupMenu menu;
    };
    struct Group
    {
        const char* name;
        std::vector<SubGroup> subGroups;
    };
    std::vector<Group> groups;
    auto* root = sourceMenu.getRootMenu();

    // Rows with menu id 0 stay out of the menu; the rest are sorted by id so that grouping can
    // work in one pass.
    std::vector<SoundSourceRow> items;
    for (const auto& row : GameVocabulary::soundSourceRows())
        if (row.menuId != 0)
            items.push_back (row);
    std::sort (items.begin(), items.end(), [] (const auto& a, const auto& b) { return a.menuId < b.menuId; });

    // Names match by pointer or by text, and two null names match, so rows without a sub-group
    // share one.
    const auto same = [] (const char* a, const char* b) { return a == b || (a != nullptr && b != nullptr && std::strcmp (a, b) == 0); };

    for (const auto& row : items)
    {
        // Ungrouped rows go straight on the root; submenus are only added after this loop, so
        // these rows sit above every group.
        if (row.menuGroup == nullptr)
        {
            root->addItem (row.menuId, row.microphone);
            continue;
        }
        // A group or sub-group starts whenever its name differs from the previous row's: rows in
        // groups voice, voice, drums give two groups.
        if (groups.empty() || ! same (groups.back().name, row.menuGroup))
            groups.push_back ({ row.menuGroup, {} });
        auto& subGroups = groups.back().subGroups;
        if (subGroups.empty() || ! same (subGroups.back().name, row.menuSubGroup))
            subGroups.push_back ({ row.menuSubGroup, {} });
        subGroups.back().menu.addItem (row.menuId, row.microphone);
    }

    for (auto& group : groups)
    {
        // A group without sub-groups (voice) lists its microphones directly.
        if (group.subGroups.size() == 1 && group.subGroups.front().name == nullptr)
        {
            root->addSubMenu (group.name, group.subGroups.front().menu);
            continue;
        }
        // Otherwise each sub-group becomes its own submenu inside the group's submenu.
        juce::PopupMenu menu;
        for (auto& sub : group.subGroups)
            menu.addSubMenu (sub.name, sub.menu);
        root->addSubMenu (group.name, menu);
    }

    // File items come last: id 100 opens a file and recent file i takes id 101 + i, so the second
    // recent file is 102.
    root->addSeparator();
    root->addItem (openFileMenuId, juce::String::fromUTF8 ("Open audio file\xe2\x80\xa6"));
    for (int i = 0; i < recentFiles.size(); ++i)
        root->addItem (firstRecentFileMenuId + i, recentFiles[i].getFileName());
}

void GameSettingsView::setRecentFiles (const juce::Array<juce::File>& files)
{
    recentFiles = files;
    // Cleared without a notification, so the rebuild fires no comboBoxChanged.
    sourceMenu.clear (juce::dontSendNotification);
    fillSourceMenu();
}

void GameSettingsView::paint (juce::Graphics&)
{
}

void GameSettingsView::resized()
{
    titleLabel.setBounds (20, 10, 160, 40);
    frequencyMenu.setBounds (170, 10, 140, 40);
    gainMenu.setBounds (320, 10, 90, 40);
    qMenu.setBounds (415, 10, 90, 40);
    sourceMenu.setBounds (510, 10, 100, 40);
    // Each caption shares its menu's bounds, since only one of the pair is visible at a time.
    frequencyCaption.setBounds (frequencyMenu.getBounds());
    gainCaption.setBounds (gainMenu.getBounds());
    qCaption.setBounds (qMenu.getBounds());
    sourceCaption.setBounds (sourceMenu.getBounds());
    // Below the title, in the bar's free strip above the playback panel.
    smartToggle.setBounds (20, 50, 76, 18);
}

void GameSettingsView::comboBoxChanged (juce::ComboBox* box)
{
    // 0 when nothing is selected; no range below accepts it, so no setting changes.
    const auto id = box->getSelectedId();

    if (box == &frequencyMenu)
    {
        // Ids outside 1 to the count are ignored; a valid id minus one is the level.
        if (id >= 1 && id <= GameVocabulary::numFrequencyLevels)
            settings->frequencyLevel = id - 1;
    }
    else if (box == &gainMenu)
    {
        if (id >= 1 && id <= GameVocabulary::numGainSettings)
            settings->gainSetting = static_cast<GainSetting> (id - 1);
    }
    else if (box == &qMenu)
    {
        if (id >= 1 && id <= GameVocabulary::numQSettings)
            settings->qSetting = static_cast<QSetting> (id - 1);
    }
    else if (box == &sourceMenu)
    {
        // Source ids are tried as sound sources first, then as the file item, then as recent
        // files; recent id 103 passes recentFiles[2].
        if (const auto source = GameVocabulary::soundSourceForMenuId (id))
        {
            if (onSoundSourceChanged != nullptr)
                onSoundSourceChanged (*source);
        }
        else if (id == openFileMenuId)
        {
            if (onOpenAudioFile != nullptr)
                onOpenAudioFile();
        }
        else if (id >= firstRecentFileMenuId && id < firstRecentFileMenuId + recentFiles.size())
        {
            if (onRecentFileChosen != nullptr)
                onRecentFileChosen (recentFiles[id - firstRecentFileMenuId]);
        }
    }

    // Runs after any menu change, whether or not a setting was written.
    if (onSettingsChanged != nullptr)
        onSettingsChanged();
}

void GameSettingsView::configureBasedOnCurrentSettings()
{
    const auto inJourney = settings->journeyLevel >= 0;

    if (inJourney)
    {
        // Read as integers so that out-of-range values fall back to the unknown caption instead of
        // being looked up.
        const auto gain = static_cast<int> (settings->gainSetting);
        const auto q = static_cast<int> (settings->qSetting);
        const auto level = settings->frequencyLevel;
        const auto source = static_cast<SoundSource> (settings->soundSource.load());
        const auto sourceText = GameVocabulary::soundSourceCaption (source);

        gainCaption.setText (gain >= 0 && gain < GameVocabulary::numGainSettings
                                 ? juce::String (GameVocabulary::gainSettingCaption (settings->gainSetting)) : unknownCaption,
                             juce::dontSendNotification);
        qCaption.setText (q >= 0 && q < GameVocabulary::numQSettings
                              ? juce::String (GameVocabulary::qSettingCaption (settings->qSetting)) : unknownCaption,
                          juce::dontSendNotification);
        frequencyCaption.setText (level >= 0 && level < GameVocabulary::numFrequencyLevels
                                      ? juce::String (GameVocabulary::frequencyLevelCaption (level)) : unknownCaption,
                                  juce::dontSendNotification);
        sourceCaption.setText (sourceText != nullptr ? juce::String (sourceText) : unknownCaption, juce::dontSendNotification);
        // Widened before adding one so the sum cannot overflow: journeyLevel 0 shows "LEVEL 1".
        titleLabel.setText ("LEVEL " + juce::String (static_cast<juce::int64> (settings->journeyLevel) + 1), juce::dontSendNotification);
    }
    else
    {
        titleLabel.setText ("GAME SETTINGS: ", juce::dontSendNotification);
    }

    // Menus show only in free play and captions only during a level; hidden menus are also
    // disabled.
    for (auto* menu : menus())
    {
        menu->setEnabled (! inJourney);
        menu->setVisible (! inJourney);
    }
    for (auto* caption : captions())
        caption->setVisible (inJourney);

    // A level draws its questions as the journey specifies them: SMART is free play's alone.
    smartToggle.setToggleState (settings->smartPractice, juce::dontSendNotification);
    smartToggle.setVisible (! inJourney);
}
