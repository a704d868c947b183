// The profile screen's quick questions reader against the store's own reader, on any bytes a
// questions file could hold: either both give the same records, or the quick path declines.

#include "FuzzSupport.h"

#include "stats/QuestionsReader.h"
#include "store/XmlPersistenceInterface.h"

#include <bit>
#include <cstdint>
#include <tuple>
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
    // Field by field, bit for bit: the record has padding that memcmp would read.
    const auto fields = [] (const Utils::QuestionData& q)
    {
        return std::tuple (q.correctFreq, q.userFreq, std::bit_cast<std::uint32_t> (q.correctGain),
                           std::bit_cast<std::uint32_t> (q.userGain), q.correctQ, q.userQ, q.freqLevel, q.levelMatch);
    };
    for (size_t i = 0; i < full.size(); ++i)
        FuzzSupport::check (fields ((*quick)[i]) == fields (full[i]), "the quick reader read a record otherwise");

    // And the way the page reads: the same again.
    const auto page = QuestionsReader::readAll (store);
    FuzzSupport::check (page.size() == full.size(), "readAll disagrees with the store");
    return 0;
}
