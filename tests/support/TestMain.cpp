#include <gtest/gtest.h>

#include "core/LogManager.h"

#include <juce_events/juce_events.h>

// The tests share one JUCE message manager, as a plug-in host process does.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    // Listing the tests (how CTest finds them) needs neither JUCE nor a log.
    if (GTEST_FLAG_GET (list_tests))
        return RUN_ALL_TESTS();

    juce::ScopedJuceInitialiser_GUI juce;
    // Open the process-wide log under the run's own HOME, as the first plug-in instance of a
    // host process would; tests that swap HOME for a while must not take the log's folder along.
    LogManager::getInstance().initialise ("BWRDebugLog.txt");
    return RUN_ALL_TESTS();
}
