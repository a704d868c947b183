#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

/** The append-only logs ("Sessions.xml", "Questions.xml"): one document element holding one
    element per record, oldest first, in the library's default XML text format.

    An append writes only the new record and the closing tag, over the old closing tag, so
    its cost does not grow with the history. The bytes are exactly those a rewrite of the
    whole document would give, so a file reads and looks the same whichever way it was
    written. A file in any other shape (missing, empty, hand-edited, unreadable) is rewritten
    whole and atomically instead, keeping an unreadable one aside. So is a file whose text holds
    elements the library's reader does not return (it ends an element at any "</" and ignores
    what follows the document element): a stray closing tag, a record typed after the end, two
    logs joined. Its old bytes are kept aside before the rewrite, so nothing hidden is lost.
    A file that cannot be opened or read in full is left as it is and the append fails.

    An append cut short by a crash or a full disk leaves the file without its closing tag.
    Readers then still get every complete record, and the next append keeps them, keeps the
    damaged bytes aside and writes the repaired file, so at most the record being written is
    lost. The damaged file stays in place until the repaired one replaces it.

    Appends expect the caller to hold the data folder's ProgressFileLock.
*/
namespace XmlRecordLog
{
/** Adds the record as the last child of the root. False when it could not be written; the
    file then still holds every earlier record. */
bool append (const juce::File& file, const juce::String& rootTag, const juce::XmlElement& record);

/** The in-place append alone. std::nullopt when the file is not exactly as this writer leaves
    it (then nothing was changed); otherwise whether the record was written. A write that fails
    part-way puts the old end of the file back. */
std::optional<bool> appendInPlace (const juce::File& file, const juce::String& rootTag, const juce::XmlElement& record);

/** The whole-file append: read the document (or the complete records of a torn one), add the
    record, replace the file atomically. An unreadable file is kept aside first; when the
    replace fails the original is left exactly as it was. */
bool appendByRewriting (const juce::File& file, const juce::String& rootTag, const juce::XmlElement& record);

/** The file's document element, whatever its tag. For a file torn by an interrupted append, one
    holding its complete records. nullptr without a file or when neither can be read. */
std::unique_ptr<juce::XmlElement> read (const juce::File& file, const juce::String& rootTag);
} // namespace XmlRecordLog
