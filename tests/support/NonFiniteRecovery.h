#pragma once

// The voice's recovery from non-finite samples, as one table. Two programs run it: the unit
// tests (JUCE's filter flushes its state at the end of every block, as on x86) and a program
// built with that flush turned off, as JUCE builds it for every other processor.

#include "audio/EqVoice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace TestSupport
{
inline void checkNonFiniteRecovery()
{
    constexpr double rate = 48000.0;
    constexpr int block = 480; // whole cycles of 1 kHz, so a block's RMS is the tone's
    constexpr float amplitude = 0.25f;

    struct Bad { const char* name; float value; bool finite; };
    const Bad values[] = {
        { "NaN", std::numeric_limits<float>::quiet_NaN(), false },
        { "+Inf", std::numeric_limits<float>::infinity(), false },
        { "-Inf", -std::numeric_limits<float>::infinity(), false },
        // Finite, so it goes through the filter: boosted, it overflows the filter's state (or,
        // where it does not, rings out for a while, loud but finite).
        { "3e38", 3.0e38f, true },
    };
    const int positions[] = { 0, block / 2, block - 1 };

    for (const auto& bad : values)
        for (auto position : positions)
            for (bool moving : { false, true })
            {
                SCOPED_TRACE (juce::String (bad.name) + " at sample " + juce::String (position) + (moving ? ", ramp moving" : ", ramp at rest"));
                EqVoice voice;
                voice.prepare (rate, block);
                voice.rampTo (12.0f, 1000.0f);

                juce::int64 n = 0;
                juce::AudioBuffer<float> buffer (2, block);
                const auto fill = [&]
                {
                    for (int i = 0; i < block; ++i, ++n)
                        for (int ch = 0; ch < 2; ++ch)
                            buffer.setSample (ch, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * (double) n / rate));
                };
                for (int b = 0; b < 30; ++b)
                {
                    fill();
                    voice.process (buffer, 0, block);
                }
                if (moving)
                    voice.rampTo (-12.0f, 1000.0f);

                fill();
                buffer.setSample (0, position, bad.value);
                buffer.setSample (1, position, bad.value);
                voice.process (buffer, 0, block);
                EXPECT_TRUE (std::isfinite (voice.getLevelDb()));
                EXPECT_GT (voice.getLevelDb(), EqVoice::gainFloorDb) << "the meter shows silence for a signal it measured";

                // From the next block on, every sample is finite and the meter reads the tone.
                for (int b = 0; b < 3; ++b)
                {
                    fill();
                    voice.process (buffer, 0, block);
                    for (int ch = 0; ch < 2; ++ch)
                        for (int i = 0; i < block; ++i)
                            ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << "block " << b << ", channel " << ch << ", sample " << i;
                }
                const auto expectedDb = 20.0 * std::log10 (amplitude / std::sqrt (2.0)) + voice.getGainDb();
                if (bad.finite)
                    EXPECT_TRUE (std::isfinite (voice.getLevelDb()));
                else
                    EXPECT_NEAR (voice.getLevelDb(), expectedDb, 1.0);
            }
}
} // namespace TestSupport
