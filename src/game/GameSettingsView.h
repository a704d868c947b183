#pragma once

#include "core/GameSettings.h"
#include "game/SettingsMenu.h"
#include "game/SmartToggle.h"
#include "ui/ComboBoxLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include "ui/Palette.h"

/** The settings bar: four menus in free play, the level's fixed settings during a journey level. */
class GameSettingsView : public juce::Component, public juce::ComboBox::Listener
{
public:
    explicit GameSettingsView (GameSettings* gameSettings);
    ~GameSettingsView() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Shows the free-play menus or, while a journey level runs, the level's captions. */
    void configureBasedOnCurrentSettings();

    void comboBoxChanged (juce::ComboBox*) override;

    /** The four menus, in the bar's order. */
    std::array<juce::ComboBox*, 4> menus() noexcept { return { &frequencyMenu, &gainMenu, &qMenu, &sourceMenu }; }

    static constexpr juce::uint32 titleColour = Gui::Palette::accentYellow;
    static constexpr juce::uint32 captionColour = Gui::Palette::textTeal;

    /** The source menu's last items: "Open audio file…" and the recent files, newest first. */
    void setRecentFiles (const juce::Array<juce::File>& files);
    static constexpr int openFileMenuId = 100;
    static constexpr int firstRecentFileMenuId = 101;

    std::function<void (SoundSource)> onSoundSourceChanged;
    /** "Open audio file…" was chosen. */
    std::function<void()> onOpenAudioFile;
    /** A recent file was chosen. */
    std::function<void (const juce::File&)> onRecentFileChosen;
    ComboBoxLookAndFeel comboBoxLookAndFeel;
    std::function<void()> onSettingsChanged;
    juce::Label titleLabel { {}, "GAME SETTINGS: " };
    juce::Label frequencyCaption { {}, "FREQUENCY: " };
    juce::Label gainCaption { {}, "GAIN: " };
    juce::Label qCaption { {}, "Q: " };
    juce::Label sourceCaption { {}, "SOURCE: " };
    SettingsMenu frequencyMenu { "frequencies" };
    SettingsMenu gainMenu { "gain" };
    SettingsMenu qMenu { "Q" };
    SettingsMenu sourceMenu { "SOURCE" };
    GameSettings* settings;

    /** SMART free play, under the title where the bar has room; shown in free play only. It
        writes smartPractice and then calls onSmartPracticeChanged with the new state. */
    SmartToggle smartToggle;
    std::function<void (bool)> onSmartPracticeChanged;

private:
    std::array<juce::Label*, 4> captions() noexcept { return { &frequencyCaption, &gainCaption, &qCaption, &sourceCaption }; }
    void fillSourceMenu();
    juce::Array<juce::File> recentFiles;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GameSettingsView)
};
