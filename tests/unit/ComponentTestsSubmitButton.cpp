/*
 * Tests SubmitResponseButton's verdict display. It starts white with its submit label, then on a
 * verdict it shows amber or pink text and fades to white over 500 ms. At the end of the fade it
 * relabels to "NEXT QUESTION", unless the label was changed during the fade or a newer verdict
 * took over. The tests step the animators by hand with chosen timestamps and call frame directly,
 * so nothing waits for the display's refresh. The last test checks that frameAttachment exists
 * only while a fade runs, running the message loop between frames before each check.
 */
#include "ComponentTestHelpers.h"

#include "game/SubmitResponseButton.h"

#include <gtest/gtest.h>
#include "ui/Palette.h"

namespace
{
// The expected colours: white at rest, amber for a correct verdict, pink for an incorrect one.
const juce::Colour white { Gui::Palette::white };
const juce::Colour amber { Gui::Palette::correctAmber };
const juce::Colour pink { Gui::Palette::incorrectPink };

/** Drives an animator with chosen timestamps instead of the display's refresh. */
void runAnimator (const juce::Animator& animator, double fromMs, double toMs)
{
    // The first update fixes the fade's start and the second advances it by toMs - fromMs. For
    // example, 100 then 700 is 600 ms, past the 500 ms duration.
    animator.update (fromMs);
    animator.update (toMs);
}

juce::Colour centreColour (SubmitResponseButton& button)
{
    const auto image = button.createComponentSnapshot (button.getLocalBounds());
    // Reads a pixel from the painted snapshot, inside the button's fill. For the 40-pixel-high
    // button used here that is (24, 37).
    return image.getPixelAt (4 + button.getHeight() / 2, button.getHeight() - 3);
}
} // namespace

TEST (SubmitButton, StartsWhiteReadyToSubmit)
{
    // The bounds only give the button a size; this test renders nothing.
    SubmitResponseButton button ("SUBMIT RESPONSE");
    button.setBounds (10, 140, 460, 40);
    EXPECT_EQ (button.text, "SUBMIT RESPONSE");
    EXPECT_EQ (button.getButtonText(), "SUBMIT RESPONSE");
    EXPECT_EQ (button.currentColour, white);
    EXPECT_EQ (button.correctColour, amber);
    EXPECT_EQ (button.incorrectColour, pink);
    EXPECT_DOUBLE_EQ (button.correctAnimator.getDurationMs(), 500.0);
    EXPECT_DOUBLE_EQ (button.incorrectAnimator.getDurationMs(), 500.0);
}

// Each verdict: its text on its colour, a fade to white over 500 ms, then "NEXT QUESTION".
TEST (SubmitButton, VerdictFadesToWhiteThenAsksForTheNextQuestion)
{
    struct Case { bool correct; const char* text; juce::Colour colour; const char* review; };
    for (const auto& c : { Case { true, "CORRECT!", amber, "submit-button-correct" },
                           Case { false, "X INCORRECT! X", pink, "submit-button-incorrect" } })
    {
        SCOPED_TRACE (c.text);
        ComponentTest::Backdrop backdrop;
        backdrop.setBounds (0, 0, 480, 60);
        SubmitResponseButton button ("SUBMIT RESPONSE");
        button.setBounds (10, 10, 460, 40);
        backdrop.addAndMakeVisible (button);
        // Each verdict has its own animator, so the test drives the one that showVerdict started.
        auto& animator = c.correct ? button.correctAnimator : button.incorrectAnimator;

        button.showVerdict (c.correct);
        EXPECT_EQ (button.text, c.text);
        EXPECT_EQ (button.getButtonText(), c.text);
        EXPECT_EQ (button.currentColour, c.colour);
        ComponentTest::render (backdrop, c.review);

        // The first update only fixes the fade's start at 1000 ms, so the colour is still the
        // verdict's. 1250 is then 250 ms in, half of the 500 ms.
        animator.update (1000.0);
        EXPECT_EQ (button.currentColour, c.colour);
        animator.update (1250.0);
        // Halfway through an ease-in-out the colour is halfway to white.
        const auto halfway = c.colour.interpolatedWith (white, 0.5f);
        EXPECT_NEAR (button.currentColour.getFloatRed(), halfway.getFloatRed(), 0.02f);
        EXPECT_NEAR (button.currentColour.getFloatBlue(), halfway.getFloatBlue(), 0.02f);
        EXPECT_EQ (button.text, c.text);

        // 1500 is 500 ms after the start, the whole duration, so the animator completes and the
        // button relabels.
        animator.update (1500.0);
        EXPECT_TRUE (animator.isComplete());
        EXPECT_EQ (button.currentColour, white);
        EXPECT_EQ (button.text, "NEXT QUESTION");
        EXPECT_EQ (button.getButtonText(), "NEXT QUESTION");
        // Checks the pixels actually painted as well as the currentColour field.
        EXPECT_EQ (centreColour (button), white);
    }
}

