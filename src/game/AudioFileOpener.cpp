/*
 * Hands the user's audio files to the processor and turns each import's result into a one-line
 * status and an updated recent-file list. chooseFile and open start an import; the processor
 * reports back through onAudioFileResult, which lands in finished. While the processor reports a
 * progress of zero or more, a 10 Hz timer polls it; once it drops below zero, the timer clears the
 * line messageMilliseconds after the last shown text and then stops. setStatus is the only place
 * the label changes.
 */
#include "game/AudioFileOpener.h"

#include "audio/AudioFileImport.h"
#include "audio/PluginProcessor.h"
#include "store/RecentAudioFiles.h"
#include "ui/FontManager.h"
#include "ui/Palette.h"

AudioFileOpener::AudioFileOpener (BandwrightAudioProcessor& p, juce::PropertiesFile* prefs, const int& level)
    : processor (p),
      preferences (prefs),
      journeyLevel (level)
{
    setInterceptsMouseClicks (false, false);
    addAndMakeVisible (status);
    status.setFont (Gui::pixelFont (12.0f));
    status.setColour (juce::Label::textColourId, Gui::Palette::colour (Gui::Palette::textTeal));
    status.setJustificationType (juce::Justification::centredLeft);
    status.setMinimumHorizontalScale (0.7f);
    // This replaces any earlier callback, and the destructor clears it, so the processor never
    // calls into a deleted opener.
    processor.onAudioFileResult = [this] (const juce::File& file, const juce::String& message) { finished (file, message); };
    // An import started before this window opened (the command line) shows here too.
    if (processor.getAudioFileProgress() >= 0.0f)
        startTimerHz (10);
}

AudioFileOpener::~AudioFileOpener()
{
    processor.onAudioFileResult = nullptr;
}

void AudioFileOpener::resized()
{
    status.setBounds (getLocalBounds());
}

void AudioFileOpener::chooseFile()
{
    auto start = processor.getAudioFile();
    if (! start.existsAsFile())
        start = juce::File::getSpecialLocation (juce::File::userMusicDirectory);
    // Without a music folder JUCE's own chooser would offer the missing folder's name as the file.
    if (! start.exists())
        start = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    chooser = std::make_unique<juce::FileChooser> ("Open audio file", start, AudioFileImport::filePatterns());
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [safe = juce::Component::SafePointer<AudioFileOpener> (this)] (const juce::FileChooser& fc) {
                              // A cancelled chooser yields a default File. The SafePointer drops
                              // the result if the opener was deleted while the chooser was open.
                              if (safe != nullptr && fc.getResult() != juce::File())
                                  safe->open (fc.getResult());
                          });
}

void AudioFileOpener::open (const juce::File& file)
{
    // journeyLevel is read through the reference, so a level started after construction counts; -1
    // means free play.
    if (journeyLevel >= 0)
    {
        show (AudioFileImport::cannotPlayMessage (file, "leave the level first; your own files play in free play"));
        return;
    }
    processor.openAudioFile (file);
    show ("Opening " + file.getFileName() + "...");
    // Zero makes the message count as expired at once: the timer keeps a line only while the
    // processor reports progress.
    messageShownAt = 0; // the progress replaces it until the import ends
}

juce::Array<juce::File> AudioFileOpener::recentFiles() const
{
    return preferences != nullptr ? RecentAudioFiles::read (*preferences) : juce::Array<juce::File> {};
}

void AudioFileOpener::finished (const juce::File& file, const juce::String& message)
{
    if (preferences != nullptr)
    {
        // Success adds the file. A failure whose file still exists leaves the list as it is. A
        // failure whose file is gone removes it. The listener is told in all three cases.
        if (message.isEmpty() || file.existsAsFile())
        {
            if (message.isEmpty())
                RecentAudioFiles::add (*preferences, file);
        }
        else
        {
            RecentAudioFiles::remove (*preferences, file); // gone: not offered again
        }
        if (onRecentFilesChanged)
            onRecentFilesChanged();
    }
    show (message.isNotEmpty() ? message : "Playing " + file.getFileName());
}

void AudioFileOpener::setStatus (const juce::String& text)
{
    // Unchanged text returns early, so onStatusChanged fires only on a real change.
    if (text == status.getText())
        return;
    status.setText (text, juce::dontSendNotification);
    if (onStatusChanged)
        onStatusChanged();
}

void AudioFileOpener::show (const juce::String& text)
{
    setStatus (text);
    messageShownAt = juce::Time::getMillisecondCounter();
    startTimerHz (10); // only while something shows: at rest the line costs nothing
}

void AudioFileOpener::timerCallback()
{
    const auto progress = processor.getAudioFileProgress();
    if (progress >= 0.0f)
    {
        // A progress of 0.426 for song.wav reads "Opening song.wav... 43 %".
        const auto text = "Opening " + processor.getAudioFileBeingOpened().getFileName() + "... "
            + juce::String (juce::roundToInt (progress * 100.0f)) + " %";
        setStatus (text);
        // Restamped on each tick, so the last progress line lasts the full messageMilliseconds if
        // no result follows.
        messageShownAt = juce::Time::getMillisecondCounter();
        return;
    }
    // Unsigned subtraction keeps the elapsed time right when the millisecond counter wraps.
    if (juce::Time::getMillisecondCounter() - messageShownAt > (juce::uint32) messageMilliseconds)
    {
        setStatus ({});
        stopTimer();
    }
}
