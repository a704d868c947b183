// SMART free play with a long history: 100,000 answers in the questions file. Drawing the next
// question (which only checks the file's size, never reads it), noting one answer, and the one
// read of the whole history that the first SMART draw of a process pays.

#include "session/SmartPracticeFeed.h"
#include "stats/QuestionsReader.h"
#include "store/XmlPersistenceInterface.h"
#include "support/TestSupport.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{
constexpr int historySize = 100000;

/** A store over a temporary HOME whose questions file holds historySize answers in all three
    sets, at the gains a staircase asks, about a third of them wrong. */
XmlPersistenceInterface& storeWithHistory()
{
    static TestSupport::ScopedTempHome home;
    static XmlPersistenceInterface store;
    static const bool written = []
    {
        // Written as the store writes it, one element per line; built as text, since adding
        // 100,000 children to one XmlElement walks its list every time.
        juce::MemoryOutputStream text;
        text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Questions>\r\n";
        const GameSettings settings;
        std::mt19937 random (17);
        for (int i = 0; i < historySize; ++i)
        {
            const auto level = static_cast<int> (random() % 3);
            const auto& set = settings.frequencyLists[static_cast<size_t> (level)];
            const auto band = set[random() % set.size()];
            const auto gain = GainStaircase::steps[random() % GainStaircase::steps.size()] * (random() % 2 == 0 ? 1.0f : -1.0f);
            const auto right = random() % 3 != 0;
            const auto element = XmlPersistenceInterface::createQuestionElement ({ band, right ? band : set.front(), gain, gain, 2, 2, level });
            text << "  " << element->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()) << "\r\n";
        }
        text << "</Questions>\r\n";
        store.getQuestionsFile().create();
        return store.getQuestionsFile().replaceWithText (text.toString());
    }();
    juce::ignoreUnused (written);
    return store;
}

SmartPracticeFeed& feedWithHistory()
{
    static SmartPracticeFeed feed ([] (XmlPersistenceInterface& store) { return QuestionsReader::readAll (store); });
    feed.practiceFor (storeWithHistory());
    return feed;
}

QuestionGenerator::RandomIntSource benchmarkRandom()
{
    auto engine = std::make_shared<std::mt19937> (5);
    return [engine] (int n) { return n <= 1 ? 0 : std::uniform_int_distribution<int> (0, n - 1) (*engine); };
}

void BM_SmartDrawWith100kAnswers (benchmark::State& state)
{
    auto& store = storeWithHistory();
    auto& feed = feedWithHistory();
    const auto reads = feed.readCount();
    GameSettings settings;
    settings.frequencyLevel = static_cast<int> (state.range (0));
    const auto random = benchmarkRandom();

    for (auto _ : state)
    {
        feed.practiceFor (store).drawQuestion (settings, random);
        benchmark::DoNotOptimize (settings.questionFrequency);
    }

    if (feed.readCount() != reads)
        state.SkipWithError ("a draw read the questions file");
}
BENCHMARK (BM_SmartDrawWith100kAnswers)->Arg (0)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);

/** The draw as the game screen makes it: with the system's entropy for every random number. */
void BM_SmartDrawWith100kAnswersSystemRandom (benchmark::State& state)
{
    auto& store = storeWithHistory();
    auto& feed = feedWithHistory();
    GameSettings settings;
    settings.frequencyLevel = 2;
    settings.gainSetting = G12or6dbBoostCut;

    for (auto _ : state)
    {
        feed.practiceFor (store).drawQuestion (settings, &QuestionGenerator::getRandomInt);
        benchmark::DoNotOptimize (settings.questionFrequency);
    }
}
BENCHMARK (BM_SmartDrawWith100kAnswersSystemRandom)->Unit (benchmark::kMicrosecond);

void BM_SmartNoteOneAnswer (benchmark::State& state)
{
    SmartPractice practice;
    practice.rebuild (QuestionsReader::readAll (storeWithHistory()));
    const Utils::QuestionData answer { 1250, 1600, 4.0f, 4.0f, 2, 2, 2 };

    for (auto _ : state)
        practice.noteAnswer (answer);
}
BENCHMARK (BM_SmartNoteOneAnswer)->Unit (benchmark::kMicrosecond);

/** Once per process (or after another process appended): the whole history read and learnt. */
void BM_SmartFirstReadOf100kAnswers (benchmark::State& state)
{
    auto& store = storeWithHistory();
    for (auto _ : state)
    {
        SmartPracticeFeed feed ([] (XmlPersistenceInterface& s) { return QuestionsReader::readAll (s); });
        benchmark::DoNotOptimize (feed.practiceFor (store).answersNoted());
    }
}
BENCHMARK (BM_SmartFirstReadOf100kAnswers)->Unit (benchmark::kMillisecond)->Iterations (5);
} // namespace

BENCHMARK_MAIN();
