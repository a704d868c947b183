#include "stats/QuestionsReader.h"

#include "store/ProgressFileLock.h"
#include "store/XmlPersistenceInterface.h"
#include "core/XmlReadingRules.h"

#include <cstring>

namespace
{
/** A cursor over the file's bytes; every step fails (returns false) rather than guessing. */
struct Scanner
{
    const char* p;
    const char* end;

    bool atEnd() const { return p >= end; }
    bool startsWith (const char* s) const
    {
        const auto n = std::strlen (s);
        return static_cast<size_t> (end - p) >= n && std::memcmp (p, s, n) == 0;
    }

    void skipSpace()
    {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'))
            ++p;
    }

    bool skipPast (const char* terminator)
    {
        const auto n = std::strlen (terminator);
        for (; p + n <= end; ++p)
            if (std::memcmp (p, terminator, n) == 0)
            {
                p += n;
                return true;
            }
        return false;
    }

    /** Declarations, processing instructions and comments between the markup that matters. */
    bool skipMisc()
    {
        for (;;)
        {
            skipSpace();
            // The terminator is looked for after the opening, as the full parser does: "<!-->"
            // opens a comment and does not close it.
            if (startsWith ("<?"))
            {
                p += 2;
                if (! skipPast ("?>"))
                    return false;
            }
            else if (startsWith ("<!--"))
            {
                p += 4;
                if (! skipPast ("-->"))
                    return false;
            }
            else
            {
                return true;
            }
        }
    }

    static bool isNameChar (char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' || c == ':';
    }

    bool readName (const char*& start, size_t& length)
    {
        start = p;
        while (p < end && isNameChar (*p))
            ++p;
        length = static_cast<size_t> (p - start);
        return length > 0 && ! (*start >= '0' && *start <= '9') && *start != '-' && *start != '.';
    }
};

/** The store writes nothing but printable ASCII and line ends. Any other byte (a zero, which ends
    the full parser's text early; a byte that is not UTF-8, whose decoding can swallow the quote
    after it) may read differently there, so the fast path does not vouch for such a file. */
bool isPlainText (const char* p, const char* end)
{
    for (; p < end; ++p)
    {
        const auto c = static_cast<unsigned char> (*p);
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c >= 0x7f)
            return false;
    }
    return true;
}

bool nameIs (const char* start, size_t length, const char* name)
{
    return std::strlen (name) == length && std::memcmp (start, name, length) == 0;
}

enum class TagEnd { selfClosing, open, bad };

/** Reads the attributes up to the end of a start tag, handing each (name, value start) to `use`. */
template <typename Use>
TagEnd readAttributes (Scanner& s, Use&& use)
{
    for (;;)
    {
        s.skipSpace();
        if (s.atEnd())
            return TagEnd::bad;
        if (s.startsWith ("/>"))
        {
            s.p += 2;
            return TagEnd::selfClosing;
        }
        if (*s.p == '>')
        {
            ++s.p;
            return TagEnd::open;
        }

        const char* name;
        size_t length;
        if (! s.readName (name, length))
            return TagEnd::bad;
        s.skipSpace();
        if (s.atEnd() || *s.p != '=')
            return TagEnd::bad;
        ++s.p;
        s.skipSpace();
        if (s.atEnd() || (*s.p != '"' && *s.p != '\''))
            return TagEnd::bad;

        const auto quote = *s.p++;
        const auto* value = s.p;
        while (s.p < s.end && *s.p != quote)
        {
            // Entities and stray markup are the full parser's business.
            if (*s.p == '&' || *s.p == '<')
                return TagEnd::bad;
            ++s.p;
        }
        if (s.atEnd())
            return TagEnd::bad;
        ++s.p; // the closing quote

        use (name, length, value);
    }
}

int readInt (const char* value)
{
    return XmlReadingRules::parseInt (juce::StringRef (value));
}

double readDouble (const char* value)
{
    // The number ends at the closing quote, exactly as in the attribute's own text.
    return XmlReadingRules::parseDouble (juce::StringRef (value));
}
} // namespace

