/*
 * Shows the current scale as a percentage. A click opens an asynchronous menu of the UiScale
 * steps. The chosen step goes to onScaleChosen, not to setScale, so the owner decides whether to
 * apply the step and call setScale back. The constructor's setScale (1.0f) makes the label valid
 * from the start.
 */
#include "ui/ZoomButton.h"

#include "ui/FontManager.h"
#include "ui/Palette.h"
#include "core/UiScale.h"

ZoomButton::ZoomButton()
    : juce::Button ("zoom")
{
    setTooltip ("Window size (Ctrl + plus, Ctrl + minus, Ctrl + 0)");
    setWantsKeyboardFocus (false);
    setScale (1.0f);
}

void ZoomButton::setScale (float newScale)
{
    // Out-of-range values are clamped before they are stored and shown, so getScale() always
    // returns a clamped value.
    scale = UiScale::clamp (newScale);
    setButtonText (UiScale::percentText (scale));
    repaint();
}

juce::PopupMenu ZoomButton::createMenu() const
{
    juce::PopupMenu menu;
    for (size_t i = 0; i < UiScale::steps.size(); ++i)
    {
        const auto step = UiScale::steps[i];
        // The tick uses a 0.001 tolerance instead of exact float equality with the listed step.
        menu.addItem ((int) i + 1, UiScale::percentText (step), true, std::abs (step - scale) < 0.001f);
    }
    return menu;
}

void ZoomButton::clicked()
{
    createMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                                [safe = juce::Component::SafePointer<ZoomButton> (this)] (int result)
                                {
                                    // Result 0 (menu dismissed) and any id outside 1..steps.size()
                                    // are ignored. The SafePointer drops the choice if the button
                                    // was deleted while the menu was open. An id i maps back to
                                    // steps[i - 1].
                                    if (safe == nullptr || result < 1 || result > (int) UiScale::steps.size())
                                        return;
                                    if (safe->onScaleChosen != nullptr)
                                        safe->onScaleChosen (UiScale::steps[(size_t) result - 1]);
                                });
}

void ZoomButton::paintButton (juce::Graphics& g, bool isHighlighted, bool)
{
    const auto area = getLocalBounds().toFloat().reduced (1.0f);
    g.setColour (juce::Colour (Gui::Palette::textTeal).withAlpha (isHighlighted ? 1.0f : 0.6f));
    g.drawRoundedRectangle (area, area.getHeight() * 0.5f, 1.0f);
    g.setFont (Gui::pixelFont (12.0f));
    g.drawText (getButtonText(), getLocalBounds(), juce::Justification::centred, false);
}
