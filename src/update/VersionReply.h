#pragma once

#include <juce_core/juce_core.h>

#include <string_view>

/** Reads the version service's reply and compares versions. The reply is untrusted bytes from
    the network: only a bounded, well-formed "new_version" is ever read from it, and no reply,
    however crafted, can make the reading run out of stack or read past its end.
*/
class VersionReply
{
public:
    /** The reply's "new_version" as text, or empty when the reply is not usable: larger than
        maxReplyBytes, not UTF-8, holding a zero byte, nested too deep, holding a number too long for
        the parser, not a JSON object. */
    static juce::String newVersion (std::string_view replyBytes);

    /** Dot-separated decimal components, each read from its leading digits (none, or missing, is 0). */
    static bool isNewerVersion (const juce::String& local, const juce::String& remote);

    static constexpr int maxReplyBytes = 64 * 1024;
    static constexpr int maxVersionLength = 64;
    static constexpr int maxVersionComponents = 8;

    /** The most opening brackets a reply may hold, quoted or not. */
    static constexpr int maxOpeningBrackets = 256;
    /** The longest run of digits a reply may hold, quoted or not. */
    static constexpr int maxDigitRun = 18;
    /** The longest run of digits after an "e" or "E" (and a sign): a number's exponent. */
    static constexpr int maxExponentDigits = 8;
    /** The longest run of digits after a minus sign and another character: the parser reads that
        character as a digit, worth up to seven digits (U+10FFFF is 1,114,111). */
    static constexpr int maxDigitRunAfterMinus = maxDigitRun - 7;
};
