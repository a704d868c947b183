#include "game/SettingsMenu.h"

void SettingsMenu::showPopup()
{
    selectCurrentItemQuietly();
    juce::ComboBox::showPopup();
}

void SettingsMenu::selectCurrentItemQuietly()
{
    // Quietly, so that opening a menu restarts nothing.
    if (currentItemId != nullptr)
        if (const auto id = currentItemId(); id != 0 && id != getSelectedId())
            setSelectedId (id, juce::dontSendNotification);
}
