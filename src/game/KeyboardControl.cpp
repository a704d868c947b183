/*
 * Maps key presses to game and page commands, keeps components from taking keyboard focus and
 * builds key tooltips. Presses with Command, Ctrl or Alt are rejected first; after that, Enter,
 * the arrows and then letters or digits are matched in that order.
 */
#include "game/KeyboardControl.h"

namespace KeyboardControl
{
namespace
{
bool isEnter (const juce::KeyPress& key)
{
    return key.getKeyCode() == juce::KeyPress::returnKey;
}

// Shift does not count, so Shift+B still bypasses.
bool plain (const juce::KeyPress& key)
{
    // Host and system shortcuts (Ctrl+Q, Alt+1, ...) are never ours.
    const auto mods = key.getModifiers();
    return ! (mods.isCommandDown() || mods.isCtrlDown() || mods.isAltDown());
}
} // namespace

Command gameCommandFor (const juce::KeyPress& key, bool isStandaloneApp)
{
    if (! plain (key))
        return Command::none;

    // Enter always submits; Space does only when isStandaloneApp is set.
    if (isEnter (key) || (isStandaloneApp && key.getKeyCode() == juce::KeyPress::spaceKey))
        return Command::submit;

    const auto code = key.getKeyCode();
    if (code == juce::KeyPress::leftKey)  return Command::frequencyDown;
    if (code == juce::KeyPress::rightKey) return Command::frequencyUp;
    if (code == juce::KeyPress::upKey)    return Command::gainUp;
    if (code == juce::KeyPress::downKey)  return Command::gainDown;

    // A key press made in code may carry no text character: its key code stands for it.
    const auto character = key.getTextCharacter() != 0 ? key.getTextCharacter() : static_cast<juce::juce_wchar> (code);
    // Case is folded, so b and B both give bypass; digits 1 to 3 stand in for B, Q and R.
    switch (juce::CharacterFunctions::toUpperCase (character))
    {
        case 'B': case '1': return Command::bypass;
        case 'Q': case '2': return Command::question;
        case 'R': case '3': return Command::response;
        case 'P':           return Command::pause;
        case 'L':           return Command::levelMatch;
        case 'S':           return Command::smartPractice;
        default:            return Command::none;
    }
}

Command pageCommandFor (const juce::KeyPress& key)
{
    if (! plain (key))
        return Command::none;

    const auto code = key.getKeyCode();
    // On a page only Enter, Escape and the arrows act; letters do nothing.
    if (isEnter (key))                    return Command::submit;
    if (code == juce::KeyPress::escapeKey) return Command::back;
    if (code == juce::KeyPress::leftKey)  return Command::scrollLeft;
    if (code == juce::KeyPress::rightKey) return Command::scrollRight;
    return Command::none;
}

void keepFocusOff (juce::Component& component)
{
    component.setWantsKeyboardFocus (false);
    component.setMouseClickGrabsKeyboardFocus (false);
    // Recurses through the children present at the time of the call; children added later are not
    // changed.
    for (auto* child : component.getChildren())
        keepFocusOff (*child);
}

juce::String tooltip (const juce::String& what, const juce::String& keys)
{
    return what + " (" + keys + ")";
}
} // namespace KeyboardControl
