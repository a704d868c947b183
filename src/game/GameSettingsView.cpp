#include "game/GameSettingsView.h"

#include "ui/FontManager.h"

namespace
{
const juce::String unknownCaption { "Unknown" };

// The microphone texts as the source menu lists them under each instrument.
const juce::StringArray condenserMics { "Large Diaphragm Condenser - Gefell UMT 70s", "Dynamic - SM57",
                                        "Dynamic - SM7B", "Small Diaphragm Condenser - Neumann KM184" };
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

    smartToggle.setToggleState (settings->smartPractice, juce::dontSendNotification);
    smartToggle.setVisible (settings->journeyLevel < 0);
    addChildComponent (smartToggle);
    smartToggle.onClick = [this]
    {
        settings->idleTicks = 0;
        settings->smartPractice = smartToggle.getToggleState();
        if (onSmartPracticeChanged != nullptr)
            onSmartPracticeChanged (settings->smartPractice);
    };
}

GameSettingsView::~GameSettingsView()
{
    for (auto* menu : menus())
    {
        menu->removeListener (this);
        menu->setLookAndFeel (nullptr);
    }
}

void GameSettingsView::fillSourceMenu()
{
    sourceMenu.addItem ("pass-through", 1);
    sourceMenu.addItem ("white noise", 2);

    auto* root = sourceMenu.getRootMenu();
    int nextId = 3;
    auto group = [&nextId] (const juce::StringArray& texts)
    {
        juce::PopupMenu menu;
        for (const auto& text : texts)
            menu.addItem (nextId++, text);
        return menu;
    };

    const juce::StringArray guitarMics { "Large Diaphragm - Soyuz FET", "Dynamic - SM57", "Dynamic - SM7B",
                                         "Dynamic - Sennheiser MD421" };
    const juce::StringArray arpeggioMics { "Soyuz FET Large Diaphragm", "Dynamic - SM57", "Dynamic - SM7B",
                                           "Dynamic - Sennheiser MD421" };
    auto bassMics = condenserMics;
    bassMics.add ("DI");

    juce::PopupMenu guitar;
    guitar.addSubMenu ("Fingerpick", group (guitarMics));
    guitar.addSubMenu ("Strum", group (guitarMics));
    guitar.addSubMenu ("Arpeggio", group (arpeggioMics));
    root->addSubMenu ("acoustic guitar", guitar);

    juce::PopupMenu drums;
    drums.addSubMenu ("Basic", group (condenserMics));
    drums.addSubMenu ("Cymbal Heavy", group (condenserMics));
    drums.addSubMenu ("Tom Heavy", group (condenserMics));
    drums.addSubMenu ("Cowbell-Centric", group (condenserMics));
    root->addSubMenu ("drums", drums);

    juce::PopupMenu bass;
    bass.addSubMenu ("Plucked", group (bassMics));
    bass.addSubMenu ("Picked", group (bassMics));
    bass.addSubMenu ("Slapped", group (bassMics));
    root->addSubMenu ("bass", bass);

    juce::PopupMenu cello;
    cello.addSubMenu ("Legato", group (condenserMics));
    cello.addSubMenu ("Staccato", group (condenserMics));
    cello.addSubMenu ("Chords", group (condenserMics));
    root->addSubMenu ("cello", cello);

    root->addSubMenu ("voice", group (condenserMics));
    jassert (nextId == 62);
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
    frequencyCaption.setBounds (frequencyMenu.getBounds());
    gainCaption.setBounds (gainMenu.getBounds());
    qCaption.setBounds (qMenu.getBounds());
    sourceCaption.setBounds (sourceMenu.getBounds());
    // Below the title, in the bar's free strip above the playback panel.
    smartToggle.setBounds (20, 50, 76, 18);
}

void GameSettingsView::comboBoxChanged (juce::ComboBox* box)
{
    settings->idleTicks = 0;
    const auto id = box->getSelectedId();

    if (box == &frequencyMenu)
    {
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
        if (const auto source = GameVocabulary::soundSourceForMenuId (id))
            if (onSoundSourceChanged != nullptr)
                onSoundSourceChanged (*source);
    }

    if (onSettingsChanged != nullptr)
        onSettingsChanged();
}

void GameSettingsView::configureBasedOnCurrentSettings()
{
    const auto inJourney = settings->journeyLevel >= 0;

    if (inJourney)
    {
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
        titleLabel.setText ("LEVEL " + juce::String (settings->journeyLevel + 1), juce::dontSendNotification);
    }
    else
    {
        titleLabel.setText ("GAME SETTINGS: ", juce::dontSendNotification);
    }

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
