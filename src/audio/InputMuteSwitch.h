#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

/** The standalone window's "Mute audio input" switch, kept as the user's choice for pass-through
    alone. The window shows its yellow feedback notice while the switch is on; every other source
    ignores the device input, so while one of them plays the switch is held off (no notice) and the
    user's choice waits for pass-through. On the message thread only. */
class InputMuteSwitch : private juce::Value::Listener
{
public:
    InputMuteSwitch() = default;
    /** Hands the user's choice back to the switch: the window stores the switch when it quits. */
    ~InputMuteSwitch() override;

    /** Takes over the window's switch; its value now is the user's stored choice. */
    void attach (juce::Value& windowSwitch);
    bool isAttached() const noexcept { return attached; }

    /** Says whether pass-through is the source now: the switch shows the user's choice then,
        and is held off otherwise. */
    void setPassThrough (bool isPassThrough);

    /** The user's choice: true (the window's default) until the user unmutes. */
    bool isMuted() const noexcept { return userMuted; }

    /** Called when the user's choice changes. */
    std::function<void()> onChoiceChanged;

private:
    void valueChanged (juce::Value&) override;
    void show();

    juce::Value windowSwitch;
    bool attached = false;
    bool userMuted = true;
    bool passThrough = false;

    JUCE_DECLARE_NON_COPYABLE (InputMuteSwitch)
};
