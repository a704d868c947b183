/*
 * Keeps the recent-files list as a single newline-joined preference. add and remove each read the
 * whole list, change it, and write it back with saveIfNeeded.
 */
#include "store/RecentAudioFiles.h"

namespace RecentAudioFiles
{
namespace
{
const juce::String key { "recentfiles" };

void write (juce::PropertiesFile& preferences, const juce::Array<juce::File>& files)
{
    juce::StringArray lines;
    for (const auto& file : files)
        lines.add (file.getFullPathName());
    preferences.setValue (key, lines.joinIntoString ("\n"));
    preferences.saveIfNeeded();
}
} // namespace

juce::Array<juce::File> read (const juce::PropertiesFile& preferences)
{
    juce::Array<juce::File> files;
    for (const auto& line : juce::StringArray::fromLines (preferences.getValue (key)))
    {
        // Only absolute paths were ever written; anything else is not ours to open.
        if (! juce::File::isAbsolutePath (line.trim()) || files.size() >= maximumFiles)
            continue;
        files.addIfNotAlreadyThere (juce::File (line.trim()));
    }
    return files;
}

void add (juce::PropertiesFile& preferences, const juce::File& file)
{
    auto files = read (preferences);
    files.removeAllInstancesOf (file);
    files.insert (0, file);
    // With eight files stored, adding a new one makes nine, and the last and oldest is cut off.
    // Re-adding a file already listed only moves it to the front.
    files.resize (juce::jmin (files.size(), maximumFiles));
    write (preferences, files);
}

void remove (juce::PropertiesFile& preferences, const juce::File& file)
{
    auto files = read (preferences);
    files.removeAllInstancesOf (file);
    write (preferences, files);
}
} // namespace RecentAudioFiles
