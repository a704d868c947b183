/*
 * Keeps one loudness compensation per source. White noise and the recording are weighted once, on
 * prepare or when a spectrum arrives, while pass-through is weighted afresh from the host's
 * running estimate on every query.
 */
#include "audio/LevelMatch.h"

void LevelMatch::prepare (double rate)
{
    sampleRate = rate;
    whiteNoise = LoudnessCompensation (LongTermSpectrum::flat (rate), rate);
    recording = LoudnessCompensation (recordingSpectrum, rate);
    hostEstimate.prepare (rate);
}

void LevelMatch::release()
{
    hostEstimate.release();
}

void LevelMatch::setRecordingSpectrum (LongTermSpectrum spectrum)
{
    recordingSpectrum = std::move (spectrum);
    // Before prepare the rate is 0, so this compensation stays neutral (0 dB) until prepare
    // rebuilds it.
    recording = LoudnessCompensation (recordingSpectrum, sampleRate);
}

float LevelMatch::compensationDb (SoundSource source, float centreHz, float peakGainDb, float q) const
{
    if (source == SoundSource::WhiteNoise)
        return whiteNoise.gainDb (centreHz, peakGainDb, q);
    if (source == SoundSource::PassThrough)
        return LoudnessCompensation (hostEstimate.getEstimate(), sampleRate).gainDb (centreHz, peakGainDb, q);
    return recording.gainDb (centreHz, peakGainDb, q);
}
