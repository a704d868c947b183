#include "journey/JourneyPage.h"

#include "store/XmlPersistenceInterface.h"
#include "ui/FontManager.h"
#include "ui/Palette.h"

namespace
{
constexpr int buttonPitch = 200;
constexpr int viewOffset = 400; // keeps the two levels before the current one in view
} // namespace

JourneyPage::JourneyPage()
    : Overlay (Layer::page)
{
    persistence = &XmlPersistenceInterface::getInstance();

    // Read once for the label and once for the buttons, so each reflects the file on its own.
    currentLevel = persistence->getCurrentLevel();
    levelLabel.setText ("LEVEL " + juce::String (static_cast<juce::int64> (currentLevel) + 1), juce::dontSendNotification);

    for (auto [label, colour] : { std::pair { &journeyLabel, Gui::Palette::accentYellow },
                                  std::pair { &levelLabel, Gui::Palette::textTeal } })
    {
        label->setFont (Gui::pixelFont (17.0f));
        label->setColour (juce::Label::textColourId, juce::Colour (colour));
        addAndMakeVisible (*label);
    }

    // A missing or unreadable file gives no levels: an empty map, nothing to start.
    levels = persistence->getLevels();

    for (size_t i = 0; i < levels.size(); ++i)
    {
        auto& button = *levelButtons.emplace_back (std::make_unique<LevelButton> (levels[i]));
        content.addAndMakeVisible (button);
        button.onClick = [this, i] { levelClicked (i); };
    }

    // The last level leads nowhere.
    if (! levelButtons.empty())
        levelButtons.back()->arrow.setVisible (false);

    lockedMessage.setFont (Gui::pixelFont (14.0f));
    lockedMessage.setColour (juce::Label::textColourId, juce::Colour (Gui::Palette::accentYellow));
    lockedMessage.setMinimumHorizontalScale (0.8f);
    addAndMakeVisible (lockedMessage);

    viewport.setViewedComponent (&content, false);
    const auto thumb = juce::Colour (Gui::Palette::green);
    viewport.getHorizontalScrollBar().setColour (juce::ScrollBar::thumbColourId, thumb);
    viewport.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, thumb);
    addAndMakeVisible (viewport);

    addAndMakeVisible (backButton);
    backButton.onClick = [this] { backClicked(); };
}

JourneyPage::~JourneyPage()
{
    // The viewport only shows the content; detach it before either goes.
    viewport.setViewedComponent (nullptr, false);
}

void JourneyPage::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (Gui::Palette::background));
    g.setColour (juce::Colour (Gui::Palette::textTeal));
    g.drawLine (0.0f, 196.0f, static_cast<float> (getWidth()), 196.0f, 4.0f);
}

void JourneyPage::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    backButton.setBounds (100, 130, 160, 35);
    journeyLabel.setBounds (300, 130, 160, 35);
    levelLabel.setBounds (420, 130, 190, 35);
    lockedMessage.setBounds (620, 130, juce::jmax (0, w - 640), 35);
    viewport.setBounds (0, 140, w, h - 200);
    content.setBounds (0, 200, 9 * w, h - 230);

    for (size_t i = 0; i < levelButtons.size(); ++i)
        levelButtons[i]->setBounds (50 + buttonPitch * static_cast<int> (i), 140, 190, 260);

    viewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
    viewport.setScrollBarsShown (false, true);
    // 64-bit: a hand-edited LevelNumber may be as large as an int holds; the viewport clamps.
    const auto position = static_cast<juce::int64> (buttonPitch) * currentLevel - viewOffset;
    viewport.setViewPosition (static_cast<int> (juce::jlimit<juce::int64> (0, 9 * w, position)), 0);
}

void JourneyPage::levelClicked (size_t index)
{
    if (index >= levelButtons.size())
        return;

    // The file as it is now, not as it was when the page opened: a level gone or locked since
    // then does nothing.
    // A negative number (a hand-edited file) would read as free play (-1) once running.
    const auto level = persistence->getLevel (levelButtons[index]->levelNumber);
    if (level.has_value() && ! level->isUnlocked)
        lockedMessage.setText (lockedText (level->levelNumber), juce::dontSendNotification);
    if (! level.has_value() || ! level->isUnlocked || level->levelNumber < 0)
        return;

    if (onLevelChosen != nullptr)
        onLevelChosen (*level);

    close();
}

juce::String JourneyPage::lockedText (int levelNumber)
{
    // A branch level opens from another level than the one before it: name no number.
    return "LEVEL " + juce::String (static_cast<juce::int64> (levelNumber) + 1) + " IS LOCKED: PASS THE LEVEL BEFORE IT";
}

void JourneyPage::backClicked()
{
    if (onBack != nullptr)
        onBack();

    close();
}

bool JourneyPage::scrollSideways (int direction)
{
    viewport.setViewPosition (viewport.getViewPositionX() + direction * scrollStep, viewport.getViewPositionY());
    return true;
}
