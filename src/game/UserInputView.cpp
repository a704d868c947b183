/*
 * Builds the response panel the player dials an answer on and keeps it in step with GameSettings.
 * configureBasedOnCurrentSettings shapes the frequency, gain and Q sliders and rebuilds their
 * number labels from the settings. Every slider move writes the matching response value back into
 * the settings before onResponseChanged fires. A submit press reports through onSubmit and flips
 * submitState, so presses alternate between answering and asking for the next question.
 * markCorrectAnswer and showVerdictLine decorate the board between the two, and zeroComponent
 * clears it again.
 */
#include "game/UserInputView.h"

#include "ui/FontManager.h"

namespace
{
// The size of the largest frequency list; at this count the number labels crowd together, so only
// the dialled one is shown.
constexpr int manyFrequencies = 25;
}

UserInputView::UserInputView (GameSettings* gameSettings)
    : settings (gameSettings)
{
    // The sliders have no look-and-feel of their own, so they draw with this member one, set on
    // their parent.
    setLookAndFeel (&inputSliderLookAndFeel);

    for (auto* slider : { &qSlider, &gainSlider })
    {
        slider->setSliderStyle (juce::Slider::LinearVertical);
        slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider->addListener (this);
        addAndMakeVisible (*slider);
    }

    for (auto* label : { &qLabel, &gainLabel })
    {
        label->setFont (labelFont());
        label->setColour (juce::Label::textColourId, juce::Colour (captionColour));
        addAndMakeVisible (*label);
    }

    // A press during the verdict fade already asked for the next question: the fade must then
    // leave "SUBMIT RESPONSE" standing.
    submitButton.waitsForNextQuestion = [this] { return ! submitState; };
    submitButton.addListener (this);
    addAndMakeVisible (submitButton);

    verdictLine.setFont (Gui::pixelFont (18.0f));
    verdictLine.setJustificationType (juce::Justification::centred);
    verdictLine.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (verdictLine);

    frequencySlider.setSliderStyle (juce::Slider::LinearHorizontal);
    frequencySlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    frequencySlider.addListener (this);
    addAndMakeVisible (frequencySlider);

    // Builds the ranges and labels now, so the panel is usable before any settings change.
    configureBasedOnCurrentSettings();
}

UserInputView::~UserInputView()
{
    submitButton.removeListener (this);
    for (auto* slider : { &qSlider, &gainSlider, &frequencySlider })
        slider->removeListener (this);
    // Clears the pointer while the member look-and-feel it points at still exists; members are
    // destroyed only after this body.
    setLookAndFeel (nullptr);
}

juce::Font UserInputView::labelFont() const
{
    return Gui::pixelFont (labelFontHeight);
}

const std::vector<int>& UserInputView::currentFrequencies() const
{
    // Clamps the stored level into the list range, so a level of 5 with three lists reads the
    // third list.
    const auto level = juce::jlimit (0, static_cast<int> (settings->frequencyLists.size()) - 1, settings->frequencyLevel);
    return settings->frequencyLists[static_cast<size_t> (level)];
}

int UserInputView::frequencyIndex() const
{
    const auto last = static_cast<int> (currentFrequencies().size()) - 1;
    // Clamping also covers the one-frequency case, where the slider runs 0 to 1 but only index 0
    // exists.
    return juce::jlimit (0, juce::jmax (0, last), static_cast<int> (frequencySlider.getValue()));
}

void UserInputView::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (markerColour));
    if (frequencyMarkerShown)
        g.drawRoundedRectangle (frequencyMarker, 15.0f, 3.0f);
    if (gainMarkerShown)
        g.drawRoundedRectangle (gainMarker, 15.0f, 3.0f);
    g.setColour (juce::Colour (wrongColour));
    if (pickMarkerShown)
        g.drawRoundedRectangle (pickMarker, 15.0f, 3.0f);
}

void UserInputView::resized()
{
    const auto h = getHeight();
    // Positions are fixed pixels measured up from the bottom edge, so only the height moves the
    // controls.
    qSlider.setBounds (500, h - 140, 50, 100);
    qLabel.setBounds (510, h - 40, 100, 50);
    gainSlider.setBounds (550, h - 180, 50, 160);
    gainLabel.setBounds (560, h - 40, 100, 50);
    submitButton.setBounds (10, h - 50, 460, 40);
    frequencySlider.setBounds (10, h - 130, 460, 60);
    verdictLine.setBounds (10, h - 180, 460, 40);
    // The number labels hang off the sliders, so they follow them.
    placeLabels();
}

