#include "core/LogManager.h"
#include "audio/PluginProcessor.h"
#include "core/Utils.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

// The log is opened once per process, so these tests run the scenario in a fresh child
// process (this same test program) and inspect the file it leaves behind.

namespace
{
bool isChild() { return juce::SystemStats::getEnvironmentVariable ("BW_LOG_CHILD", {}) == "1"; }

juce::String runChild (const juce::String& testName)
{
    juce::ChildProcess child;
    const auto exe = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    const bool started = [&]
    {
        const TestSupport::ScopedEnvironment childMark ("BW_LOG_CHILD", "1");
        return child.start (juce::StringArray { exe, "--gtest_filter=LogChild." + testName });
    }();
    if (! started)
        return "not started";
    const auto output = child.readAllProcessOutput();
    child.waitForProcessToFinish (60000);
    return child.getExitCode() == 0 ? juce::String() : output;
}

juce::File logFile() { return Utils::dataFolder().getChildFile ("BWRDebugLog.txt"); }

int countOf (const juce::String& text, const juce::String& part)
{
    int n = 0;
    for (int i = text.indexOf (part); i >= 0; i = text.indexOf (i + 1, part))
        ++n;
    return n;
}
} // namespace

TEST (LogChild, TwoProcessors)
{
    if (! isChild())
        GTEST_SKIP() << "runs only as a child of the Log tests";
    BandwrightAudioProcessor first;
    BandwrightAudioProcessor second;
    LogManager::getInstance().log ("a line from the test");
}

TEST (Log, FirstUseCreatesTheFileWithOneBannerPerProcess)
{
    TestSupport::ScopedTempHome home;
    ASSERT_EQ (runChild ("TwoProcessors"), juce::String());

    const auto text = logFile().loadFileAsString();
    EXPECT_EQ (countOf (text, "JUCE Plugin Log"), 1);
    EXPECT_EQ (countOf (text, "**********************************************************"), 1);
    EXPECT_EQ (countOf (text, "Log started: "), 1);
    EXPECT_EQ (countOf (text, "Logger initialized. Log file: " + logFile().getFullPathName()), 1);
    EXPECT_TRUE (text.contains ("a line from the test"));
    EXPECT_TRUE (text.trimEnd().endsWith ("Logger shutting down."));

    // A second process appends its own banner after the first run's lines.
    ASSERT_EQ (runChild ("TwoProcessors"), juce::String());
    EXPECT_EQ (countOf (logFile().loadFileAsString(), "JUCE Plugin Log"), 2);
}

TEST (Log, LargeLogIsTrimmedBeforeTheBanner)
{
    TestSupport::ScopedTempHome home;
    logFile().getParentDirectory().createDirectory();
    juce::String old;
    for (int i = 0; old.length() < 5000; ++i)
        old << "old line " << i << "\n";
    old = old.substring (0, 5000);
    ASSERT_TRUE (logFile().replaceWithText (old, false, false, "\n"));

    ASSERT_EQ (runChild ("TwoProcessors"), juce::String());
    const auto text = logFile().loadFileAsString();
    const auto bannerAt = text.indexOf ("**********");
    ASSERT_GT (bannerAt, 0);
    // What precedes the banner's own leading line break is the old file's last kilobyte.
    auto tail = text.substring (0, bannerAt);
    ASSERT_TRUE (tail.endsWith ("\r\n"));
    tail = tail.dropLastCharacters (2);
    EXPECT_LE (tail.getNumBytesAsUTF8(), 1024u);
    EXPECT_GT (tail.getNumBytesAsUTF8(), 900u);
    EXPECT_TRUE (old.endsWith (tail));
}

TEST (Log, UnwritableLogLeavesThePlugInWorking)
{
    TestSupport::ScopedTempHome home;
    // "Library" is a file, so the log folder cannot be made.
    ASSERT_TRUE (home.folder().getChildFile ("Library").replaceWithText ("not a folder"));
    EXPECT_EQ (runChild ("TwoProcessors"), juce::String());
    EXPECT_FALSE (logFile().exists());
}
