#pragma once

#include <juce_core/juce_core.h>

/** The lenient attribute reading shared by every reader of the progress files.

    Names are matched exactly (case-sensitive). A missing attribute reads as 0, false or
    the empty string. Integers are the leading decimal digits after an optional sign
    (a value without digits is 0; values beyond the int range saturate). A boolean is
    true when its first non-blank character is 1, t, T, y or Y.
*/
namespace XmlReadingRules
{
int parseInt (juce::StringRef text);
bool parseBool (juce::StringRef text);

int readInt (const juce::XmlElement& element, juce::StringRef name);
bool readBool (const juce::XmlElement& element, juce::StringRef name);
juce::String readText (const juce::XmlElement& element, juce::StringRef name);
double readDouble (const juce::XmlElement& element, juce::StringRef name);
} // namespace XmlReadingRules
