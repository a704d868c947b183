// The record logs ("Sessions.xml", "Questions.xml") as the store reads them, torn-file recovery
// included, and an append to whatever is there: it must keep every record the store could read
// and end with the new one.

#include "FuzzSupport.h"

#include "stats/SessionDays.h"
#include "store/XmlPersistenceInterface.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using FuzzSupport::check;
    FuzzSupport::clearScratch();
    XmlPersistenceInterface store (FuzzSupport::scratchFolder());

    FuzzSupport::writeFile (store.getSessionsFile(), data, size);
    FuzzSupport::writeFile (store.getQuestionsFile(), data, size);

    const auto sessions = store.getSessions();
    const auto questions = store.getQuestions();
    store.getLessonsTime();

    // The profile places each session's date on its calendar.
    const auto today = SessionDays::todayMidnight();
    for (const auto& s : sessions)
        if (const auto day = SessionDays::readDay (s.datePlayed, today))
            check (*day <= today, "a session placed after today");

    const Utils::SessionData session { 7, "2026-11-12", 305 };
    if (store.appendSession (session))
    {
        // A file damaged before its end (not text, say) stays unreadable after an in-place
        // append, so only what could be read before is sure to be there.
        const auto after = store.getSessions();
        check (after.size() >= sessions.size(), "an append lost sessions");
        for (size_t i = 0; i < sessions.size(); ++i)
            check (after[i].journeyLevel == sessions[i].journeyLevel && after[i].datePlayed == sessions[i].datePlayed
                       && after[i].timePlayedSeconds == sessions[i].timePlayedSeconds,
                   "an append changed an earlier session");
        if (after.size() > sessions.size())
        {
            const auto& last = after.back();
            check (last.journeyLevel == 7 && last.datePlayed == "2026-11-12" && last.timePlayedSeconds == 305,
                   "the appended session is not the last");
        }
    }

    const Utils::QuestionData question { 125, 1000, 12.0f, -6.0f, 2, 1, 0 };
    if (store.appendQuestion (question))
    {
        const auto after = store.getQuestions();
        check (after.size() >= questions.size(), "an append lost questions");
        if (after.size() > questions.size())
            check (after.back().correctFreq == 125 && after.back().userFreq == 1000 && after.back().freqLevel == 0,
                   "the appended question is not the last");
    }
    return 0;
}
