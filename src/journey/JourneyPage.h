#pragma once

#include "journey/LevelButton.h"
#include "store/LevelAttributes.h"
#include "ui/PageChangeButton.h"

#include "ui/Overlay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class XmlPersistenceInterface;

/** The level map: a drag-scrollable row of level buttons read from the levels file, scrolled
    to the highest unlocked level, and a "< BACK" button.

    The page closes after calling onLevelChosen or onBack; its host releases it once the click
    has returned.
*/
class JourneyPage : public Overlay
{
public:
    JourneyPage();
    ~JourneyPage() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The click on the button at this index: reads the level from the file again and starts
        it when it is still there and unlocked. */
    void levelClicked (size_t index);
    /** "< BACK". */
    void backClicked();

    /** Left and Right move the map by one level. */
    static constexpr int scrollStep = 200;
    juce::Button* buttonForEscape() override { return &backButton; }
    bool scrollSideways (int direction) override;

    PageChangeButton backButton { "< BACK" };
    std::vector<LevelAttributes> levels;
    std::vector<std::unique_ptr<LevelButton>> levelButtons;
    int currentLevel = 0;
    std::function<void (LevelAttributes)> onLevelChosen;
    std::function<void()> onBack;
    juce::Label journeyLabel { {}, "JOURNEY >" };
    juce::Label levelLabel;
    /** Says what unlocks a locked level after a click on it. */
    juce::Label lockedMessage;
    static juce::String lockedText (int levelNumber);
    juce::Component content;
    juce::Viewport viewport;
    XmlPersistenceInterface* persistence = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JourneyPage)
};
