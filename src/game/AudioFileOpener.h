#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class BandwrightAudioProcessor;
namespace juce
{
class PropertiesFile;
}

/** The one way in for the user's own audio files (the source menu's chooser, a recent file, a
    file dropped on the window): hands the file to the processor, keeps the recent list, and
    shows a one-line status under the response panel — the import's progress, then its message. */
class AudioFileOpener : public juce::Component, private juce::Timer
{
public:
    AudioFileOpener (BandwrightAudioProcessor&, juce::PropertiesFile* preferences, const int& journeyLevel);
    ~AudioFileOpener() override;

    /** Opens JUCE's asynchronous file chooser for the formats the import reads. */
    void chooseFile();
    /** Opens the file in free play (during a journey level, only the message). */
    void open (const juce::File&);

    /** The recent files, newest first. */
    juce::Array<juce::File> recentFiles() const;
    /** Called when the recent list changed, so the source menu can show it. */
    std::function<void()> onRecentFilesChanged;

    /** The status line's text ("" when nothing shows). */
    juce::String getStatusText() const { return status.getText(); }
    /** Called when the status line's text changes (what shares its place can step aside). */
    std::function<void()> onStatusChanged;

    void resized() override;

    /** How long a message stays. */
    static constexpr int messageMilliseconds = 8000;

private:
    void timerCallback() override;
    void finished (const juce::File&, const juce::String& message);
    void show (const juce::String& text);
    void setStatus (const juce::String& text);

    BandwrightAudioProcessor& processor;
    juce::PropertiesFile* preferences;
    const int& journeyLevel;
    juce::Label status;
    std::unique_ptr<juce::FileChooser> chooser;
    juce::uint32 messageShownAt = 0;

    JUCE_DECLARE_NON_COPYABLE (AudioFileOpener)
};
