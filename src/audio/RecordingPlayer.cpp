#include "audio/RecordingPlayer.h"
#include "core/LogManager.h"
#include "audio/LoopResampler.h"

#include <cmath>
#include <new>

namespace
{
constexpr size_t copyBudgetBytes = RecordingPlayer::memoryBudgetBytes / 2;
// A 7.1 file plays its first two channels; a header claiming more is damaged, and reading it
// would cost time in proportion to the channels it claims.
constexpr unsigned int maximumChannels = 8;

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
    if (reader.lengthInSamples <= 0 || channels == 0)
        return false;
    if (reader.numChannels > maximumChannels
        || ! (reader.sampleRate >= LoopResampler::minimumRate && reader.sampleRate <= LoopResampler::maximumRate))
    {
        LogManager::getInstance().log ("Recording " + name + " claims " + juce::String (reader.numChannels) + " channels at "
                                       + juce::String (reader.sampleRate, 0) + " Hz: not played");
        return false;
    }

    const auto frames = (int) juce::jmin (reader.lengthInSamples, (juce::int64) maxFramesPerCopy (channels));
    if (frames < reader.lengthInSamples)
        LogManager::getInstance().log ("Recording " + name + " is longer than memory allows: playing its first "
                                       + juce::String ((double) frames / reader.sampleRate, 1) + " s");

    try
    {
        juce::AudioBuffer<float> decoded (channels, frames);
        if (! reader.read (&decoded, 0, frames, 0, true, channels > 1))
            return false;

        // A float file can hold NaN or infinity, which would stay in the EQ's state for good.
        for (int ch = 0; ch < channels; ++ch)
        {
            auto* samples = decoded.getWritePointer (ch);
            for (int i = 0; i < frames; ++i)
                if (! std::isfinite (samples[i]))
                    samples[i] = 0.0f;
        }

        original = std::move (decoded);
        originalLength = frames;
        originalRate = reader.sampleRate;
        recordingName = name;
        ++recordingsLoaded;
        publish (convertOriginal (preparedRate > 0.0 ? preparedRate : originalRate));
    }
    catch (const std::bad_alloc&)
    {
        LogManager::getInstance().log ("Recording " + name + " does not fit in memory");
        clear();
        return false;
    }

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
    ++recordingsLoaded;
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
        loop->recording = recordingsLoaded;
        publish (std::move (loop));
    }
}

void RecordingPlayer::clear()
{
    const juce::ScopedLock sl (lock);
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

    // Finite samples near a float's limit can still sum past it in the conversion's kernel.
    for (int ch = 0; ch < loop->audio.getNumChannels(); ++ch)
    {
        auto* samples = loop->audio.getWritePointer (ch);
        for (int i = 0; i < loop->audio.getNumSamples(); ++i)
            if (! std::isfinite (samples[i]))
                samples[i] = 0.0f;
    }
    loop->length = converted;
    loop->recording = recordingsLoaded;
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
    // A loop no longer published can only be used if the audio thread announced it before the
    // exchange; everything else is free to go. The announcement it is about to make is read
    // first: it moves a loop from claiming to inUse before it clears claiming.
    const auto* taking = claiming.load();
    const auto* busy = inUse.load();
    std::erase_if (retired, [busy, taking] (const std::unique_ptr<Loop>& loop) { return loop.get() != busy && loop.get() != taking; });
}

bool RecordingPlayer::claim (const Loop* loop) noexcept
{
    // Announce the loop before reading it, then check it is still the published one: a loop
    // replaced in between is not touched, and one announced in time is not freed. The loop
    // played until now stays announced all along.
    claiming.store (loop);
    const auto ok = published.load() == loop;
    if (ok)
    {
        inUse.store (loop);
        current = loop;
    }
    claiming.store (nullptr);
    return ok;
}

void RecordingPlayer::startLatestRecording() noexcept
{
    while (! claim (published.load()))
    {
    }
    position = 0;
}

void RecordingPlayer::render (juce::AudioBuffer<float>& buffer, int startSample, int numSamples) noexcept
{
    const auto outChannels = juce::jmin (buffer.getNumChannels(), 2);

    // The same recording converted again at a new host rate: take it over at the same place.
    if (auto* latest = published.load(); latest != current && latest != nullptr && current != nullptr
                                          && latest->recording == current->recording)
    {
        const auto oldLength = current->length;
        if (claim (latest) && oldLength > 0)
            position = (int) ((std::int64_t) position * latest->length / oldLength);
    }

    const auto* loop = current;
    if (loop == nullptr || loop->length <= 0)
    {
        for (int ch = 0; ch < outChannels; ++ch)
            buffer.clear (ch, startSample, numSamples);
        return;
    }

    const auto loopChannels = loop->audio.getNumChannels();
    if (position >= loop->length)
        position = 0;

    int done = 0;
    while (done < numSamples)
    {
        const auto n = juce::jmin (numSamples - done, loop->length - position);
        for (int ch = 0; ch < outChannels; ++ch)
            buffer.copyFrom (ch, startSample + done, loop->audio, juce::jmin (ch, loopChannels - 1), position, n);
        done += n;
        position += n;
        if (position >= loop->length)
            position = 0;
    }
}
