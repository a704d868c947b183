#pragma once

#include <juce_core/juce_core.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace TestSupport
{
/** Sets an environment variable for the lifetime of the object, then restores (or removes) it. */
class ScopedEnvironment
{
public:
    ScopedEnvironment (const char* name, const juce::String& value) : variable (name)
    {
        if (const char* old = std::getenv (name))
            previous = old;
        setenv (name, value.toRawUTF8(), 1);
    }

    ~ScopedEnvironment()
    {
        if (previous.has_value())
            setenv (variable.c_str(), previous->c_str(), 1);
        else
            unsetenv (variable.c_str());
    }

private:
    std::string variable;
    std::optional<std::string> previous;
};

/** Points HOME at a fresh temporary folder for the lifetime of the object, then restores it. */
class ScopedTempHome
{
public:
    ScopedTempHome();
    ~ScopedTempHome();

    const juce::File& folder() const noexcept { return home; }

private:
    juce::File home;
    std::optional<ScopedEnvironment> homeVariable;
};

/** The folder the recordings are loaded from, under the current HOME. */
juce::File recordingsFolder();

/** The version in the source tree's VERSION file. */
juce::String projectVersion();

/** Writes a WAV file of the given channels, 16-bit unless told (32 writes floats). */
bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, int bitsPerSample = 16);

/** BS.1770 integrated loudness (LUFS, with its gating) of the buffer's channels, measured by
    libebur128; -inf for silence. */
double integratedLoudness (const juce::AudioBuffer<float>& audio, double sampleRate);

/** The build folder where tests leave pictures for review. */
juce::File reviewFolder();

/** Runs a test in a given time zone (POSIX rule strings need no zone database). */
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone (const char* zone) : variable (std::in_place, "TZ", zone) { tzset(); }

    ~ScopedTimeZone()
    {
        // The variable goes back first, then the C library reads it again.
        variable.reset();
        tzset();
    }

private:
    std::optional<ScopedEnvironment> variable;
};
} // namespace TestSupport
