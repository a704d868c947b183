#pragma once

#include <juce_core/juce_core.h>

#include <cstdio>
#include <cstdlib>

/** What the fuzz targets share: a folder of their own for the files they read, and a way to
    report a disagreement that libFuzzer records as a crash with its input. */
namespace FuzzSupport
{
/** A fresh, empty folder under the temporary folder, the same for the whole run; gone when the
    run ends (a crash leaves it, with the files of the input that crashed). */
inline juce::File scratchFolder()
{
    struct Scratch
    {
        juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("bandwright-fuzz", {});
        Scratch() { folder.createDirectory(); }
        ~Scratch() { folder.deleteRecursively(); }
    };
    static const Scratch scratch;
    return scratch.folder;
}

/** Empties the scratch folder, so every input starts from the same state. */
inline void clearScratch()
{
    for (const auto& f : scratchFolder().findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no))
        f.deleteRecursively();
}

inline void writeFile (const juce::File& file, const uint8_t* data, size_t size)
{
    if (! file.replaceWithData (data, size))
    {
        std::fprintf (stderr, "could not write %s\n", file.getFullPathName().toRawUTF8());
        std::abort();
    }
}

[[noreturn]] inline void fail (const char* what)
{
    std::fprintf (stderr, "FUZZ CHECK FAILED: %s\n", what);
    std::abort();
}

inline void check (bool condition, const char* what)
{
    if (! condition)
        fail (what);
}
} // namespace FuzzSupport
