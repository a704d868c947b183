#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A settings bar menu that opens with its current item ticked, even while it shows its
    placeholder after a return to free play. */
class SettingsMenu : public juce::ComboBox
{
public:
    using juce::ComboBox::ComboBox;

    void showPopup() override;

    /** Selects what is set, without a notification: JUCE's menu ticks the selected item. */
    void selectCurrentItemQuietly();

    /** The item id of what is set now, or 0 for none. */
    std::function<int()> currentItemId;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsMenu)
};
