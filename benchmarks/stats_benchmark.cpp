// Opening the profile screen with years of history: building StatsPage (which reads the
// preferences, the sessions file and the questions file on the message thread), its first
// layout and its first paint, with 1,000 / 10,000 / 100,000 answered questions and 5,000
// sessions (five years of daily practice). Beside it, reading the questions file alone: through
// the store's document reader, and the way the page reads it.

#include "stats/QuestionsReader.h"
#include "stats/StatsPage.h"
#include "store/XmlPersistenceInterface.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace
{
constexpr int sessionCount = 5000;

/** A data folder with both history files under a temporary HOME, never the user's files. */
struct History
{
    explicit History (int answers)
        : home (juce::File::createTempFile ("stats-bench-home"))
    {
        home.createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        store = std::make_unique<XmlPersistenceInterface> (home.getChildFile ("data"));
        store->initProperties();
        store->properties.getUserSettings()->setValue ("totaltime", sessionCount * 330);

        store->getQuestionsFile().create();
        store->getQuestionsFile().replaceWithText (questionsDocument (answers));
        store->getSessionsFile().replaceWithText (sessionsDocument());
    }

    /** Built once per size, as the benchmark library sets a fixture up several times, and
        prepended from the last record: appending walks the whole list each time. */
    static const juce::String& questionsDocument (int answers)
    {
        static std::map<int, juce::String> documents;
        auto& text = documents[answers];
        if (text.isNotEmpty())
            return text;

        std::vector<Utils::QuestionData> records;
        juce::Random r (11);
        for (int i = 0; i < answers; ++i)
        {
            const auto set = r.nextInt (3);
            const auto& frequencies = QuestionAccuracyGraph::frequenciesOf (set);
            const auto pick = [&] { return frequencies[static_cast<size_t> (r.nextInt (static_cast<int> (frequencies.size())))]; };
            const auto correct = pick();
            records.push_back ({ correct, pick(), 12.0f, (i % 2) ? 12.0f : -6.0f, 2, 2, set });
        }

        juce::XmlElement questions ("Questions");
        for (auto q = records.rbegin(); q != records.rend(); ++q)
            questions.prependChildElement (XmlPersistenceInterface::createQuestionElement (*q).release());
        text = questions.toString();
        return text;
    }

    static const juce::String& sessionsDocument()
    {
        static const juce::String text = []
        {
            juce::XmlElement sessions ("Sessions");
            const auto today = juce::Time::getCurrentTime();
            for (int i = sessionCount; --i >= 0;)
            {
                // About three sessions a day on most days, back from today.
                const auto when = today - juce::RelativeTime::days ((sessionCount - i) / 3);
                sessions.prependChildElement (XmlPersistenceInterface::createSessionElement (
                                                  { (i % 4 == 0) ? i % 45 : -1, Utils::formatMyDate (when), 300 })
                                                  .release());
            }
            return sessions.toString();
        }();
        return text;
    }

    ~History()
    {
        store.reset();
        home.deleteRecursively();
    }

    juce::File home;
    std::unique_ptr<XmlPersistenceInterface> store;
};

void BM_OpenProfile (benchmark::State& state)
{
    History history (static_cast<int> (state.range (0)));
    auto image = juce::Image (juce::Image::ARGB, 1043, 722, true);

    for (auto _ : state)
    {
        StatsPage page (history.store.get());
        page.setBounds (0, 0, 1043, 722);
        juce::Graphics g (image);
        page.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (600, 300));
    }

    state.counters["questionsMB"] = static_cast<double> (history.store->getQuestionsFile().getSize()) / 1.0e6;
}

void BM_ParseQuestionsFile (benchmark::State& state)
{
    History history (static_cast<int> (state.range (0)));

    for (auto _ : state)
    {
        auto questions = history.store->getQuestions();
        benchmark::DoNotOptimize (questions.data());
        if (questions.size() != static_cast<size_t> (state.range (0)))
            state.SkipWithError ("records lost");
    }
}

void BM_ReadQuestionsQuick (benchmark::State& state)
{
    History history (static_cast<int> (state.range (0)));

    for (auto _ : state)
    {
        auto questions = QuestionsReader::readAll (*history.store);
        benchmark::DoNotOptimize (questions.data());
        if (questions.size() != static_cast<size_t> (state.range (0)))
            state.SkipWithError ("records lost");
    }
}
} // namespace

BENCHMARK (BM_OpenProfile)->Arg (1000)->Arg (10000)->Arg (100000)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_ParseQuestionsFile)->Arg (1000)->Arg (10000)->Arg (100000)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_ReadQuestionsQuick)->Arg (1000)->Arg (10000)->Arg (100000)->Unit (benchmark::kMillisecond)->UseRealTime();

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