void UserInputView::placeLabels()
{
    const auto count = frequencyLabels.size();
    // Spreads the frequency labels over the slider less a 25-pixel margin, in whole-pixel steps: a
    // 460-pixel slider and 9 labels give (460 - 25) / 8 = 54 pixels apart. A single label stays at
    // the slider's left edge.
    const auto step = count > 1 ? (frequencySlider.getWidth() - 25) / (count - 1) : 0;
    for (int i = 0; i < count; ++i)
        frequencyLabels[i]->setBounds (frequencySlider.getX() + i * step, frequencySlider.getY() + 50, 50, 10);

    const auto positions = gainLabels.size();
    // Gain labels climb from the bottom, as a vertical slider's lowest value sits at the bottom: 5
    // positions on the 160-pixel slider give (160 - 20) / 4 = 35, putting label 0 at 150 and label
    // 4 at 10 pixels below its top.
    const auto gainStep = positions > 1 ? (gainSlider.getHeight() - 20) / (positions - 1) : 0;
    for (int i = 0; i < positions; ++i)
        gainLabels[i]->setBounds (gainSlider.getX() + 30, gainSlider.getY() + gainSlider.getHeight() - 10 - i * gainStep, 50, 10);
}

void UserInputView::configureBasedOnCurrentSettings()
{
    const auto gain = settings->gainSetting;
    // Each gain setting picks how many positions the gain slider has and starts it on the middle
    // one, or the lowest for two positions; fixed-gain settings hide it. Notifications are
    // asynchronous, so sliderValueChanged writes the response values only on a later message-loop
    // pass.
    switch (gain)
    {
        case G12dbBoostCut: case G9dbBoostCut: case G6dbBoostCut: case G3dbBoostCut:
            gainPositions = 3;
            gainSlider.setRange (0.0, 2.0, 1.0);
            gainSlider.setValue (1.0, juce::sendNotificationAsync);
            gainSliderShown = true;
            break;
        case G12or6dbBoost: case G12or6dbCut: case G6or3dbBoost: case G6or3dbCut:
            gainPositions = 2;
            gainSlider.setRange (0.0, 1.0, 1.0);
            gainSlider.setValue (0.0, juce::sendNotificationAsync);
            gainSliderShown = true;
            break;
        case G12or6dbBoostCut: case G6or3dbBoostCut:
            gainPositions = 5;
            gainSlider.setRange (0.0, 4.0, 1.0);
            gainSlider.setValue (2.0, juce::sendNotificationAsync);
            gainSliderShown = true;
            break;
        case G12dbBoost: case G12dbCut: case G9dbBoost: case G9dbCut:
        case G6dbBoost: case G6dbCut: case G3dbBoost: case G3dbCut:
        default:
            gainSliderShown = false;
            break;
    }
    gainSlider.setEnabled (gainSliderShown);
    gainSlider.setVisible (gainSliderShown);
    gainLabel.setVisible (gainSliderShown);

    qSliderShown = settings->qSetting == QuizOneTwo;
    // The Q slider is reset even when hidden; its handler ignores it unless the setting is
    // QuizOneTwo.
    qSlider.setRange (0.0, 1.0, 1.0);
    qSlider.setValue (0.0, juce::sendNotificationAsync);
    qSlider.setEnabled (qSliderShown);
    qSlider.setVisible (qSliderShown);
    qLabel.setVisible (qSliderShown);

    // With no gain slider the response takes the question's gain at once instead of waiting for
    // the asynchronous slider callback.
    if (! gainSliderShown)
        settings->responseGain = settings->questionGain;

    if (settings->qSetting == Always1)
        settings->responseQ = 1;
    else if (settings->qSetting == Always2)
        settings->responseQ = 2;

    const auto& frequencies = currentFrequencies();
    const auto count = static_cast<int> (frequencies.size());
    // One position per frequency: 9 frequencies give 0 to 8. jmax keeps the range from collapsing
    // to 0..0 when there is a single frequency.
    frequencySlider.setRange (0.0, static_cast<double> (juce::jmax (1, count - 1)), 1.0);

    // Clearing deletes the old labels, which takes them off the panel. New ones are made in list
    // order, which markCorrectAnswer relies on to find a frequency's label by its index.
    frequencyLabels.clear();
    for (const auto frequency : frequencies)
    {
        auto* label = frequencyLabels.add (new juce::Label ({}, juce::String (frequency)));
        showWholeDigits (*label);
        label->setColour (juce::Label::textColourId, juce::Colour (numberColour));
        addAndMakeVisible (label);
    }

    gainLabels.clear();
    if (gainSliderShown)
    {
        for (const auto positionGain : GameVocabulary::responseGainPositions (gain))
        {
            // Gain labels show the position gains rounded to whole decibels, in the order of the
            // slider's positions.
            auto* label = gainLabels.add (new juce::Label ({}, juce::String (juce::roundToInt (positionGain))));
            showWholeDigits (*label);
            label->setColour (juce::Label::textColourId, juce::Colour (numberColour));
            addAndMakeVisible (label);
        }
    }
    placeLabels();

    zeroComponent();

    // Runs after zeroComponent, so the one label left visible is the first, at slider position 0.
    if (count == manyFrequencies)
        showOnlyDialledFrequencyLabel();
}

