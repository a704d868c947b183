#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** Reading a progress file whole, telling apart what the disk refused from what failed to parse.

    A file that could not be opened or read in full (no free file handles, an I/O error, a file
    too large to hold in memory) is never judged by its content: its callers change nothing.
    Only bytes read in full that do not parse make a file unreadable.
*/
namespace StoredDocument
{
enum class Status
{
    missing,    // no such file
    readError,  // it exists but its bytes could not all be read
    unreadable, // read in full, but not an XML document
    parsed
};

struct Loaded
{
    Status status = Status::missing;
    std::unique_ptr<juce::XmlElement> root; // when parsed
    juce::String text;                      // the decoded text, when read

    /** The text holds element start tags that the parsed tree lacks: a stray closing tag, an
        element after the document element, two documents joined. A rewrite from the tree would
        lose them, so the old bytes must be kept aside first. */
    bool hasHiddenElements = false;

    /** The file declares an encoding this reader cannot decode, so it must not be rewritten
        from what was read. */
    bool hasUnknownEncoding = false;
};

/** Reads the file in full and parses it. UTF-8 (with or without BOM) and UTF-16 with a BOM are
    read as such; a declared ISO-8859-1 (Latin-1) or US-ASCII encoding is honoured. */
Loaded load (const juce::File& file);

/** The bytes of the file, or false when it could not be opened or read in full. */
bool readBytes (const juce::File& file, juce::MemoryBlock& bytes);

/** The bytes as text, in their declared encoding (see load). */
juce::String decode (const juce::MemoryBlock& bytes, bool& unknownEncoding);

/** Element start tags in the text ("<" then a name), outside comments, CDATA and
    processing instructions. */
int countStartTags (const juce::String& text);

/** The element and all the elements below it (text nodes are not counted). */
int countElements (const juce::XmlElement& root);

/** The file a link points at, followed through every link; the file itself when it is none. */
juce::File resolveLinks (const juce::File& file);
} // namespace StoredDocument
