#include "store/XmlRecordLog.h"

#include "store/AtomicFileWriter.h"
#include "core/XmlReadingRules.h"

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

/** Every complete record of a file whose end was cut off while a record was being appended:
    the text up to the end of the last complete element, closed again. */
std::unique_ptr<juce::XmlElement> completeRecordsOf (const juce::File& file, const juce::String& rootTag)
{
    juce::MemoryBlock data;
    if (! file.loadFileAsData (data))
        return {};

    const std::string_view bytes (static_cast<const char*> (data.getData()), data.getSize());
    const auto elementEnd = std::string ("/>").append (newLine());
    const auto found = bytes.rfind (elementEnd);
    if (found == std::string_view::npos)
        return {};

    const auto text = textOf (bytes.substr (0, found + elementEnd.size()));
    if (XmlReadingRules::wouldHangTheParser (text))
        return {};
    const auto outer = juce::XmlDocument (text).getDocumentElement (true);
    if (outer == nullptr || ! outer->getTagName().equalsIgnoreCase (rootTag))
        return {};

    auto root = XmlReadingRules::parse (text + tag ("</", outer->getTagName()));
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
            return std::nullopt;

        const auto size = in.getTotalLength();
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

    if (file.existsAsFile())
    {
        auto existing = XmlReadingRules::parse (file);

        if (existing != nullptr && existing->getTagName().equalsIgnoreCase (rootTag))
        {
            root = std::move (existing);
        }
        else
        {
            auto recovered = existing == nullptr ? completeRecordsOf (file, rootTag) : nullptr;

            // The old history could not be kept safe, so it is not overwritten either.
            if (file.getSize() > 0 && AtomicFileWriter::moveAside (file) == juce::File())
                return false;

            if (recovered != nullptr)
                root = std::move (recovered);
        }
    }

    root->addChildElement (new juce::XmlElement (record));
    return AtomicFileWriter::replaceWithText (file, root->toString());
}

bool append (const juce::File& file, const juce::String& rootTag, const juce::XmlElement& record)
{
    if (const auto written = appendInPlace (file, rootTag, record))
        return *written;

    return appendByRewriting (file, rootTag, record);
}

std::unique_ptr<juce::XmlElement> read (const juce::File& file, const juce::String& rootTag)
{
    if (! file.existsAsFile())
        return {};

    if (auto root = XmlReadingRules::parse (file))
        return root;

    return completeRecordsOf (file, rootTag);
}
} // namespace XmlRecordLog
