#pragma once

#include "core/Utils.h"

#include <optional>
#include <vector>

class XmlPersistenceInterface;

/** Reads the questions file for the profile screen without building a document tree: years of
    answers are 100,000 elements, and the page reads them all on the message thread.

    The result is always the one the store's own reader gives: the fast path takes only the
    shape the store writes (a declaration, the root, self-closing children with quoted plain
    values, comments) in printable ASCII; anything else is handed to the full XML parser.
    Kept beside juce::XmlDocument because it reads 100,000 answers about nine times faster.
*/
namespace QuestionsReader
{
/** Every answered question in the store's questions file, in file order. */
std::vector<Utils::QuestionData> readAll (XmlPersistenceInterface& store);

/** The fast path on a whole file's bytes (followed by a zero byte); nothing when the text has
    a shape it leaves to the full parser. */
std::optional<std::vector<Utils::QuestionData>> readSimple (const char* begin, const char* end);
} // namespace QuestionsReader
