#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** The lenient attribute reading shared by every reader of the progress files.

    Names are matched exactly (case-sensitive). A missing attribute reads as 0, false or
    the empty string. Integers are the leading decimal digits after an optional sign
    (a value without digits is 0; values beyond the int range saturate). A boolean is
    true when its first non-blank character is 1, t, T, y or Y.
*/
namespace XmlReadingRules
{
/** The library's XML parser never returns on text that follows a processing instruction
    ("<?...?>") inside an element: it steps back to the instruction again and again. True when
    the text has that shape anywhere (the progress files never do, unless edited by hand or
    damaged); such text is read as unreadable instead. */
bool wouldHangTheParser (const juce::String& text);

/** True when the bytes are UTF-8 as the standard has it: no stray continuation byte, no lead
    byte without its continuation bytes, no overlong form, surrogate or value past U+10FFFF. The
    library's own check lets some of these pass, and its text functions then step past the end. */
bool isStrictUtf8 (const char* bytes, size_t numBytes);

/** A file's bytes as text, as the library reads a file (byte order marks, UTF-16), except that
    bytes that are not strict UTF-8 are read one by one as Latin-1 characters. */
juce::String textFromBytes (const void* bytes, size_t numBytes);

/** The library's parser mishandles some references: on a numeric one that is malformed or names
    no character it steps past the text's end or writes a broken character, and it parses an
    unknown named one again as markup. The text with every "&" that does not start a reference
    it reads well written as "&amp;", so that it reads as itself; the text itself when there is
    none (the progress files never have one, unless edited by hand or damaged). */
juce::String withReadableReferences (const juce::String& text);

/** The document element of the text, or nullptr when it is unreadable (see wouldHangTheParser);
    references as withReadableReferences leaves them. */
std::unique_ptr<juce::XmlElement> parse (const juce::String& text);
/** The same, reading only the document element's own tag and attributes. */
std::unique_ptr<juce::XmlElement> parseOuterElement (const juce::String& text);
/** The same for a file's text, as the library reads a file (byte order marks, UTF-16). */
std::unique_ptr<juce::XmlElement> parse (const juce::File& file);

int parseInt (juce::StringRef text);
bool parseBool (juce::StringRef text);
/** A number as the library reads it, but an exponent of more significant digits than a double
    can use reads as 0, as unreadable text does: the library sums them into an int unchecked. */
double parseDouble (juce::StringRef text);

int readInt (const juce::XmlElement& element, juce::StringRef name);
bool readBool (const juce::XmlElement& element, juce::StringRef name);
juce::String readText (const juce::XmlElement& element, juce::StringRef name);
double readDouble (const juce::XmlElement& element, juce::StringRef name);
} // namespace XmlReadingRules
