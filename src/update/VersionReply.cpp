#include "update/VersionReply.h"

#include "core/XmlReadingRules.h"

#include <algorithm>
#include <cstring>

namespace
{
/** The JSON parser recurses once per level of nesting. Counting every opening bracket, inside
    strings too, bounds that depth whatever the reply's quoting: the parser reads both '…' and
    "…" strings, and a guard that follows quotes can be fooled into counting less than it parses. */
bool hasTooManyBrackets (std::string_view bytes)
{
    const auto count = std::count_if (bytes.begin(), bytes.end(), [] (char c) { return c == '[' || c == '{'; });
    return count > VersionReply::maxOpeningBrackets;
}

/** True when the digit run at i follows a minus sign, any blanks, and one other character. The
    parser takes that character's code as the number's first digit whatever it is. Bytes of
    characters beyond ASCII count as blanks, since some locales make such characters white space. */
bool followsMinusAndAnotherCharacter (std::string_view bytes, size_t i)
{
    const auto isBlank = [] (char c) { return c == ' ' || (c >= '\t' && c <= '\r') || static_cast<unsigned char> (c) >= 0x80; };
    bool another = false;
    while (i > 0)
    {
        const auto c = bytes[--i];
        if (c == '-' && another)
            return true;
        if (isBlank (c))
        {
            another = another || static_cast<unsigned char> (c) >= 0x80;
            continue;
        }
        if (another || (c >= '0' && c <= '9'))
            return false;
        another = true;
    }
    return false;
}

/** The JSON parser reads a number's digits into 64 bits without a check, which overflows (undefined
    behaviour) from 19 digits on, and an exponent's into an int, from 10. No usable reply has such a
    run, quoted or not. */
bool hasLongDigitRun (std::string_view bytes)
{
    int run = 0;
    int limit = VersionReply::maxDigitRun;
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        const auto c = bytes[i];
        const auto isDigit = c >= '0' && c <= '9';
        if (isDigit && run == 0)
        {
            const bool afterExponentMark = i > 0 && (bytes[i - 1] == 'e' || bytes[i - 1] == 'E'
                                                     || ((bytes[i - 1] == '+' || bytes[i - 1] == '-') && i > 1
                                                         && (bytes[i - 2] == 'e' || bytes[i - 2] == 'E')));
            limit = afterExponentMark ? VersionReply::maxExponentDigits : VersionReply::maxDigitRun;
            if (followsMinusAndAnotherCharacter (bytes, i))
                limit = std::min (limit, VersionReply::maxDigitRunAfterMinus);
        }
        run = isDigit ? run + 1 : 0;
        if (run > limit)
            return true;
    }
    return false;
}

juce::StringArray splitComponents (const juce::String& version)
{
    juce::StringArray parts;
    int start = 0;
    for (;;)
    {
        const auto dot = version.indexOfChar (start, '.');
        parts.add (version.substring (start, dot < 0 ? version.length() : dot));
        if (dot < 0)
            return parts;
        start = dot + 1;
    }
}

/** A component's leading digits without leading zeros: "0" and "" both read as empty, i.e. 0.
    Kept as text so that any number of digits compares exactly. */
juce::String leadingNumber (const juce::String& component)
{
    int end = 0;
    while (end < component.length() && juce::CharacterFunctions::isDigit (component[end]))
        ++end;
    int start = 0;
    while (start < end && component[start] == '0')
        ++start;
    return component.substring (start, end);
}

int compareNumbers (const juce::String& a, const juce::String& b)
{
    if (a.length() != b.length())
        return a.length() < b.length() ? -1 : 1;
    return a.compare (b);
}
} // namespace

juce::String VersionReply::newVersion (std::string_view bytes)
{
    if (bytes.size() > static_cast<size_t> (maxReplyBytes) || bytes.find ('\0') != std::string_view::npos)
        return {};

    // Checked before anything walks the text: a sequence cut off at the end would walk past it,
    // and the library's own check lets some broken sequences pass.
    if (! XmlReadingRules::isStrictUtf8 (bytes.data(), bytes.size()))
        return {};

    if (hasTooManyBrackets (bytes) || hasLongDigitRun (bytes))
        return {};

    juce::var parsed;
    if (juce::JSON::parse (juce::String::fromUTF8 (bytes.data(), static_cast<int> (bytes.size())), parsed).failed())
        return {};

    auto* object = parsed.getDynamicObject();
    if (object == nullptr)
        return {};

    const auto& version = object->getProperty ("new_version");
    if (version.isString() || version.isInt() || version.isInt64() || version.isDouble())
        return version.toString();
    return {};
}

bool VersionReply::isNewerVersion (const juce::String& local, const juce::String& remote)
{
    if (remote.length() > maxVersionLength)
        return false;

    const auto ours = splitComponents (local);
    const auto theirs = splitComponents (remote);
    if (theirs.size() > maxVersionComponents)
        return false;

    for (int i = 0; i < juce::jmax (ours.size(), theirs.size()); ++i)
    {
        // StringArray gives an empty string past its end: a missing component reads as 0.
        const auto order = compareNumbers (leadingNumber (ours[i]), leadingNumber (theirs[i]));
        if (order != 0)
            return order < 0;
    }
    return false;
}
