#include "core/XmlReadingRules.h"

#include <limits>

namespace XmlReadingRules
{
int parseInt (juce::StringRef text)
{
    auto p = text.text;
    while (p.isWhitespace())
        ++p;

    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = (*p == '-');
        ++p;
    }

    // Accumulate in 64 bits and saturate, so a huge value cannot overflow.
    constexpr juce::int64 limit = static_cast<juce::int64> (std::numeric_limits<int>::max()) + 1;
    juce::int64 magnitude = 0;

    while (p.isDigit())
    {
        magnitude = juce::jmin (limit, magnitude * 10 + (*p - '0'));
        ++p;
    }

    if (negative)
        return static_cast<int> (-magnitude);

    return static_cast<int> (juce::jmin (magnitude, limit - 1));
}

bool parseBool (juce::StringRef text)
{
    auto p = text.text;
    while (p.isWhitespace())
        ++p;

    const auto c = *p;
    return c == '1' || c == 't' || c == 'T' || c == 'y' || c == 'Y';
}

int readInt (const juce::XmlElement& element, juce::StringRef name)
{
    return parseInt (element.getStringAttribute (name));
}

bool readBool (const juce::XmlElement& element, juce::StringRef name)
{
    return parseBool (element.getStringAttribute (name));
}

juce::String readText (const juce::XmlElement& element, juce::StringRef name)
{
    return element.getStringAttribute (name);
}

double readDouble (const juce::XmlElement& element, juce::StringRef name)
{
    return element.getDoubleAttribute (name);
}
} // namespace XmlReadingRules