void UserInputView::zeroComponent()
{
    // The value changes at once, so later getValue reads see it; only the listeners are told
    // later.
    frequencySlider.setValue (0.0, juce::sendNotificationAsync);
    // Back to the start positions configureBasedOnCurrentSettings chose for 2, 3 and 5 positions;
    // any other count leaves the gain slider where it is.
    switch (gainPositions)
    {
        case 2: gainSlider.setValue (0.0, juce::sendNotificationAsync); break;
        case 3: gainSlider.setValue (1.0, juce::sendNotificationAsync); break;
        case 5: gainSlider.setValue (2.0, juce::sendNotificationAsync); break;
        default: break;
    }
    // Q starts on the upper position, which sliderValueChanged turns into a response Q of 2 under
    // QuizOneTwo.
    qSlider.setValue (1.0, juce::sendNotificationAsync);

    frequencyMarkerShown = false;
    gainMarkerShown = false;
    pickMarkerShown = false;
    verdictLine.setText ({}, juce::dontSendNotification);
    // Undoes the marker colour markCorrectAnswer gives the right frequency's label.
    for (auto* label : frequencyLabels)
        label->setColour (juce::Label::textColourId, juce::Colour (numberColour));

    // A cleared board holds a fresh question: the next press must answer it, not skip it.
    submitState = true;
    submitButton.setTexts (SubmitResponseButton::submitText);
    repaint();
}

void UserInputView::showOnlyDialledFrequencyLabel()
{
    // With 25 labels (460 - 25) / 24 = 18 pixels apart but 50 pixels wide they overlap, so only
    // the label at the slider's position stays visible.
    const auto dialled = frequencyIndex();
    for (int i = 0; i < frequencyLabels.size(); ++i)
        frequencyLabels[i]->setVisible (i == dialled);
    // The digits overflow their 10-pixel boxes, so clear the panel, not only the boxes.
    repaint();
}

void UserInputView::showWholeDigits (juce::Label& label) const
{
    // The number labels are 10 pixels high but their font is 15: draw the digits whole and
    // centred on the box (where the answer markers expect them) instead of cutting them off.
    label.setFont (labelFont());
    label.setBorderSize ({});
    label.setPaintingIsUnclipped (true);
}

void UserInputView::showVerdictLine (const juce::String& text, bool correct)
{
    verdictLine.setColour (juce::Label::textColourId, juce::Colour (correct ? rightColour : wrongColour));
    verdictLine.setText (text, juce::dontSendNotification);
}

namespace
{
/** A ring around a number label's digits, which are drawn 15 pixels high over a 10-pixel box,
    with a clear gap all round. */
juce::Rectangle<float> ringAround (const juce::Label& label, int characters)
{
    // The ring begins 8 pixels left of and above the label box and allows 12 pixels per character:
    // "8000" on a label at (100, 300) spans 92 to 148 across and 292 to 318 down.
    return { static_cast<float> (label.getX() - 8), static_cast<float> (label.getY() - 8),
             static_cast<float> (12 * characters + 8), 26.0f };
}
} // namespace

