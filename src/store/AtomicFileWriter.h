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
*/
bool replaceWithText (const juce::File& target, const juce::String& text);

/** Moves an unreadable file aside in its folder under a name that says so and keeps it, e.g.
    "Questions.unreadable-20261212-143000.xml". Returns the new location, or a default File
    when it could not be moved.
*/
juce::File moveAside (const juce::File& file);
} // namespace AtomicFileWriter
