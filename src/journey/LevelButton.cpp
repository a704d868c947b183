/*
 * Draws one level on the level map as a button. The constructor copies the level's state and turns
 * its sound source, gain setting and frequency level into display text. It adds child pictures for
 * the lock state, a mastery star, a forward arrow and, when the level unlocks an extra one, a
 * diagonal branch arrow. paintOverChildren then draws the best-score badge, the level number, a
 * passed line and the three settings lines over those pictures. mouseUp keeps a drag that scrolls
 * the map from counting as a click.
 */
#include "journey/LevelButton.h"

#include "BinaryData.h"
#include "ui/FontManager.h"
#include "ui/Palette.h"

#include <array>
#include <utility>

LevelButton::LevelButton (const LevelAttributes& level)
    : font (Gui::pixelFont()),
      unlocked (level.isUnlocked),
      completed (level.isCompleted),
      mastered (level.isMastered),
      sourceLabelText (sourceText (level.soundSource)),
      gainLabelText (gainText (static_cast<int> (level.gainSetting))),
      frequencyLabelText (frequencyText (level.freqLevel)),
      bestScore (level.bestScore),
      levelNumber (level.levelNumber)
{
    // The button's own text stays empty; everything it shows is drawn or pictured.
    setButtonText ({});

    // Only one of the two lock pictures is ever set up, chosen once here from the copied state.
    if (unlocked)
    {
        addPicture (unlockedPicture, "level_open_png", true);
        unlockedImage = unlockedPicture.getImage();
    }
    else
    {
        addPicture (lockedPicture, "level_locked_png", true);
        lockedImage = lockedPicture.getImage();
    }

    // The star keeps its own clicks: pressing the mark does not start the level.
    if (mastered)
    {
        addPicture (star, "star_png", false);
        starImage = star.getImage();
    }

    addPicture (arrow, "arrow_png", true);
    arrowImage = arrow.getImage();

    if (level.extraLevelUnlock > 0)
    {
        addPicture (branchArrow, "arrow_diagonal_png", true);
        branchArrowImage = branchArrow.getImage();
    }
}

void LevelButton::addPicture (Gui::Picture& picture, const char* resourceName, bool passesClicksOn)
{
    picture.setPicture (resourceName);
    addAndMakeVisible (picture);
    // A picture that passes clicks on lets a press anywhere on it reach the button.
    if (passesClicksOn)
        picture.setInterceptsMouseClicks (false, false);
}

void LevelButton::mouseUp (const juce::MouseEvent& e)
{
    // The map scrolls by dragging anywhere, buttons included, and the viewport does not cancel
    // the press it started on: without this, a drag ending on the same button starts its level.
    if (e.mouseWasDraggedSinceMouseDown())
        setState (buttonNormal);

    // The reset must come before the base call, which clicks only when the button is still down at
    // release.
    juce::TextButton::mouseUp (e);
}

juce::String LevelButton::sourceText (SoundSource source)
{
    // The source is checked before its row is looked up; an invalid source, or a row without map
    // text, shows Unknown.
    const auto valid = GameVocabulary::isValidSoundSource (static_cast<int> (source));
    const auto* text = valid ? GameVocabulary::soundSourceRow (source).mapText : nullptr;
    return text != nullptr ? text : "Unknown";
}

juce::String LevelButton::gainText (int gainSetting)
{
    static const std::array<const char*, 18> texts {
        "12db Boost", "12db Cut", "12db Boost & Cut",
        "9db Boost", "9db Cut", "9db Boost & Cut",
        "6db Boost", "6db Cut", "6db Boost & Cut",
        "3db Boost", "3db Cut", "3db Boost & Cut",
        "12 or 6db Boost", "12 or 6db Cut", "12 or 6db Boost & Cut",
        "6 or 3db Boost", "6 or 3db Cut", "6 or 3db Boost & Cut"
    };

    // Settings outside 0 to 17 show Unknown; 14, for instance, reads "12 or 6db Boost & Cut".
    if (gainSetting < 0 || gainSetting >= static_cast<int> (texts.size()))
        return "Unknown";

    return texts[static_cast<size_t> (gainSetting)];
}

juce::String LevelButton::frequencyText (int freqLevel)
{
    // Only frequency levels 0 to 2 have text; any other shows Unknown.
    switch (freqLevel)
    {
        case 0:  return "3 frequencies";
        case 1:  return "9 frequencies";
        case 2:  return "25 frequencies";
        default: return "Unknown";
    }
}

void LevelButton::paint (juce::Graphics&)
{
    // No background of its own: the pictures and the badge are the button.
}

void LevelButton::paintOverChildren (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();

    // The badge scales with the button in whole pixels: on a 190 by 260 button it is 145 wide and
    // 260 / 6 = 43 tall, with corners of 260 / 12 = 21.
    const juce::Rectangle<float> badge (15.0f, 40.0f, static_cast<float> (w - 45), static_cast<float> (h / 6));
    const auto corner = static_cast<float> (h / 12);

    g.setColour (juce::Colour (Gui::Palette::background));
    // The fill hides the pictures under the badge before its outline and score are drawn.
    g.fillRoundedRectangle (badge, corner);

    // The gradient's end point swaps height and width on purpose: it runs down the badge.
    g.setGradientFill (juce::ColourGradient (juce::Colour (Gui::Palette::outlineYellow), 20.0f, 40.0f,
                                             juce::Colour (Gui::Palette::paleCyan),
                                             static_cast<float> (h) * 0.125f, static_cast<float> (w - 40), false));
    g.drawRoundedRectangle (badge, corner, 2.0f);

    g.setFont (font.withHeight (20.0f));
    g.setColour (juce::Colour (Gui::Palette::green));
    g.drawText (juce::String (bestScore) + "%", badge, juce::Justification::centred, true);

    g.setColour (juce::Colour (Gui::Palette::textTeal));
    // Widened to 64 bits so the largest int level number still prints one higher.
    g.drawText (juce::String (static_cast<juce::int64> (levelNumber) + 1), juce::Rectangle<int> (10, 0, w - 40, 20), juce::Justification::centred, true);

    // A passed level says so between its number and its badge.
    if (completed)
    {
        g.setColour (juce::Colour (Gui::Palette::green));
        g.setFont (font.withHeight (12.0f));
        g.drawText (passedText, juce::Rectangle<int> (10, 21, w - 40, 17), juce::Justification::centred, true);
    }

    g.setFont (font.withHeight (14.0f));
    // The three settings lines sit 20 pixels apart from 70 pixels above the bottom, each centred
    // in a 40-pixel-high box.
    g.drawText (sourceLabelText, juce::Rectangle<int> (10, h - 70, w - 40, 40), juce::Justification::centred, true);
    g.setColour (juce::Colour (Gui::Palette::accentYellow));
    g.drawText (gainLabelText, juce::Rectangle<int> (10, h - 50, w - 40, 40), juce::Justification::centred, true);
    g.drawText (frequencyLabelText, juce::Rectangle<int> (10, h - 30, w - 40, 40), juce::Justification::centred, true);
}

void LevelButton::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    // Both lock pictures share one spot, since only one of them was set up.
    lockedPicture.setBounds (26, 60, w - 60, 2 * h / 3 - 40);
    unlockedPicture.setBounds (26, 60, w - 60, 2 * h / 3 - 40);
    star.setBounds (5, 5, 20, 20);
    arrow.setBounds (w - 25, h / 2 - 20, 25, 25);
    branchArrow.setBounds (w - 40, 10, 25, 25);
}
