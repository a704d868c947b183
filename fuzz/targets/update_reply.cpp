// The version service's reply: the size, text and nesting checks, the JSON parse and the
// version comparison, on any bytes a server (or anything between) could send.

#include "FuzzSupport.h"

#include "update/VersionReply.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const std::string_view reply (reinterpret_cast<const char*> (data), size);
    const auto version = VersionReply::newVersion (reply);

    using FuzzSupport::check;
    check (version.length() <= VersionReply::maxReplyBytes, "a version longer than the reply");
    check (! VersionReply::isNewerVersion (version, version), "a version newer than itself");
    const auto newer = VersionReply::isNewerVersion ("1.2.2", version);
    check (! (newer && VersionReply::isNewerVersion (version, "1.2.2")), "each version newer than the other");

    // The comparison also on the raw text, as a reply's version string is arbitrary.
    if (juce::CharPointer_UTF8::isValidString (reply.data(), static_cast<int> (size)))
    {
        const auto text = juce::String::fromUTF8 (reply.data(), static_cast<int> (size));
        check (! VersionReply::isNewerVersion (text, text), "a text newer than itself");
    }
    return 0;
}
