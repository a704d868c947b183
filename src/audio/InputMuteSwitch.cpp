#include "audio/InputMuteSwitch.h"

InputMuteSwitch::~InputMuteSwitch()
{
    if (! attached)
        return;
    windowSwitch.removeListener (this);
    windowSwitch = userMuted;
}

void InputMuteSwitch::attach (juce::Value& source)
{
    if (attached)
        windowSwitch.removeListener (this);
    windowSwitch.referTo (source);
    attached = true;
    const bool stored = windowSwitch.getValue();
    windowSwitch.addListener (this);
    if (stored != userMuted)
    {
        userMuted = stored;
        if (onChoiceChanged != nullptr)
            onChoiceChanged();
    }
    show();
}

void InputMuteSwitch::setPassThrough (bool isPassThrough)
{
    passThrough = isPassThrough;
    show();
}

void InputMuteSwitch::show()
{
    if (attached)
        windowSwitch = passThrough && userMuted;
}

void InputMuteSwitch::valueChanged (juce::Value&)
{
    // Listeners hear of a change a message later: read what the switch holds now.
    const bool on = windowSwitch.getValue();
    if (passThrough ? on == userMuted : ! on)
        return; // what show() set, or nothing new

    // The user flipped the switch (in the audio settings). Away from pass-through it can only
    // have been turned on: that is the choice for pass-through, and the switch goes off again.
    userMuted = on;
    if (onChoiceChanged != nullptr)
        onChoiceChanged();
    show();
}
