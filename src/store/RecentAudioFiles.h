#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The audio files the user opened last, newest first, kept in the preference "recentfiles"
    (one full path a line). Reads and writes the preferences on every call. */
namespace RecentAudioFiles
{
constexpr int maximumFiles = 8;

/** The list as stored, newest first (at most maximumFiles, no duplicates). */
juce::Array<juce::File> read (const juce::PropertiesFile&);
/** Puts the file first, dropping an older entry for it and the oldest beyond the limit. */
void add (juce::PropertiesFile&, const juce::File&);
/** Removes the file from the list. */
void remove (juce::PropertiesFile&, const juce::File&);
} // namespace RecentAudioFiles
