#include "store/XmlRecordLog.h"

#include "store/AtomicFileWriter.h"
#include "store/StoredDocument.h"
#include "core/XmlReadingRules.h"

#include <limits>
#include <string>
#include <string_view>

namespace XmlRecordLog
{
namespace
{
// Further back than any record this writer makes: a last record that does not fit is not ours.
constexpr juce::int64 maxTailBytes = 4096;

std::string newLine() { return juce::XmlElement::TextFormat().newLineChars; }

std::string tag (const char* start, const juce::String& name)
{
    return (start + name + ">" + juce::XmlElement::TextFormat().newLineChars).toStdString();
}

/** A log as the library's default format writes it, split where an append writes. */
struct Layout
{
    Layout (const juce::String& rootTag, const juce::XmlElement& lastRecord)
    {
        // Rendered by the library itself, so both ways of writing give the same bytes.
        juce::XmlElement root (rootTag);
        root.addChildElement (new juce::XmlElement (lastRecord));
        const auto document = root.toString().toStdString();
        const auto openingTag = tag ("<", rootTag);
        const auto recordStart = document.find (openingTag) + openingTag.size();

        head = document.substr (0, recordStart);
        appended = document.substr (recordStart);
        closingTag = tag ("</", rootTag);
        indentation = appended.substr (0, appended.find ('<'));
    }

