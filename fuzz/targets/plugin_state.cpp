// libFuzzer target: the plug-in state a host hands back from a project. Any bytes must be read
// without a crash; a state that is read must write back to bytes that read as the same state.
#include "audio/PluginState.h"

#include <cstdio>
#include <cstdlib>

namespace
{
bool sameState (const PluginState& a, const PluginState& b)
{
    return a.frequencyLevel == b.frequencyLevel && a.gainSetting == b.gainSetting && a.qSetting == b.qSetting
        && a.soundSource == b.soundSource && a.uiScale == b.uiScale;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const PluginState start;
    const auto read = PluginState::fromBinary (data, (int) size, start);
    if (! read.state.has_value())
        return 0;

    juce::MemoryBlock written;
    read.state->toBinary (written);
    const auto again = PluginState::fromBinary (written.getData(), (int) written.getSize(), start);
    if (! again.state.has_value() || ! sameState (*again.state, *read.state))
    {
        std::fprintf (stderr, "a state read from the input does not survive being written and read again\n");
        std::abort();
    }
    return 0;
}