TEST (SubmitButton, FadeEndsWithoutRelabellingOnceTheNextQuestionWasAskedFor)
{
    SubmitResponseButton button ("SUBMIT RESPONSE");
    button.setBounds (0, 0, 460, 40);
    bool waiting = true;
    // The test controls what waitsForNextQuestion answers. Setting it false stands for the press
    // that has already asked for the next question.
    button.waitsForNextQuestion = [&waiting] { return waiting; };

    button.showVerdict (true);
    button.correctAnimator.update (0.0);
    // Pressed during the fade: the panel asked for the next question and shows the submit text.
    waiting = false;
    button.setTexts ("SUBMIT RESPONSE");
    // From 100 to 700 is 600 ms, so the fade finishes. The label set by setTexts stays and only
    // the colour returns to white.
    runAnimator (button.correctAnimator, 100.0, 700.0);
    EXPECT_EQ (button.text, "SUBMIT RESPONSE");
    EXPECT_EQ (button.getButtonText(), "SUBMIT RESPONSE");
    EXPECT_EQ (button.currentColour, white);
}

TEST (SubmitButton, AnOlderFadeDoesNotOverrideANewerVerdict)
{
    SubmitResponseButton button ("SUBMIT RESPONSE");
    button.setBounds (0, 0, 460, 40);
    button.showVerdict (true);
    button.correctAnimator.update (0.0);
    // The correct fade is 200 ms in when the second verdict arrives.
    button.correctAnimator.update (200.0);

    button.showVerdict (false);
    // The incorrect fade starts at 210 ms. The correct one then ends at 600 ms, yet the label and
    // colour stay the incorrect verdict's.
    button.incorrectAnimator.update (210.0);
    // The first fade finishes while the second verdict is still showing.
    button.correctAnimator.update (600.0);
    EXPECT_EQ (button.text, "X INCORRECT! X");
    EXPECT_EQ (button.currentColour, pink);

    // 800 is 590 ms after 210, past 500, so the newer fade ends and relabels.
    button.incorrectAnimator.update (800.0);
    EXPECT_EQ (button.text, "NEXT QUESTION");
    EXPECT_EQ (button.currentColour, white);
}

// At rest the button costs nothing: it follows the display's refresh only while a verdict fades.
TEST (SubmitButton, FollowsTheDisplayRefreshOnlyWhileAFadeRuns)
{
    SubmitResponseButton button ("SUBMIT RESPONSE");
    button.setBounds (10, 10, 460, 40);
    // Before any verdict there is no frame attachment.
    EXPECT_FALSE (button.frameAttachment.has_value());

    double seconds = 100.0;
    for (const bool correct : { true, false })
    {
        button.showVerdict (correct);
        EXPECT_TRUE (button.frameAttachment.has_value());
        // frame takes seconds. The first call anchors the fade, 0.25 s later is halfway, and 0.6 s
        // later is past the 500 ms end.
        button.frame (seconds);
        button.frame (seconds + 0.25);
        ComponentTest::pumpMessages();
        EXPECT_TRUE (button.frameAttachment.has_value()) << "still fading";
        button.frame (seconds + 0.6);
        EXPECT_EQ (button.currentColour, white);
        EXPECT_EQ (button.text, "NEXT QUESTION");
        ComponentTest::pumpMessages();
        EXPECT_FALSE (button.frameAttachment.has_value());
        // Each round starts 10 s later, clear of the previous fade's times.
        seconds += 10.0;
    }

    // A verdict given during the last frame of a fade keeps the refresh for its own fade.
    button.showVerdict (true);
    button.frame (seconds);
    button.frame (seconds + 0.6);
    // The verdict comes right after the fade's final frame and before the message loop runs. The
    // attachment must survive for the new fade.
    button.showVerdict (false);
    ComponentTest::pumpMessages();
    EXPECT_TRUE (button.frameAttachment.has_value());
}
