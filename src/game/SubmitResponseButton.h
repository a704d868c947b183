#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_animation/juce_animation.h>

#include <functional>
#include <optional>
#include "ui/Palette.h"

/** The wide pill under the response sliders: submits, flashes the verdict, then asks for the next question. */
class SubmitResponseButton : public juce::TextButton
{
public:
    explicit SubmitResponseButton (const juce::String& buttonText);

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Sets both the drawn text and the button's own text. */
    void setTexts (const juce::String& newText);

    /** Shows "CORRECT!" or "X INCORRECT! X" on the verdict colour and starts its fade to white. */
    void showVerdict (bool correct);

    /** Asked when a verdict fade ends: "NEXT QUESTION" is written only while this returns true
        (or when it is not set). The response panel answers whether it waits for that press. */
    std::function<bool()> waitsForNextQuestion;

    static constexpr const char* submitText = "SUBMIT RESPONSE";
    static constexpr const char* nextQuestionText = "NEXT QUESTION";
    static constexpr const char* correctText = "CORRECT!";
    static constexpr const char* incorrectText = "X INCORRECT! X";
    static constexpr double fadeMilliseconds = 500.0;

    juce::Font font;
    juce::String text;
    juce::Colour normalColour { Gui::Palette::white };
    juce::Colour incorrectColour { Gui::Palette::incorrectPink };
    juce::Colour correctColour { Gui::Palette::correctAmber };
    juce::Colour currentColour { normalColour };
    // Updated from the display's refresh only while a fade runs: at rest the button costs nothing.
    juce::AnimatorUpdater animatorUpdater;
    std::optional<juce::VBlankAttachment> frameAttachment;
    juce::Animator incorrectAnimator;
    juce::Animator correctAnimator;

    /** One refresh of the display while attached: advances the fades, and lets go of the
        refresh (after this call) once none runs. */
    void frame (double timestampSeconds);

    /** Whether a fade is running (and the button follows the display's refresh). */
    bool isFading() const noexcept { return correctFadeRunning || incorrectFadeRunning; }

private:
    enum class Verdict { none, correct, incorrect };

    juce::Animator buildFade (Verdict verdict);
    void fadeTo (Verdict verdict, float progress);
    void fadeFinished (Verdict verdict);

    bool correctFadeRunning = false;
    bool incorrectFadeRunning = false;

    // The verdict whose fade started last; a fade left over from an earlier verdict must not
    // recolour or relabel the button.
    Verdict activeVerdict = Verdict::none;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SubmitResponseButton)
};
