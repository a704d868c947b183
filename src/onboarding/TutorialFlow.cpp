/*
 * Drives the first-run tour one step at a time. stepFor turns a step number and the screen size
 * into the window left undimmed, the text box's bounds and the texts. displayElementsForPhase
 * applies that step to the children; past the last step it reports the skip choice once and
 * closes. NEXT advances phase, END TOUR jumps it to numSteps, and resized replays the current step
 * so the layout follows the screen size. paint dims everything except highlightArea.
 */
#include "onboarding/TutorialFlow.h"

#include "BinaryData.h"
#include "ui/FontManager.h"
#include "ui/Palette.h"

namespace
{
// One tour step: the area left undimmed, the text box's bounds, and the title and body as stored.
struct Step
{
    juce::Rectangle<int> uncovered; // empty: nothing uncovered
    juce::Rectangle<int> box;
    const char* title;
    const char* body;
};

// The texts are stored as written (their missing apostrophes and trailing spaces included)
// and shown in upper case.
Step stepFor (int step, int w, int h)
{
    // Half the screen each way, centred: on a 1000 by 800 screen, x 250, y 200, 500 by 400.
    const juce::Rectangle<int> centre (w / 4, h / 4, w / 2, h / 2);
    const juce::Rectangle<int> right (600, 200, 400, 400);

    switch (step)
    {
        case 0:
            return { {}, centre, "",
                     "The goal of this plugin is to train your ears to hear frequencies, which will vastly improve your ability to "
                     "mix, sound design and produce music. The basic system is this - whatever sound is coming out of the Bandwright "
                     "is passed through a mystery EQ, which boosts or cuts a certain frequency by a certain amount. Its your job to "
                     "guess which frequency was boosted, and by how much. " };
        case 1:
            return { { 220, 190, 250, 200 }, right, "Playback modes ",
                     "Here is where you change what you are hearing.\n"
                     " Bypass means there is no EQ being applied to the sound source\n"
                     "Question is the mystery EQ boost that you are trying to identify\n"
                     " Response is whatever EQ you have specified in the response section" };
        case 2:
            // Step 2's window follows the bottom edge: on an 800-pixel-high screen it spans y 510
            // to 700.
            return { { 200, h - 290, 600, 190 }, { 200, 100, 400, 300 }, "Your Response",
                     "These are the EQ settings that you pick. This boost or cut will be applied while listening to the Response "
                     "playback mode. Dial your EQ parameters to match the EQ you hear applied to the question mode." };
        case 3:
            // Steps 3 and 6 measure their windows from the right edge: on a 1200-wide screen they
            // start at x 810 and x 1010.
            return { { w - 390, 100, 170, 40 }, centre, "Journey Screen ",
                     "This is the Journey screen, which gives you a path to follow to level up your skills. Challenge yourself and "
                     "build your skills by taking on new versions of the game. " };
        case 4:
            return { { 50, 90, 600, 70 }, centre, "Game Settings",
                     "If you dont want to do the pre-determined journey you can always set your own level of difficulty by using "
                     "these settings. " };
        case 5:
            return { { 420, 190, 170, 200 }, right, "Gain",
                     "This knob will change how loud the sound coming through the Bandwright is" };
        case 6:
            return { { w - 190, 100, 170, 40 }, centre, "My profile",
                     "Here you can see the progress youve made measured in time, accuracy, journey level, and other interesting "
                     "insights into your journey to mastering EQ" };
        case 7:
            return { { w - 400, 200, 180, 180 }, { 100, 200, 400, 400 }, "Daily Training",
                     "Learning happens best with consistency. Think about Bandwright like going to the gym, a consistent schedule "
                     "will build the muscles that will set you up for success in all aspects of your musical life. What is your "
                     "desired daily goal for ear training? This will set the default timer for your sessions " };
        // Step 8, the last one shown, lands here: the closing page, with an empty window so
        // nothing is undimmed.
        default:
            return { {}, centre, "Have Fun!",
                     "If you get stuck use the journey screen. The strength of this plugin is to train on the music you make! So "
                     "while youre working on a mix try using the Bandwright in the following ways \n"
                     "\n"
                     "- On the master bus \n"
                     "- On a single instrument in solo \n"
                     "- On a single instrument not in solo \n"
                     "\n"
                     "If you spend time understanding what each frequency band of your recordings sounds like, you will understand "
                     "much better how to mix and produce your music. " };
    }
}

// The tour's own label style: pixel font at the given height, teal, centred.
void styleLabel (juce::Label& label, float height)
{
    label.setFont (Gui::pixelFont (height));
    label.setColour (juce::Label::textColourId, juce::Colour (Gui::Palette::textTeal));
    label.setJustificationType (juce::Justification::centred);
}
} // namespace

