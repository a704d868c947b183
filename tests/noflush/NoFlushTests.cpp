// Built with JUCE_DSP_ENABLE_SNAP_TO_ZERO=0: JUCE's filters here never flush their state, as on
// every processor but x86, so the voice's own recovery is all there is.

#include "support/NonFiniteRecovery.h"

#include <gtest/gtest.h>

TEST (EqVoiceNoFlush, ThisBuildsFiltersKeepANonFiniteState)
{
    // The premise: a bare JUCE filter that met a NaN stays NaN on silence afterwards.
    juce::dsp::IIR::Filter<float> filter (juce::dsp::IIR::Coefficients<float>::makePeakFilter (48000.0, 1000.0f, 2.0f, 4.0f));
    filter.prepare ({ 48000.0, 64, 1 });
    float samples[64] = {};
    samples[10] = std::numeric_limits<float>::quiet_NaN();
    float* channels[] = { samples };
    juce::dsp::AudioBlock<float> block (channels, 1, 64);
    filter.process (juce::dsp::ProcessContextReplacing<float> (block));
    std::fill (std::begin (samples), std::end (samples), 0.0f);
    filter.process (juce::dsp::ProcessContextReplacing<float> (block));
    EXPECT_TRUE (std::isnan (samples[63]));
}

TEST (EqVoiceNoFlush, NonFiniteInputIsSilenceAndTheFilterRecovers)
{
    TestSupport::checkNonFiniteRecovery();
}
