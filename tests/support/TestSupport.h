#pragma once

#include <juce_core/juce_core.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace TestSupport
{
/** Points HOME at a fresh temporary folder for the lifetime of the object, then restores it. */
class ScopedTempHome
{
public:
    ScopedTempHome();
    ~ScopedTempHome();

    const juce::File& folder() const noexcept { return home; }

private:
    juce::String previousHome;
    juce::File home;
};

/** The folder the recordings are loaded from, under the current HOME. */
juce::File recordingsFolder();

/** The version in the source tree's VERSION file. */
juce::String projectVersion();

/** Writes a 16-bit WAV file of the given channels. */
bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate);

/** The build folder where tests leave pictures for review. */
juce::File reviewFolder();

/** Runs a test in a given time zone (POSIX rule strings need no zone database). */
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone (const char* zone)
    {
        if (const char* old = std::getenv ("TZ"))
            previous = old;
        setenv ("TZ", zone, 1);
        tzset();
    }

    ~ScopedTimeZone()
    {
        if (previous.has_value())
            setenv ("TZ", previous->c_str(), 1);
        else
            unsetenv ("TZ");
        tzset();
    }

private:
    std::optional<std::string> previous;
};
} // namespace TestSupport