void UserInputView::markCorrectAnswer (int correctFrequency, float correctGain)
{
    // Every label with the right frequency's text turns the marker colour.
    const auto frequencyText = juce::String (correctFrequency);
    for (auto* label : frequencyLabels)
        if (label->getText() == frequencyText)
            label->setColour (juce::Label::textColourId, juce::Colour (markerColour));

    // The player's pick is ringed in the wrong colour only when it differs from the right answer
    // and its label is visible; with 25 frequencies that is the dialled label.
    const auto pickText = juce::String (settings->responseFrequency);
    pickMarkerShown = false;
    if (pickText != frequencyText)
    {
        for (auto* label : frequencyLabels)
        {
            if (label->getText() == pickText && label->isVisible())
            {
                pickMarker = ringAround (*label, pickText.length());
                pickMarkerShown = true;
            }
        }
    }

    const auto& frequencies = currentFrequencies();
    // Labels were built in list order, so the frequency's list index is its label's index. A
    // frequency missing from the current list gets no ring, and a found label is shown even if the
    // 25-frequency mode hid it.
    const auto found = std::find (frequencies.begin(), frequencies.end(), correctFrequency);
    const auto index = static_cast<int> (std::distance (frequencies.begin(), found));
    if (auto* label = found != frequencies.end() ? frequencyLabels[index] : nullptr)
    {
        label->setVisible (true);
        frequencyMarker = ringAround (*label, frequencyText.length());
        frequencyMarkerShown = true;
    }

    if (gainSliderShown)
    {
        // The cast truncates toward zero, so -5.7 becomes -5, and is compared with the labels'
        // rounded whole numbers. Only the first matching label is ringed, at a fixed 46-pixel
        // width.
        const auto wanted = static_cast<int> (correctGain);
        for (auto* label : gainLabels)
        {
            if (label->getText().getIntValue() != wanted)
                continue;
            label->setVisible (true);
            gainMarker = ringAround (*label, label->getText().length()).withWidth (46.0f);
            gainMarkerShown = true;
            break;
        }
    }
    repaint();
}

void UserInputView::sliderValueChanged (juce::Slider* slider)
{
    if (slider == &frequencySlider)
    {
        const auto& frequencies = currentFrequencies();
        // frequencyIndex clamps the slider position, so the lookup stays within the list.
        settings->responseFrequency = frequencies[static_cast<size_t> (frequencyIndex())];
        if (static_cast<int> (frequencies.size()) == manyFrequencies)
            showOnlyDialledFrequencyLabel();
    }
    else if (slider == &gainSlider)
    {
        const auto gain = settings->gainSetting;
        const auto positions = GameVocabulary::responseGainPositions (gain);
        // Without a gain slider the response is heard at the question's own gain: the setting's
        // fixed gain, or the gain SMART free play chose.
        if (positions.empty())
            settings->responseGain = settings->questionGain;
        else
        {
            // The position picks its gain from the same list the gain labels were built from.
            const auto p = juce::jlimit (0, static_cast<int> (positions.size()) - 1, static_cast<int> (gainSlider.getValue()));
            settings->responseGain = positions[static_cast<size_t> (p)];
        }
    }
    else if (slider == &qSlider)
    {
        // A hidden Q slider still moves on every reset; it must not overwrite the fixed Q
        // that "always 1" / "always 2" put into the response.
        if (settings->qSetting == QuizOneTwo)
            settings->responseQ = static_cast<int> (qSlider.getValue()) + 1;
    }

    // Fires after every slider change, including the asynchronous ones a reset causes.
    if (onResponseChanged != nullptr)
        onResponseChanged();
}

void UserInputView::buttonClicked (juce::Button* button)
{
    if (button != &submitButton)
        return;

    // Read before onSubmit runs, so the callback and the branch below both follow the press as it
    // was made, even if the callback changes submitState.
    const auto wasSubmitting = submitState;
    if (onSubmit != nullptr)
        onSubmit (wasSubmitting);

    if (wasSubmitting)
    {
        // The next press asks for the next question; waitsForNextQuestion now returns true, so a
        // finished verdict fade labels the button NEXT QUESTION.
        submitState = false;
        return;
    }

    // markCorrectAnswer may have shown the right frequency's label; in the 25-frequency mode only
    // the dialled one is shown again.
    if (static_cast<int> (currentFrequencies().size()) == manyFrequencies)
        showOnlyDialledFrequencyLabel();
    submitButton.setTexts (SubmitResponseButton::submitText);
    submitState = true;
}