namespace QuestionsReader
{
std::optional<std::vector<Utils::QuestionData>> readSimple (const char* begin, const char* end)
{
    Scanner s { begin, end };

    if (s.startsWith ("\xef\xbb\xbf"))
        s.p += 3;

    if (! isPlainText (s.p, end))
        return std::nullopt;

    if (! s.skipMisc() || s.atEnd() || *s.p != '<')
        return std::nullopt;
    ++s.p;

    const char* rootName;
    size_t rootLength;
    if (! s.readName (rootName, rootLength))
        return std::nullopt;

    const auto rootEnd = readAttributes (s, [] (const char*, size_t, const char*) {});
    if (rootEnd == TagEnd::bad)
        return std::nullopt;

    std::vector<Utils::QuestionData> questions;
    if (! juce::String (juce::CharPointer_UTF8 (rootName), rootLength).equalsIgnoreCase ("Questions"))
        return questions; // another document: no questions, whatever follows
    if (rootEnd == TagEnd::selfClosing)
        return s.skipMisc() && s.atEnd() ? std::optional (questions) : std::nullopt;

    questions.reserve (static_cast<size_t> (end - begin) / 120);

    for (;;)
    {
        if (! s.skipMisc() || s.atEnd() || *s.p != '<')
            return std::nullopt; // text, or an unclosed root

        if (s.startsWith ("</"))
        {
            s.p += 2;
            const char* name;
            size_t length;
            if (! s.readName (name, length) || length != rootLength || std::memcmp (name, rootName, length) != 0)
                return std::nullopt;
            s.skipSpace();
            if (s.atEnd() || *s.p != '>')
                return std::nullopt;
            ++s.p;
            return s.skipMisc() && s.atEnd() ? std::optional (std::move (questions)) : std::nullopt;
        }

        ++s.p;
        const char* tag;
        size_t tagLength;
        if (! s.readName (tag, tagLength))
            return std::nullopt; // CDATA, a declaration inside the root, or a bad name

        // Attribute names are matched exactly; the first of a repeated name counts.
        Utils::QuestionData q;
        unsigned seen = 0;
        const auto element = readAttributes (s, [&q, &seen] (const char* name, size_t length, const char* value)
        {
            struct Field { const char* name; unsigned bit; };
            static constexpr Field fields[] = { { "CorrectFreq", 1 }, { "UserFreq", 2 }, { "CorrectGain", 4 }, { "UserGain", 8 },
                                                { "CorrectQ", 16 }, { "UserQ", 32 }, { "FreqLevel", 64 }, { "LevelMatch", 128 } };
            for (const auto& f : fields)
            {
                if (! nameIs (name, length, f.name) || (seen & f.bit) != 0)
                    continue;
                seen |= f.bit;
                switch (f.bit)
                {
                    case 1:  q.correctFreq = readInt (value); break;
                    case 2:  q.userFreq = readInt (value); break;
                    case 4:  q.correctGain = static_cast<float> (readDouble (value)); break;
                    case 8:  q.userGain = static_cast<float> (readDouble (value)); break;
                    case 16: q.correctQ = readInt (value); break;
                    case 32: q.userQ = readInt (value); break;
                    case 64: q.freqLevel = readInt (value); break;
                    default: q.levelMatch = readInt (value) != 0; break;
                }
                return;
            }
        });

        // A child with content of its own is left to the full parser.
        if (element != TagEnd::selfClosing)
            return std::nullopt;

        questions.push_back (q);
    }
}

std::vector<Utils::QuestionData> readAll (XmlPersistenceInterface& store)
{
    constexpr int lockWaitMilliseconds = 10;

    const auto file = store.getQuestionsFile();
    if (! file.existsAsFile())
        return {};

    juce::MemoryBlock bytes;
    {
        // The store's own readers hold the writers' lock, so a read never meets an append half
        // done; released before falling back to the store, which takes it itself.
        // The message thread waits only a moment; while another process holds the lock, the
        // store's reader (which knows the answers still waiting for it) answers instead.
        ProgressFileLock lock (store.getDataFolder(), lockWaitMilliseconds);
        if (! lock.isLocked())
            return store.getQuestions();
        if (! file.loadFileAsData (bytes))
            return {};
    }

    const auto size = bytes.getSize();
    bytes.append ("", 1); // the numbers' readers stop at a zero byte at the latest
    const auto* text = static_cast<const char*> (bytes.getData());

    if (auto questions = readSimple (text, text + size))
        return std::move (*questions);

    return store.getQuestions();
}
} // namespace QuestionsReader