TutorialFlow::TutorialFlow (GameSettings* gameSettings)
    : settings (gameSettings)
{
    logoImage.setPicture ("welcome_banner_png");
    styleLabel (titleLabel, 18.0f);
    styleLabel (bodyLabel, 14.0f);
    styleLabel (stepCounter, 14.0f);
    // Replaces the centred justification that styleLabel just set.
    stepCounter.setJustificationType (juce::Justification::centredRight);

    skipToggle.setColour (juce::ToggleButton::textColourId, juce::Colour (Gui::Palette::textTeal));
    skipToggle.setColour (juce::ToggleButton::tickColourId, juce::Colour (Gui::Palette::white));
    skipToggle.setColour (juce::ToggleButton::tickDisabledColourId, juce::Colour (Gui::Palette::white));

    addAndMakeVisible (textBox);
    addAndMakeVisible (logoImage);
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (bodyLabel);
    addAndMakeVisible (nextButton);
    addAndMakeVisible (endButton);
    addAndMakeVisible (stepCounter);
    addAndMakeVisible (skipToggle);

    nextButton.onClick = [this] { nextPressed(); };
    endButton.onClick = [this] { finish(); };
}

juce::String TutorialFlow::stepCounterText (int step)
{
    // Steps count from zero, so step 2 reads "3 / 9".
    return juce::String (step + 1) + " / " + juce::String (numSteps);
}

void TutorialFlow::finish()
{
    // Setting phase to numSteps reuses the end branch of displayElementsForPhase, so ending early
    // reports and closes exactly as the last NEXT does.
    phase = numSteps;
    displayElementsForPhase (phase);
}

void TutorialFlow::paint (juce::Graphics& g)
{
    // Excluding highlightArea from the clip leaves that rectangle undimmed. An empty rectangle
    // excludes nothing, so the whole screen is dimmed.
    g.excludeClipRegion (highlightArea);
    g.fillAll (juce::Colour (Gui::Palette::overlay));
}

void TutorialFlow::resized()
{
    displayElementsForPhase (phase);
}

void TutorialFlow::displayElementsForPhase (int step)
{
    if (step >= numSteps)
    {
        // finished makes the report happen once. A later resize or press that reaches this branch
        // again only closes.
        if (! finished)
        {
            finished = true;
            if (onFinished != nullptr)
                onFinished (skipToggle.getToggleState());
        }
        close();
    }
    else if (step >= 0)
    {
        const auto s = stepFor (step, getWidth(), getHeight());
        // Step 0 keeps highlightArea as it was, which starts empty. Every later step overwrites
        // it, and the last step's empty window clears it.
        if (step > 0)
            highlightArea = s.uncovered;
        textBox.setBounds (s.box);

        // The banner is placed only in step 0 and hidden from step 1 on; nothing here makes it
        // visible again.
        if (step == 0)
            logoImage.setBounds (s.box.getX(), s.box.getY() + 10, s.box.getWidth(), s.box.getHeight() / 4);
        else if (step == 1)
            logoImage.setVisible (false);

        // The toggle gets bounds only on the last step. Until then it keeps a component's initial
        // empty bounds, so it cannot be seen.
        if (step == numSteps - 1)
            skipToggle.setBounds (s.box.getX() + 100, s.box.getBottom() - 80, 140, 40);

        // END TOUR is hidden on the last step, where NEXT itself ends the tour.
        endButton.setVisible (step < numSteps - 1);
        stepCounter.setText (stepCounterText (step), juce::dontSendNotification);
        // The stored texts are converted to upper case only when shown.
        titleLabel.setText (juce::String (s.title).toUpperCase(), juce::dontSendNotification);
        bodyLabel.setText (juce::String (s.body).toUpperCase(), juce::dontSendNotification);
    }

    // Runs after every branch, so the buttons and labels always follow the text box's current
    // bounds.
    layOutTextBoxContents();
}

void TutorialFlow::layOutTextBoxContents()
{
    const auto box = textBox.getBounds();
    // The buttons sit 70 pixels above the box's bottom. The body fills the space between them and
    // the 60-pixel title: 70 from the top, 130 shorter than the box.
    nextButton.setBounds (box.getRight() - 180, box.getBottom() - 70, 150, 50);
    endButton.setBounds (box.getX() + 30, box.getBottom() - 70, 150, 50);
    stepCounter.setBounds (box.getRight() - 90, box.getY() + 8, 70, 24);
    titleLabel.setBounds (box.getX(), box.getY(), box.getWidth(), 60);
    bodyLabel.setBounds (box.getX() + 10, box.getY() + 70, box.getWidth() - 20, box.getHeight() - 130);
}

void TutorialFlow::nextPressed()
{
    // NEXT on step 8 takes phase to 9, which reaches the end branch.
    ++phase;
    displayElementsForPhase (phase);
    // Repaints so paint cuts the new step's window out of the dimming.
    repaint();
}
