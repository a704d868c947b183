#include "audio/RecordingPlayer.h"
#include "core/LogManager.h"
#include "audio/LoopResampler.h"

#include <new>

namespace
{
constexpr size_t copyBudgetBytes = RecordingPlayer::memoryBudgetBytes / 2;

int maxFramesPerCopy (int channels)
{
    return (int) (copyBudgetBytes / (sizeof (float) * (size_t) juce::jmax (1, channels)));
}
} // namespace

RecordingPlayer::RecordingPlayer() = default;

RecordingPlayer::~RecordingPlayer()
{
    // The audio thread has stopped calling render by now.
    delete published.exchange (nullptr);
}

bool RecordingPlayer::load (juce::AudioFormatReader& reader, const juce::String& name)
{
    const juce::ScopedLock sl (lock);
    clear();

    const auto channels = (int) juce::jmin (2u, reader.numChannels);
    if (reader.lengthInSamples <= 0 || reader.sampleRate <= 0.0 || channels == 0)
        return false;

    const auto frames = (int) juce::jmin (reader.lengthInSamples, (juce::int64) maxFramesPerCopy (channels));
    if (frames < reader.lengthInSamples)
        LogManager::getInstance().log ("Recording " + name + " is longer than memory allows: playing its first "
                                       + juce::String ((double) frames / reader.sampleRate, 1) + " s");

    try
    {
        juce::AudioBuffer<float> decoded (channels, frames);
        if (! reader.read (&decoded, 0, frames, 0, true, channels > 1))
            return false;

        original = std::move (decoded);
        originalLength = frames;
        originalRate = reader.sampleRate;
        recordingName = name;
        publish (convertOriginal (preparedRate > 0.0 ? preparedRate : originalRate));
    }
    catch (const std::bad_alloc&)
    {
        LogManager::getInstance().log ("Recording " + name + " does not fit in memory");
        clear();
        return false;
    }

    playing = true;
    return true;
}

void RecordingPlayer::adopt (juce::AudioBuffer<float>&& kept, juce::AudioBuffer<float>&& played, double rate, const juce::String& name)
{
    const juce::ScopedLock sl (lock);
    clear();
    if (kept.getNumSamples() <= 0 || kept.getNumChannels() == 0 || rate <= 0.0)
        return;

    original = std::move (kept);
    originalLength = original.getNumSamples();
    originalRate = rate;
    recordingName = name;
    if (preparedRate > 0.0 && ! juce::exactlyEqual (preparedRate, rate))
    {
        // The host changed its rate while the file was imported: convert the kept copy.
        try
        {
            publish (convertOriginal (preparedRate));
        }
        catch (const std::bad_alloc&)
        {
            LogManager::getInstance().log ("Recording " + name + " does not fit in memory");
            clear();
            return;
        }
    }
    else
    {
        auto loop = std::make_unique<Loop>();
        loop->audio = std::move (played);
        loop->length = loop->audio.getNumSamples();
        loop->serial = nextSerial++;
        publish (std::move (loop));
    }
    playing = true;
}

void RecordingPlayer::clear()
{
    const juce::ScopedLock sl (lock);
    playing = false;
    publish (nullptr);
    original.setSize (0, 0);
    originalLength = 0;
    originalRate = 0.0;
    recordingName.clear();
}

void RecordingPlayer::prepare (double sampleRate)
{
    const juce::ScopedLock sl (lock);
    if (sampleRate <= 0.0 || juce::exactlyEqual (sampleRate, preparedRate))
        return;
    preparedRate = sampleRate;
    if (originalLength > 0)
    {
        try
        {
            publish (convertOriginal (sampleRate));
        }
        catch (const std::bad_alloc&)
        {
            LogManager::getInstance().log ("Recording " + recordingName + " does not fit in memory");
            publish (nullptr);
        }
    }
}

bool RecordingPlayer::hasRecording() const
{
    const juce::ScopedLock sl (lock);
    return originalLength > 0;
}

