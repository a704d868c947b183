#pragma once

#include "session/SmartPractice.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

class XmlPersistenceInterface;

/** Keeps a SmartPractice in step with the questions file.

    The history is read once, when SMART first draws, and then each answer this process
    records is noted as it is written. A draw costs no file read: only the file's size is
    compared with the size after the last known write, and when another process (another
    plug-in host) has appended meanwhile, or the file was replaced, the history is read again,
    so every instance draws from the same answers.
*/
class SmartPracticeFeed
{
public:
    using Reader = std::function<std::vector<Utils::QuestionData> (XmlPersistenceInterface&)>;

    /** `reader` reads the whole questions file; by default the store's own reader. */
    explicit SmartPracticeFeed (Reader reader = {});

    /** The practice state for this store's questions file, read first if it is not known yet
        or has changed behind this feed's back. */
    const SmartPractice& practiceFor (XmlPersistenceInterface&);

    /** After this process has appended an answer: notes it without reading the file again.
        `written` is what the append reported; an answer that was not written is not noted. */
    void answerRecorded (XmlPersistenceInterface&, const Utils::QuestionData&, bool written);

    /** How often the whole file has been read (for checks that a draw reads nothing). */
    int readCount() const noexcept { return reads; }

private:
    Reader reader;
    SmartPractice practice;
    bool known = false;
    juce::String knownPath;
    juce::int64 knownSize = -1;
    int reads = 0;

    bool isCurrent (const juce::File&) const;
    void remember (const juce::File&);
};
