#pragma once

#include <juce_core/juce_core.h>

/** Whole-file writes that never leave a missing or truncated file behind.
    Not juce::TemporaryFile::overwriteTargetFileWithTemporary: that neither fsyncs the folder
    after the rename nor avoids its retry loop of sleeps on the message thread. */
namespace AtomicFileWriter
{
/** Writes the text (UTF-8, exactly as given) to a temporary file in the same folder, flushes it
    to disk and renames it over the target. On any failure the temporary file is removed, the
    target keeps its previous content and false is returned. Missing parent folders are created.
    A target that is a symbolic link stays one: the file it points at is replaced, in its own folder.
*/
bool replaceWithText (const juce::File& target, const juce::String& text);

/** Keeps the file's present bytes beside it under a name that says why, e.g.
    "Questions.unreadable-20261212-143000.xml", leaving the file itself in place until its
    replacement is. Returns the copy, or a default File when none could be made.
*/
juce::File keepAside (const juce::File& file);

/** Removes temporary files that an interrupted replace left in the folder. Only safe while
    every writer of the folder is kept out (the progress lock). Returns how many went. */
int removeLeftoverTemporaryFiles (const juce::File& folder);
} // namespace AtomicFileWriter
