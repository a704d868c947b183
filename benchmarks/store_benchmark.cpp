// Cost of the questions log as it grows, with 1,000 / 10,000 / 100,000 answered questions
// already in the file: one append as the store makes it (in place, synced), the whole-file
// append beside it (read, parse, rewrite, sync), and one full read.

#include "store/AtomicFileWriter.h"
#include "store/ProgressFileLock.h"
#include "store/XmlPersistenceInterface.h"
#include "store/XmlRecordLog.h"

#include <benchmark/benchmark.h>

#include <map>

namespace
{
/** A data folder of its own in the temporary folder, never the user's home. */
struct QuestionsFixture
{
    explicit QuestionsFixture (int existing)
        : folder (juce::File::createTempFile ("bandwright-store-benchmark")), store (folder)
    {
        folder.createDirectory();

        // Exactly as the store writes it, so appends can go in place from the first one.
        AtomicFileWriter::replaceWithText (store.getQuestionsFile(), documentWith (existing));
    }

    /** Built once per size: the benchmark library runs a fixture several times. */
    static const juce::String& documentWith (int existing)
    {
        static std::map<int, juce::String> documents;
        auto& text = documents[existing];

        if (text.isEmpty())
        {
            juce::XmlElement root ("Questions");
            const int freqs[] = { 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000 };
            // Prepended from the last, as appending walks the whole list each time.
            for (int i = existing; --i >= 0;)
                root.prependChildElement (XmlPersistenceInterface::createQuestionElement (
                                              { freqs[i % 9], freqs[(i * 7) % 9], (i % 2) ? 12.0f : -6.0f, (i % 3) ? 12.0f : -12.0f, 2, 2, 1 })
                                              .release());
            text = root.toString();
        }

        return text;
    }

    ~QuestionsFixture() { folder.deleteRecursively(); }

    juce::File folder;
    XmlPersistenceInterface store;
};

void appendOneQuestion (benchmark::State& state)
{
    QuestionsFixture fixture (static_cast<int> (state.range (0)));
    for (auto _ : state)
        if (! fixture.store.appendQuestion ({ 1000, 2000, 12.0f, -12.0f, 2, 2, 1 }))
            state.SkipWithError ("not written");

    state.counters["fileMB"] = static_cast<double> (fixture.store.getQuestionsFile().getSize()) / 1.0e6;
}

void appendOneQuestionRewritingTheFile (benchmark::State& state)
{
    QuestionsFixture fixture (static_cast<int> (state.range (0)));
    const auto record = XmlPersistenceInterface::createQuestionElement ({ 1000, 2000, 12.0f, -12.0f, 2, 2, 1 });
    for (auto _ : state)
    {
        ProgressFileLock lock (fixture.folder, 10000);
        if (! XmlRecordLog::appendByRewriting (fixture.store.getQuestionsFile(), "Questions", *record))
            state.SkipWithError ("not written");
    }

    state.counters["fileMB"] = static_cast<double> (fixture.store.getQuestionsFile().getSize()) / 1.0e6;
}

/** The floor under any durable append on this disk: a record's worth of bytes written and synced. */
void syncedWriteOfOneRecord (benchmark::State& state)
{
    QuestionsFixture fixture (0);
    const auto file = fixture.folder.getChildFile ("floor.bin");
    const char record[150] = {};
    for (auto _ : state)
    {
        juce::FileOutputStream out (file, 0);
        out.write (record, sizeof (record));
        out.flush();
    }
}

void readAllQuestions (benchmark::State& state)
{
    QuestionsFixture fixture (static_cast<int> (state.range (0)));
    for (auto _ : state)
    {
        auto questions = fixture.store.getQuestions();
        benchmark::DoNotOptimize (questions.data());
        if (questions.size() != static_cast<size_t> (state.range (0)))
            state.SkipWithError ("records lost");
    }
}
} // namespace

BENCHMARK (appendOneQuestion)->Arg (1000)->Arg (10000)->Arg (100000)->Unit (benchmark::kMillisecond);
BENCHMARK (appendOneQuestionRewritingTheFile)->Arg (1000)->Arg (10000)->Arg (100000)->Unit (benchmark::kMillisecond);
BENCHMARK (syncedWriteOfOneRecord)->Unit (benchmark::kMillisecond);
BENCHMARK (readAllQuestions)->Arg (1000)->Arg (10000)->Arg (100000)->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
