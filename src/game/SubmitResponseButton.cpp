/*
 * A submit button that flashes its verdict. showVerdict sets the verdict's text and colour, starts
 * that verdict's animator and attaches a per-frame callback that drives both animators. Each fade
 * blends the colour back to normal and then relabels the button for the next question; once no
 * fade is left, the frame callback is detached.
 */
#include "game/SubmitResponseButton.h"

#include "ui/FontManager.h"

SubmitResponseButton::SubmitResponseButton (const juce::String& buttonText)
    : juce::TextButton (buttonText),
      font (Gui::pixelFont()),
      text (buttonText),
      incorrectAnimator (buildFade (Verdict::incorrect)),
      correctAnimator (buildFade (Verdict::correct))
{
    animatorUpdater.addAnimator (incorrectAnimator);
    animatorUpdater.addAnimator (correctAnimator);
}

juce::Animator SubmitResponseButton::buildFade (Verdict verdict)
{
    // The start callback records which verdict owns the button. Progress and completion callbacks
    // from the other verdict are then ignored, so a newer verdict cuts an older fade short.
    return juce::ValueAnimatorBuilder {}
        .withEasing (juce::Easings::createEaseInOut())
        .withDurationMs (fadeMilliseconds)
        .withOnStartReturningValueChangedCallback ([this, verdict]
        {
            activeVerdict = verdict;
            return [this, verdict] (float value) { fadeTo (verdict, value); };
        })
        .withOnCompleteCallback ([this, verdict]
        {
            (verdict == Verdict::correct ? correctFadeRunning : incorrectFadeRunning) = false;
            fadeFinished (verdict);
        })
        .build();
}

void SubmitResponseButton::fadeTo (Verdict verdict, float progress)
{
    if (verdict != activeVerdict)
        return;
    const auto& from = verdict == Verdict::correct ? correctColour : incorrectColour;
    // Progress runs from 0 to 1 along the ease-in-out curve: at 0.5 the colour is halfway between
    // the verdict colour and the normal one.
    currentColour = from.interpolatedWith (normalColour, progress);
    repaint();
}

void SubmitResponseButton::fadeFinished (Verdict verdict)
{
    if (verdict != activeVerdict)
        return;
    activeVerdict = Verdict::none;
    // A press during the fade has already asked for the next question and shows "SUBMIT RESPONSE":
    // relabelling now would contradict what the next press does.
    if (waitsForNextQuestion == nullptr || waitsForNextQuestion())
        setTexts (nextQuestionText);
    repaint();
}

void SubmitResponseButton::setTexts (const juce::String& newText)
{
    text = newText;
    setButtonText (newText);
    repaint();
}

void SubmitResponseButton::showVerdict (bool correct)
{
    setTexts (correct ? correctText : incorrectText);
    // The full verdict colour is set at once, so it shows before the first frame arrives.
    currentColour = correct ? correctColour : incorrectColour;
    (correct ? correctAnimator : incorrectAnimator).start();
    (correct ? correctFadeRunning : incorrectFadeRunning) = true;
    // The frame callback is attached only once; a verdict given during a fade reuses it.
    if (! frameAttachment.has_value())
        frameAttachment.emplace (this, [this] (double timestampSeconds) { frame (timestampSeconds); });
    repaint();
}

void SubmitResponseButton::frame (double timestampSeconds)
{
    // The animators count in milliseconds, while frame timestamps come in seconds.
    animatorUpdater.update (timestampSeconds * 1000.0);
    if (isFading())
        return;

    // Detached after this refresh's callback has returned, unless a new fade has started meanwhile.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<SubmitResponseButton> (this)]
    {
        if (safe != nullptr && ! safe->isFading())
            safe->frameAttachment.reset();
    });
}

void SubmitResponseButton::resized()
{
}

void SubmitResponseButton::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    g.setColour (currentColour);
    // A radius of half the height draws a pill.
    g.fillRoundedRectangle (area, area.getHeight() * 0.5f);

    g.setColour (juce::Colours::black);
    g.setFont (font.withHeight (12.0f));
    g.drawText (text, getLocalBounds(), juce::Justification::centred, true);
}
