#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

// The tests share one JUCE message manager, as a plug-in host process does.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
