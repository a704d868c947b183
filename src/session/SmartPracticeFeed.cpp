#include "session/SmartPracticeFeed.h"

#include "store/XmlPersistenceInterface.h"

SmartPracticeFeed::SmartPracticeFeed (Reader r)
    : reader (std::move (r))
{
    if (reader == nullptr)
        reader = [] (XmlPersistenceInterface& store) { return store.getQuestions(); };
}

bool SmartPracticeFeed::isCurrent (const juce::File& file) const
{
    // A missing file has size 0, as has an empty one: both hold no answers.
    return known && knownPath == file.getFullPathName() && knownSize == file.getSize();
}

void SmartPracticeFeed::remember (const juce::File& file)
{
    known = true;
    knownPath = file.getFullPathName();
    knownSize = file.getSize();
}

const SmartPractice& SmartPracticeFeed::practiceFor (XmlPersistenceInterface& store)
{
    const auto file = store.getQuestionsFile();
    if (! isCurrent (file))
    {
        practice.rebuild (reader (store));
        ++reads;
        remember (file);
    }
    return practice;
}

void SmartPracticeFeed::answerRecorded (XmlPersistenceInterface& store, const Utils::QuestionData& question, bool written)
{
    if (! written)
        return;

    const auto file = store.getQuestionsFile();

    // Never read yet: the next draw reads the file, this answer included.
    if (! known || knownPath != file.getFullPathName())
        return;

    // An append only makes the file longer: a shorter one was started afresh (deleted, or an
    // unreadable one set aside), so the next draw reads what it holds now.
    if (file.getSize() <= knownSize)
    {
        known = false;
        return;
    }

    practice.noteAnswer (question);
    remember (file);
}
