/*
 * Loads a progress file in stages that tell the kinds of failure apart. readBytes gets all the
 * bytes or fails, decode turns them into text by byte-order mark or declared encoding, and
 * XmlReadingRules parses that text. load then compares a raw count of start tags in the text with
 * the elements in the parsed tree, to flag content that a rewrite from the tree would drop.
 * resolveLinks lets callers act on the file a link points at.
 */
#include "store/StoredDocument.h"

#include "core/XmlReadingRules.h"

#include <limits>

namespace StoredDocument
{
namespace
{
/** The encoding named in the XML declaration, lower case; empty without one. */
juce::String declaredEncoding (const juce::MemoryBlock& bytes)
{
    // Byte by byte: the declaration is ASCII whatever follows it.
    juce::String head;
    const auto* data = static_cast<const unsigned char*> (bytes.getData());
    // Only the first 200 bytes are read, each taken as the character of the same number, which is
    // enough for a declaration at the start.
    for (size_t i = 0; i < juce::jmin<size_t> (bytes.getSize(), 200); ++i)
        head += juce::String::charToString (static_cast<juce::juce_wchar> (data[i]));

    const auto start = head.indexOf ("<?xml");
    const auto end = head.indexOf ("?>");
    if (start < 0 || end < start)
        return {};

    const auto declaration = head.substring (start, end);
    const auto at = declaration.indexOf ("encoding");
    if (at < 0)
        return {};

    // For encoding="ISO-8859-1" standalone="yes", unquoted strips the outer quotes, and the cut at
    // the next quote leaves "iso-8859-1" once lower-cased.
    const auto value = declaration.substring (at).fromFirstOccurrenceOf ("=", false, false).trim().unquoted();
    return value.upToFirstOccurrenceOf ("\"", false, false).upToFirstOccurrenceOf ("'", false, false).trim().toLowerCase();
}

bool startsWith (juce::String::CharPointerType p, const char* text)
{
    // When p reaches the end of its string, its 0 differs from the next text character, so the
    // walk stops there.
    for (; *text != 0; ++text, ++p)
        if (*p != static_cast<juce::juce_wchar> (*text))
            return false;

    return true;
}
} // namespace

bool readBytes (const juce::File& file, juce::MemoryBlock& bytes)
{
    juce::FileInputStream in (file);
    if (in.failedToOpen())
        return false;

    const auto size = in.getTotalLength();

    // A string holds at most an int's worth of bytes; a larger file is read by nobody.
    if (size < 0 || size >= std::numeric_limits<int>::max())
        return false;

    bytes.setSize (static_cast<size_t> (size));
    return size == 0 || in.read (bytes.getData(), static_cast<int> (size)) == static_cast<int> (size);
}

juce::String decode (const juce::MemoryBlock& bytes, bool& unknownEncoding)
{
    unknownEncoding = false;
    const auto* data = static_cast<const unsigned char*> (bytes.getData());
    const auto size = bytes.getSize();
    // A byte-order mark in either order means UTF-16. Such text goes straight to textFromBytes and
    // is never checked against a declared encoding.
    const bool utf16 = size >= 2 && ((data[0] == 0xff && data[1] == 0xfe) || (data[0] == 0xfe && data[1] == 0xff));

    if (! utf16)
    {
        const auto encoding = declaredEncoding (bytes);

        if (encoding == "iso-8859-1" || encoding == "latin1" || encoding == "latin-1" || encoding == "us-ascii")
        {
            // One byte, one character of the same number.
            juce::String text;
            // Bytes from 0x80 up take two bytes each in UTF-8, so twice the size is enough.
            text.preallocateBytes (size * 2);
            for (size_t i = 0; i < size; ++i)
                text += juce::String::charToString (static_cast<juce::juce_wchar> (data[i]));
            return text;
        }

        // Any other named encoding is flagged, but the bytes are still decoded by textFromBytes. A
        // file with no declaration counts as known.
        unknownEncoding = encoding.isNotEmpty() && encoding != "utf-8" && encoding != "utf8" && encoding != "utf-16";
    }

    return XmlReadingRules::textFromBytes (bytes.getData(), size);
}

Loaded load (const juce::File& file)
{
    Loaded loaded;

    if (! file.existsAsFile())
        return loaded;

    juce::MemoryBlock bytes;
    if (! readBytes (file, bytes))
    {
        loaded.status = Status::readError;
        return loaded;
    }

    loaded.text = decode (bytes, loaded.hasUnknownEncoding);
    loaded.root = XmlReadingRules::parse (loaded.text);
    loaded.status = loaded.root != nullptr ? Status::parsed : Status::unreadable;
    loaded.hasHiddenElements = loaded.root != nullptr && countStartTags (loaded.text) > countElements (*loaded.root);
    return loaded;
}

int countStartTags (const juce::String& text)
{
    int count = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        if (*p != '<')
            continue;

        // Skipped whole, so a "<" inside them is not taken for a tag.
        const std::pair<const char*, const char*> skipped[] = { { "<!--", "-->" }, { "<![CDATA[", "]]>" }, { "<?", "?>" } };
        bool wasSkipped = false;

        for (const auto& [open, close] : skipped)
        {
            if (startsWith (p, open))
            {
                const auto end = juce::CharacterFunctions::find (p, juce::CharPointer_ASCII (close));
                if (end.isEmpty())
                    return count;

                // p now rests on the start of the closing sequence. The loop's step moves past it,
                // and none of the closing sequences holds a "<".
                p = end;
                wasSkipped = true;
                break;
            }
        }

        if (wasSkipped)
            continue;

        const auto next = *(p + 1);
        // A name must follow, so "</x>", "<!DOCTYPE" and a lone "<" are not counted. At the last
        // character of the text, the next one is the terminating 0.
        if (juce::CharacterFunctions::isLetter (next) || next == '_' || next == ':')
            ++count;
    }

    return count;
}

int countElements (const juce::XmlElement& root)
{
    // For <a><b/>text<c/></a> this gives 3: a, b and c.
    int count = 1;

    for (auto* child : root.getChildIterator())
        if (! child->isTextElement())
            count += countElements (*child);

    return count;
}

juce::File resolveLinks (const juce::File& file)
{
    auto target = file;

    // A bounded number of steps, so a loop of links ends.
    for (int i = 0; i < 40 && target.isSymbolicLink(); ++i)
    {
        const auto next = target.getLinkedTarget();
        // A link that points to itself stops the walk at once.
        if (next == target)
            break;

        target = next;
    }

    return target;
}
} // namespace StoredDocument
