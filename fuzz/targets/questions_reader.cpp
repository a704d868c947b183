// The profile screen's quick questions reader against the store's own reader, on any bytes a
// questions file could hold: either both give the same records, or the quick path declines.

#include "FuzzSupport.h"

#include "stats/QuestionsReader.h"
#include "store/XmlPersistenceInterface.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static XmlPersistenceInterface store (FuzzSupport::scratchFolder());

    // The quick reader's contract: the file's bytes followed by a zero byte.
    std::vector<char> bytes (data, data + size);
    bytes.push_back (0);
    const auto quick = QuestionsReader::readSimple (bytes.data(), bytes.data() + size);
    if (! quick.has_value())
        return 0;

    FuzzSupport::writeFile (store.getQuestionsFile(), data, size);
    const auto full = store.getQuestions();

    FuzzSupport::check (quick->size() == full.size(), "the quick reader found another number of records");
    for (size_t i = 0; i < full.size(); ++i)
        FuzzSupport::check (std::memcmp (&(*quick)[i], &full[i], sizeof (Utils::QuestionData)) == 0,
                            "the quick reader read a record otherwise");

    // And the way the page reads: the same again.
    const auto page = QuestionsReader::readAll (store);
    FuzzSupport::check (page.size() == full.size(), "readAll disagrees with the store");
    return 0;
}