int RecordingPlayer::getLoopLength() const
{
    const juce::ScopedLock sl (lock);
    // Only this thread frees loops, and it holds the lock.
    const auto* loop = published.load();
    return loop != nullptr ? loop->length : 0;
}

std::unique_ptr<RecordingPlayer::Loop> RecordingPlayer::convertOriginal (double rate)
{
    const auto channels = original.getNumChannels();
    const auto maxFrames = maxFramesPerCopy (channels);
    auto length = originalLength;
    auto converted = LoopResampler::convertedLength (length, originalRate, rate);
    if (converted > maxFrames)
    {
        // At a high host rate the converted copy would outgrow its half of the budget.
        length = juce::jmax (1, (int) std::floor ((double) maxFrames * originalRate / rate));
        converted = juce::jmin (maxFrames, LoopResampler::convertedLength (length, originalRate, rate));
        LogManager::getInstance().log ("Recording " + recordingName + " is longer than memory allows at "
                                       + juce::String (rate, 0) + " Hz: playing its first "
                                       + juce::String ((double) length / originalRate, 1) + " s");
    }

    auto loop = std::make_unique<Loop>();
    loop->audio = LoopResampler::convert (original, length, converted);
    loop->length = converted;
    loop->serial = nextSerial++;
    return loop;
}

void RecordingPlayer::publish (std::unique_ptr<Loop> loop)
{
    if (auto* old = published.exchange (loop.release()))
        retired.emplace_back (old);
    freeRetired();
}

void RecordingPlayer::freeRetired()
{
    // A loop no longer published can only be read if the audio thread announced it before the
    // exchange; everything else is free to go. The one still in use goes at the next call.
    const auto* busy = inUse.load();
    std::erase_if (retired, [busy] (const std::unique_ptr<Loop>& loop) { return loop.get() != busy; });
}

const RecordingPlayer::Loop* RecordingPlayer::acquire() noexcept
{
    // Announce the loop before reading it, then check it is still the published one: a loop
    // replaced in between is not touched, and one announced in time is not freed.
    auto* loop = published.load();
    for (;;)
    {
        inUse.store (loop);
        auto* now = published.load();
        if (now == loop)
            return loop;
        loop = now;
    }
}

void RecordingPlayer::render (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const auto* loop = acquire();
    const auto channels = buffer.getNumChannels();
    const auto audible = loop != nullptr && playing.load();

    if (loop != nullptr && loop->serial != playingSerial)
    {
        // A new recording starts at its start, unfaded, as the file begins.
        playingSerial = loop->serial;
        position = 0;
        wasAudible = audible;
    }

    if (loop == nullptr || loop->length <= 0 || (! audible && ! wasAudible))
    {
        for (int ch = 0; ch < channels; ++ch)
            buffer.clear (ch, 0, numSamples);
        wasAudible = false;
        inUse.store (nullptr);
        return;
    }

    const auto outChannels = juce::jmin (channels, 2);
    const auto loopChannels = loop->audio.getNumChannels();
    if (position >= loop->length)
        position = 0;

    int done = 0;
    while (done < numSamples)
    {
        const auto n = juce::jmin (numSamples - done, loop->length - position);
        for (int ch = 0; ch < outChannels; ++ch)
            buffer.copyFrom (ch, done, loop->audio, juce::jmin (ch, loopChannels - 1), position, n);
        done += n;
        position += n;
        if (position >= loop->length)
            position = 0;
    }
    for (int ch = outChannels; ch < channels; ++ch)
        buffer.clear (ch, 0, numSamples);

    // Halting and resuming fade over one block instead of clicking.
    if (audible != wasAudible)
        for (int ch = 0; ch < outChannels; ++ch)
            buffer.applyGainRamp (ch, 0, numSamples, audible ? 0.0f : 1.0f, audible ? 1.0f : 0.0f);
    wasAudible = audible;

    inUse.store (nullptr);
}
