#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What a key does on the game screen: always the same as a click on one of its controls. */
namespace KeyboardControl
{
enum class Command
{
    none,
    bypass,
    question,
    response,
    submit,
    frequencyDown,
    frequencyUp,
    gainUp,
    gainDown,
    pause,
    levelMatch,
    smartPractice,
    back,
    scrollLeft,
    scrollRight
};

/** The game screen's command for a key. Space submits only in the standalone app: in a host
    it belongs to the host's transport. */
Command gameCommandFor (const juce::KeyPress&, bool isStandaloneApp);

/** The command for a key on a page (journey, profile) or a popup; confirm keys map to submit. */
Command pageCommandFor (const juce::KeyPress&);

/** Keeps a component and all its children from taking keyboard focus, so that keys reach the
    editor; a focused button would otherwise take Enter for itself. */
void keepFocusOff (juce::Component&);

/** The tooltip of a control, naming its key: "BYPASS (B)". */
juce::String tooltip (const juce::String& what, const juce::String& keys);
} // namespace KeyboardControl
