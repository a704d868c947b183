/*
 * Parses the stored XML and reads attribute values with fixed, lenient rules. Text is parsed only
 * after a check that turns away input that would stall the parser. The integer and boolean readers
 * never fail: bad input gives 0 or false.
 */
#include "store/XmlReadingRules.h"

#include <limits>

namespace XmlReadingRules
{
bool wouldHangTheParser (const juce::String& text)
{
    // Follows the parser's own skipping of white space, comments and instructions between
    // elements: it hangs when that skipping passed an instruction and stopped on text.
    auto p = text.getCharPointer();
    for (;;)
    {
        // Only text after an instruction opener can hang, so each pass starts at the next "<?";
        // with none left, nothing hangs.
        const auto at = p.indexOf (juce::CharPointer_ASCII ("<?"));
        if (at < 0)
            return false;
        p += at;

        bool passedInstruction = false;
        for (;;)
        {
            p.incrementToEndOfWhitespace();
            if (p.isEmpty())
                return false;
            if (*p != '<')
                break;

            const bool comment = p[1] == '!' && p[2] == '-' && p[3] == '-';
            const bool instruction = p[1] == '?';
            if (! comment && ! instruction)
                break;

            // Skips the opener (four characters for a comment, two for an instruction), then the
            // body and its terminator. For example, "<?a?> x" passes the instruction and stops on
            // "x", giving true.
            p += comment ? 4 : 2;
            const auto end = p.indexOf (juce::CharPointer_ASCII (comment ? "-->" : "?>"));
            if (end < 0)
                return false; // the parser stops there: out of data
            p += end + (comment ? 3 : 2);
            passedInstruction = passedInstruction || instruction;
        }

        // Text after comments alone is accepted; otherwise the outer loop searches on from here.
        if (passedInstruction && *p != '<')
            return true;
    }
}

std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    if (wouldHangTheParser (text))
        return {};
    return juce::XmlDocument::parse (text);
}

std::unique_ptr<juce::XmlElement> parse (const juce::File& file)
{
    if (! file.existsAsFile())
        return {};
    return parse (file.loadFileAsString());
}

int parseInt (juce::StringRef text)
{
    auto p = text.text;
    while (p.isWhitespace())
        ++p;

    bool negative = false;
    // A sign with no digits after it, like "-", gives 0. Reading stops at the first non-digit, so
    // "12abc" gives 12.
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
        // Clamped at 2^31, so "99999999999" stops growing there: negated it gives INT_MIN exactly,
        // and unsigned it is cut to INT_MAX below.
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
    // Only the first non-blank character counts: "yes", "True" and "1" are true; empty, "0" and
    // "no" are false.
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