    std::string head;        // declaration, blank line, opening tag: everything before the first record
    std::string appended;    // the last record and the closing tag: what an append writes
    std::string closingTag;  // what an append writes over
    std::string indentation; // before each record
};

/** The bytes as text; empty when they are not UTF-8. */
juce::String textOf (std::string_view utf8)
{
    if (! XmlReadingRules::isStrictUtf8 (utf8.data(), utf8.size()))
        return {};

    return juce::String::fromUTF8 (utf8.data(), static_cast<int> (utf8.size()));
}

bool readAt (juce::FileInputStream& in, juce::int64 position, juce::int64 numBytes, std::string& bytes)
{
    bytes.resize (static_cast<size_t> (numBytes));
    return in.setPosition (position) && in.read (bytes.data(), static_cast<int> (numBytes)) == static_cast<int> (numBytes);
}

/** Where the first "</" of the stream starts, looking no further than the given position (which
    is returned when none comes before it); std::nullopt when the stream could not be read. */
std::optional<juce::int64> findFirstClosingTag (juce::FileInputStream& in, juce::int64 end)
{
    // In pieces, so a long history costs a scan, not a copy of the file in memory.
    constexpr juce::int64 pieceSize = 1 << 16;
    std::string piece;
    char previous = 0;

    for (juce::int64 at = 0; at < end; at += pieceSize)
    {
        if (! readAt (in, at, juce::jmin (pieceSize, end - at), piece))
            return std::nullopt;

        if (previous == '<' && piece.front() == '/')
            return at - 1;

        const auto found = piece.find ("</");
        if (found != std::string::npos)
            return at + static_cast<juce::int64> (found);

        previous = piece.back();
    }

    return end;
}

/** True when the end of the file (from the last record's indentation on) is exactly what this
    writer makes: one complete empty element, the closing tag of that root, nothing after. */
bool endsAsWritten (const juce::String& rootTag, const std::string& lastRecordAndClosingTag, size_t closingTagSize)
{
    if (lastRecordAndClosingTag.size() < newLine().size() + closingTagSize)
        return false;

    const auto elementEnd = lastRecordAndClosingTag.size() - newLine().size() - closingTagSize;
    auto element = XmlReadingRules::parse (textOf (std::string_view (lastRecordAndClosingTag).substr (0, elementEnd)));

    return element != nullptr && element->getFirstChildElement() == nullptr
           && Layout (rootTag, *element).appended == lastRecordAndClosingTag;
}

/** Every complete record of a log whose end was cut off while a record was being appended:
    the text up to the end of the last complete element, closed again. */
std::unique_ptr<juce::XmlElement> completeRecordsOf (const juce::String& text, const juce::String& rootTag)
{
    const auto elementEnd = juce::String ("/>") + juce::String (newLine());
    const auto found = text.lastIndexOf (elementEnd);
    if (found < 0)
        return {};

    const auto complete = text.substring (0, found + elementEnd.length());
    const auto outer = XmlReadingRules::parseOuterElement (complete);
    if (outer == nullptr || ! outer->getTagName().equalsIgnoreCase (rootTag))
        return {};

    auto root = XmlReadingRules::parse (complete + tag ("</", outer->getTagName()));
    if (root == nullptr || ! root->getTagName().equalsIgnoreCase (rootTag))
        return {};

    return root;
}

/** Puts the old closing tag back at its place and cuts off anything after it. */
void restoreEnd (const juce::File& file, juce::int64 closingTagAt, const std::string& closingTag)
{
    // A stream of its own: the failed one refuses every further write.
    juce::FileOutputStream out (file, 0);
    if (out.setPosition (closingTagAt) && out.write (closingTag.data(), closingTag.size()))
    {
        out.truncate();
        out.flush();
    }
}
} // namespace

std::optional<bool> appendInPlace (const juce::File& file, const juce::String& rootTag, const juce::XmlElement& record)
{
    if (! file.existsAsFile())
        return std::nullopt;

    const Layout layout (rootTag, record);
    const auto& closingTag = layout.closingTag;
    juce::int64 closingTagAt = 0;

    {
        juce::FileInputStream in (file);
        if (in.failedToOpen())
            return false; // not a judgement on its content (say, no free file handle): change nothing

        const auto size = in.getTotalLength();
        if (size >= std::numeric_limits<int>::max())
            return false; // larger than any reader here can hold: never judged, never changed

        const auto headSize = static_cast<juce::int64> (layout.head.size());
        const auto tailSize = juce::jmin (size, maxTailBytes);
        std::string head, tail;

        if (size < headSize + static_cast<juce::int64> (closingTag.size())
            || ! readAt (in, 0, headSize, head) || head != layout.head
            || ! readAt (in, size - tailSize, tailSize, tail))
            return std::nullopt;

        // The last record starts on a line of its own, after the opening tag.
        const auto recordMarker = newLine() + layout.indentation + "<";
        const auto markerAt = tail.rfind (recordMarker);
        if (markerAt == std::string::npos
            || size - tailSize + static_cast<juce::int64> (markerAt + newLine().size()) < headSize
            || ! endsAsWritten (rootTag, tail.substr (markerAt + newLine().size()), closingTag.size()))
            return std::nullopt;

        closingTagAt = size - static_cast<juce::int64> (closingTag.size());

        // The library's reader ends an element at any "</": a stray closing tag earlier (or a
        // second document joined on) would hide whatever is appended here, so only a file whose
        // one "</" is its closing tag is written in place.
        const auto firstClosing = findFirstClosingTag (in, closingTagAt);
        if (! firstClosing.has_value())
            return false;

        if (*firstClosing != closingTagAt)
            return std::nullopt;
    }

    juce::FileOutputStream out (file, 0); // unbuffered: a short write is reported by write() itself
    if (out.failedToOpen())
        return std::nullopt; // e.g. a read-only file, which the whole-file path replaces

    if (out.setPosition (closingTagAt) && out.write (layout.appended.data(), layout.appended.size()))
    {
        out.flush(); // also syncs to disk
        if (out.getStatus().wasOk())
            return true;
    }

    // Cut short (a full disk, a quota): the file ends as before, without any of the record.
    restoreEnd (file, closingTagAt, closingTag);
    return false;
}

bool appendByRewriting (const juce::File& file, const juce::String& rootTag, const juce::XmlElement& record)
{
    auto root = std::make_unique<juce::XmlElement> (rootTag);
    auto loaded = StoredDocument::load (file);
    bool keepOldBytes = false;

    switch (loaded.status)
    {
        case StoredDocument::Status::missing:
            break;

        case StoredDocument::Status::readError:
            return false; // the history may be fine: never judge it by a failed read

        case StoredDocument::Status::unreadable:
            if (auto recovered = completeRecordsOf (loaded.text, rootTag))
                root = std::move (recovered);
            keepOldBytes = file.getSize() > 0;
            break;

        case StoredDocument::Status::parsed:
        {
            // Another document, or one whose tree lacks what its text holds (see
            // hasHiddenElements): the old bytes stay readable in the copy aside.
            const bool isLog = loaded.root->getTagName().equalsIgnoreCase (rootTag);
            keepOldBytes = ! isLog || loaded.hasHiddenElements || loaded.hasUnknownEncoding;
            if (isLog)
                root = std::move (loaded.root);
            break;
        }
    }

    juce::File aside;
    if (keepOldBytes)
    {
        // The old history could not be kept safe, so it is not overwritten either.
        aside = AtomicFileWriter::keepAside (file);
        if (aside == juce::File())
            return false;
    }

    root->addChildElement (new juce::XmlElement (record));
    if (AtomicFileWriter::replaceWithText (file, root->toString()))
        return true;

    // The original is still in place, so the copy aside would only be a duplicate.
    aside.deleteFile();
    return false;
}

bool append (const juce::File& file, const juce::String& rootTag, const juce::XmlElement& record)
{
    if (const auto written = appendInPlace (file, rootTag, record))
        return *written;

    return appendByRewriting (file, rootTag, record);
}

std::unique_ptr<juce::XmlElement> read (const juce::File& file, const juce::String& rootTag)
{
    auto loaded = StoredDocument::load (file);

    if (loaded.status == StoredDocument::Status::parsed)
        return std::move (loaded.root);

    if (loaded.status == StoredDocument::Status::unreadable)
        return completeRecordsOf (loaded.text, rootTag);

    return {};
}
} // namespace XmlRecordLog
