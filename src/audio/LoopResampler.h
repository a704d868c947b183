#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Converts a looping recording to another sample rate once, off the audio thread.

    The input is treated as one period of an endless loop: the interpolation window wraps around
    the loop's ends, so the converted loop joins its end to its start as smoothly as the original
    did. The filter is a Kaiser-windowed sinc whose cut-off follows the lower of the two rates.
    Kept rather than JUCE's resamplers: they cannot wrap a loop, and its sinc aliases converting down. */
namespace LoopResampler
{
/** The rates a loop is converted from. Outside them a file is refused: its kernel would grow with
    the ratio of the rates, and no audio file a user has is recorded there. */
constexpr double minimumRate = 8000.0;
constexpr double maximumRate = 384000.0;

/** The number of frames a loop of the given length takes at another rate (at least 1). */
int convertedLength (int inputLength, double fromRate, double toRate);

/** Converts the first inputLength frames of every channel of input, as one loop period, into a
    loop of outputLength frames. Equal lengths copy the audio unchanged. */
juce::AudioBuffer<float> convert (const juce::AudioBuffer<float>& input, int inputLength, int outputLength);
} // namespace LoopResampler
