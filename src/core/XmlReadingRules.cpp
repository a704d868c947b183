#include "core/XmlReadingRules.h"

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>

namespace XmlReadingRules
{
namespace
{
/** The length of the strict UTF-8 sequence at p, or 0 when there is none. */
size_t sequenceLength (const unsigned char* p, const unsigned char* end)
{
    const auto c = p[0];
    if (c < 0x80)
        return 1;

    size_t length = 0;
    unsigned char low = 0x80, high = 0xbf; // the second byte's range
    if (c >= 0xc2 && c <= 0xdf)      length = 2;
    else if (c == 0xe0)              { length = 3; low = 0xa0; }
    else if (c >= 0xe1 && c <= 0xec) length = 3;
    else if (c == 0xed)              { length = 3; high = 0x9f; }
    else if (c >= 0xee && c <= 0xef) length = 3;
    else if (c == 0xf0)              { length = 4; low = 0x90; }
    else if (c >= 0xf1 && c <= 0xf3) length = 4;
    else if (c == 0xf4)              { length = 4; high = 0x8f; }
    else                             return 0;

    if (static_cast<size_t> (end - p) < length || p[1] < low || p[1] > high)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if (p[i] < 0x80 || p[i] > 0xbf)
            return 0;
    return length;
}
} // namespace

bool isStrictUtf8 (const char* bytes, size_t numBytes)
{
    auto* p = reinterpret_cast<const unsigned char*> (bytes);
    const auto* end = p + numBytes;
    while (p < end)
    {
        const auto length = sequenceLength (p, end);
        if (length == 0)
            return false;
        p += length;
    }
    return true;
}

juce::String textFromBytes (const void* bytes, size_t numBytes)
{
    auto* p = static_cast<const unsigned char*> (bytes);
    const auto* end = p + numBytes;

    // UTF-16 with its byte order mark: the library reads that well.
    if (numBytes >= 2 && ((p[0] == 0xfe && p[1] == 0xff) || (p[0] == 0xff && p[1] == 0xfe)))
        return juce::String::createStringFromData (bytes, static_cast<int> (numBytes));

    if (numBytes >= 3 && p[0] == 0xef && p[1] == 0xbb && p[2] == 0xbf)
        p += 3;

    const auto* text = reinterpret_cast<const char*> (p);
    const auto size = static_cast<size_t> (end - p);
    if (isStrictUtf8 (text, size))
        return juce::String::fromUTF8 (text, static_cast<int> (size));

    juce::String result;
    result.preallocateBytes (size * 2);
    while (p < end)
    {
        if (const auto length = sequenceLength (p, end); length > 0)
        {
            result += juce::String::fromUTF8 (reinterpret_cast<const char*> (p), static_cast<int> (length));
            p += length;
        }
        else
        {
            result += juce::String::charToString (static_cast<juce::juce_wchar> (*p));
            ++p;
        }
    }
    return result;
}

bool wouldHangTheParser (const juce::String& text)
{
    // Follows the parser's own skipping of white space, comments and instructions between
    // elements: it hangs when that skipping passed an instruction and stopped on text.
    auto p = text.getCharPointer();
    for (;;)
    {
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

            p += comment ? 4 : 2;
            const auto end = p.indexOf (juce::CharPointer_ASCII (comment ? "-->" : "?>"));
            if (end < 0)
                return false; // the parser stops there: out of data
            p += end + (comment ? 3 : 2);
            passedInstruction = passedInstruction || instruction;
        }

        if (passedInstruction && *p != '<')
            return true;
    }
}

namespace
{
bool isHexDigit (char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

/** True when the text after an "&" is a reference the library's parser reads well: one of the
    five named ones, or a numeric one, closed by ";", that names a character. */
bool startsAReadableReference (std::string_view rest)
{
    // The parser ignores the named ones' case.
    const auto sameLetter = [] (char named, char written) { return named == juce::CharacterFunctions::toLowerCase (static_cast<juce::juce_wchar> (written)); };
    for (const std::string_view named : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        if (rest.size() >= named.size() && std::equal (named.begin(), named.end(), rest.begin(), sameLetter))
            return true;

    if (rest.empty() || rest[0] != '#')
        return false;
    rest.remove_prefix (1);

    const bool hex = ! rest.empty() && (rest[0] == 'x' || rest[0] == 'X');
    if (hex)
        rest.remove_prefix (1);

    // The parser's own limits on the digits; past them it misreads the text around them.
    const size_t maxDigits = hex ? 8 : 12;
    juce::int64 value = 0;
    size_t digits = 0;
    for (; digits < rest.size() && (hex ? isHexDigit (rest[digits]) : (rest[digits] >= '0' && rest[digits] <= '9')); ++digits)
    {
        if (digits == maxDigits)
            return false;
        value = value * (hex ? 16 : 10) + juce::CharacterFunctions::getHexDigitValue (static_cast<juce::juce_wchar> (rest[digits]));
    }

    return digits > 0 && digits < rest.size() && rest[digits] == ';'
           && value > 0 && value <= 0x10ffff && ! (value >= 0xd800 && value <= 0xdfff);
}
} // namespace

juce::String withReadableReferences (const juce::String& text)
{
    // Markup is ASCII, so the UTF-8 bytes can be scanned one by one.
    const std::string_view bytes (text.toRawUTF8(), text.getNumBytesAsUTF8());

    std::string mended;
    size_t copied = 0;
    for (auto at = bytes.find ('&'); at != std::string_view::npos; at = bytes.find ('&', at + 1))
    {
        if (startsAReadableReference (bytes.substr (at + 1)))
            continue;
        mended.append (bytes, copied, at + 1 - copied);
        mended += "amp;";
        copied = at + 1;
    }

    if (copied == 0)
        return text;
    mended.append (bytes, copied);
    return juce::String::fromUTF8 (mended.data(), static_cast<int> (mended.size()));
}

std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    if (wouldHangTheParser (text))
        return {};
    return juce::XmlDocument::parse (withReadableReferences (text));
}

std::unique_ptr<juce::XmlElement> parseOuterElement (const juce::String& text)
{
    if (wouldHangTheParser (text))
        return {};
    return juce::XmlDocument (withReadableReferences (text)).getDocumentElement (true);
}

std::unique_ptr<juce::XmlElement> parse (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! file.existsAsFile() || ! file.loadFileAsData (bytes))
        return {};
    return parse (textFromBytes (bytes.getData(), bytes.getSize()));
}

double parseDouble (juce::StringRef text)
{
    // No double has an exponent beyond a few hundred; 9 significant digits still fit an int.
    constexpr int maxExponentDigits = 6;
    auto p = text.text;
    while (p.isWhitespace())
        ++p;
    // Only the number's own characters: the text may run on past it (a document's next attribute).
    for (auto c = p; c.isDigit() || *c == '.' || *c == '+' || *c == '-' || *c == 'e' || *c == 'E'; ++c)
    {
        if (*c != 'e' && *c != 'E')
            continue;
        auto q = c + 1;
        if (*q == '+' || *q == '-')
            ++q;
        while (*q == '0')
            ++q;
        for (int digits = 0; q.isDigit(); ++q)
            if (++digits > maxExponentDigits)
                return 0.0;
    }
    return juce::CharacterFunctions::readDoubleValue (p);
}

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
    return parseDouble (element.getStringAttribute (name));
}
} // namespace XmlReadingRules
