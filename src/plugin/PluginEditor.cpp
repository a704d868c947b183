#include "plugin/PluginEditor.h"

#include "BinaryData.h"
#include "audio/AudioFileImport.h"
#include "ui/FontManager.h"
#include "ui/Palette.h"
#include "store/XmlPersistenceInterface.h"
#include "core/UiScale.h"
#include "core/XmlReadingRules.h"

#if JucePlugin_Build_Standalone
 #include <juce_audio_utils/juce_audio_utils.h>
 #include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>
#endif

namespace
{
juce::PropertySet* preferences()
{
    return XmlPersistenceInterface::getInstance().properties.getUserSettings();
}
} // namespace

BandwrightAudioProcessorEditor::BandwrightAudioProcessorEditor (BandwrightAudioProcessor& p)
    : AudioProcessorEditor (&p), processorRef (p), game (p)
{
    // The game always lays itself out at its own size; one transform draws it at the chosen scale.
    game.setBounds (0, 0, editorWidth, editorHeight);
    addAndMakeVisible (game);

    zoomButton.setBounds (zoomButtonBounds());
    zoomButton.onScaleChosen = [this] (float scale) { setUiScale (scale); };
    addAndMakeVisible (zoomButton);

    const auto scale = initialScale (processorRef.gameSettings, preferences());
    {
        // Setting the limits resizes the editor once; that is no one's choice of scale.
        const juce::ScopedValueSetter<bool> settingUp (applyingScale, true);
        setResizable (true, true);
        setResizeLimits (juce::roundToInt (editorWidth * UiScale::smallest), juce::roundToInt (editorHeight * UiScale::smallest),
                         juce::roundToInt (editorWidth * UiScale::largest), juce::roundToInt (editorHeight * UiScale::largest));
        getConstrainer()->setFixedAspectRatio ((double) editorWidth / (double) editorHeight);
    }
    applyScale (scale);
    processorRef.gameSettings.uiScale = uiScale;

    tooltipWindow.setLookAndFeel (&tooltipLookAndFeel);
    setWantsKeyboardFocus (true);
    // Clicks on any child reach mouseDown, so a click anywhere hands the keyboard to the editor
    // and counts as an interaction.
    addMouseListener (this, true);
    juce::Desktop::getInstance().addFocusChangeListener (this);

#if JucePlugin_Build_Standalone
    // Built before the window reads its switch, so a window opening on a sound of our own never
    // shows the muted-input notice.
    if (processorRef.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
        if (auto* holder = juce::StandalonePluginHolder::getInstance())
            processorRef.attachInputMuteSwitch (holder->getMuteInputValue());
#endif
}

BandwrightAudioProcessorEditor::~BandwrightAudioProcessorEditor()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    removeMouseListener (this);
    tooltipWindow.setLookAndFeel (nullptr);
}

float BandwrightAudioProcessorEditor::initialScale (const GameSettings& settings, const juce::PropertySet* prefs)
{
    if (const auto own = settings.uiScale.load(); own > 0.0f)
        return UiScale::clamp (own);

    if (prefs != nullptr && prefs->containsKey ("uiscale"))
        return UiScale::clamp ((float) XmlReadingRules::parseDouble (prefs->getValue ("uiscale", "1")));

    // Logical pixels: a display scaled by 2 reports half its physical size, so its factor is honoured.
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return UiScale::fittingStep (display->userArea.getWidth(), display->userArea.getHeight(), editorWidth, editorHeight);

    return 1.0f;
}

void BandwrightAudioProcessorEditor::setUiScale (float scale)
{
    applyScale (scale);
    rememberScale();
}

void BandwrightAudioProcessorEditor::applyScale (float scale)
{
    uiScale = UiScale::clamp (scale);
    const auto transform = juce::AffineTransform::scale (uiScale);
    game.setTransform (transform);
    zoomButton.setTransform (transform);
    zoomButton.setScale (uiScale);

    const juce::ScopedValueSetter<bool> applying (applyingScale, true);
    setSize (juce::roundToInt (editorWidth * uiScale), juce::roundToInt (editorHeight * uiScale));
}

void BandwrightAudioProcessorEditor::rememberScale()
{
    processorRef.gameSettings.uiScale = uiScale;
    if (auto* prefs = preferences())
        prefs->setValue ("uiscale", (double) uiScale);
}

void BandwrightAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::grey);
}

void BandwrightAudioProcessorEditor::resized()
{
    if (applyingScale || getWidth() <= 0)
        return;

    // The corner, the standalone window's frame or the host resized the editor: the width decides.
    const auto scale = UiScale::clamp ((float) getWidth() / (float) editorWidth);
    if (std::abs (scale - uiScale) < 0.0005f)
        return;

    uiScale = scale;
    const auto transform = juce::AffineTransform::scale (uiScale);
    game.setTransform (transform);
    zoomButton.setTransform (transform);
    zoomButton.setScale (uiScale);
    rememberScale();
}

void BandwrightAudioProcessorEditor::mouseDown (const juce::MouseEvent&)
{
    game.getSession().noteInteraction();
    if (! hasKeyboardFocus (true))
        grabKeyboardFocus();
}

void BandwrightAudioProcessorEditor::globalFocusChanged (juce::Component* focused)
{
    // Keys go to the focused component and up through its parents, never down: a window that
    // took the focus itself (nothing in it had it yet) would swallow every key.
    if (focused != nullptr && focused != this && focused->isParentOf (this) && isShowing())
        grabKeyboardFocus();
}

bool BandwrightAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    game.getSession().noteInteraction();

    // Ctrl + plus / minus / 0: the window's size, as in a browser.
    if (key.getModifiers().isCtrlDown() && ! key.getModifiers().isAltDown())
    {
        const auto code = key.getKeyCode();
        const auto character = key.getTextCharacter();
        if (character == '+' || character == '=' || code == '+' || code == '=' || code == juce::KeyPress::numberPadAdd)
        {
            setUiScale (UiScale::stepUp (uiScale));
            return true;
        }
        if (character == '-' || code == '-' || code == juce::KeyPress::numberPadSubtract)
        {
            setUiScale (UiScale::stepDown (uiScale));
            return true;
        }
        if (character == '0' || code == '0' || code == juce::KeyPress::numberPad0)
        {
            setUiScale (1.0f);
            return true;
        }
    }

    return game.keyPressed (key);
}

void BandwrightAudioProcessorEditor::parentHierarchyChanged()
{
    // A host's window belongs to the host; the standalone app's is ours.
    if (processorRef.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
        return;

    // The application's icon, in the title bar and for the desktop's task switcher.
    if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
    {
        const auto icon = juce::ImageCache::getFromMemory (BinaryData::app_icon_png, BinaryData::app_icon_pngSize);
        window->setIcon (icon);
        if (auto* peer = window->getPeer())
            peer->setIcon (icon);
    }

    // The keyboard, once the window has been made visible and active.
    if (isShowing())
    {
        juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<juce::Component> (this)]
        {
            if (safe != nullptr && safe->isShowing())
                safe->grabKeyboardFocus();
        });
    }
}

bool BandwrightAudioProcessorEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    // One file at a time, of a kind the import reads; the import itself judges the content.
    return files.size() == 1 && juce::File (files[0]).hasFileExtension (AudioFileImport::filePatterns().removeCharacters ("*"));
}

void BandwrightAudioProcessorEditor::fileDragEnter (const juce::StringArray&, int, int)
{
    dropHighlighted = true;
    repaint();
}

void BandwrightAudioProcessorEditor::fileDragExit (const juce::StringArray&)
{
    dropHighlighted = false;
    repaint();
}

void BandwrightAudioProcessorEditor::filesDropped (const juce::StringArray& files, int, int)
{
    dropHighlighted = false;
    repaint();
    if (! files.isEmpty())
        game.openAudioFile (juce::File (files[0]));
}

void BandwrightAudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    if (! dropHighlighted)
        return;
    g.setColour (Gui::Palette::colour (Gui::Palette::overlay).withMultipliedAlpha (0.5f));
    g.fillRect (getLocalBounds());
    g.setColour (Gui::Palette::colour (Gui::Palette::accentYellow));
    g.drawRect (getLocalBounds(), 6);
    g.setFont (Gui::pixelFont (24.0f));
    g.drawText ("DROP TO TRAIN ON THIS FILE", getLocalBounds(), juce::Justification::centred);
}
