#pragma once

// Shared by the Store*Tests.cpp files.

#include "store/XmlPersistenceInterface.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace StoreTesting
{
/** Makes every file write of this process fail beyond a size, as a full disk or quota does. */
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit (rlim_t bytes)
    {
        previousHandler = std::signal (SIGXFSZ, SIG_IGN); // the write then fails with EFBIG
        getrlimit (RLIMIT_FSIZE, &previous);
        auto limited = previous;
        limited.rlim_cur = bytes;
        setrlimit (RLIMIT_FSIZE, &limited);
    }

    ~ScopedFileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

private:
    rlimit previous {};
    void (*previousHandler) (int) = nullptr;
};

/** A store of its own over a fresh HOME, so nothing leaks between tests. */
struct StoreTest : public ::testing::Test
{
    TestSupport::ScopedTempHome home;
    XmlPersistenceInterface store; // built after HOME moved, so its files are under it

    juce::File dataFolder() const { return store.getDataFolder(); }

    void write (const juce::File& file, const juce::String& text) const
    {
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithText (text));
    }

    static void writeBytes (const juce::File& file, const juce::MemoryBlock& bytes)
    {
        file.deleteFile();
        ASSERT_TRUE (file.create()); // replaceWithData would delete the file for no bytes
        ASSERT_TRUE (file.appendData (bytes.getData(), bytes.getSize()));
    }

    static juce::MemoryBlock bytesOf (const juce::String& text) { return { text.toRawUTF8(), text.getNumBytesAsUTF8() }; }

    static juce::MemoryBlock contentOf (const juce::File& file)
    {
        juce::MemoryBlock m;
        file.loadFileAsData (m);
        return m;
    }

    static std::unique_ptr<juce::XmlElement> parse (const juce::File& file) { return juce::XmlDocument::parse (file); }

    /** Every name in the data folder, hidden ones included (so leftover temporary files show). */
    juce::StringArray folderNames() const
    {
        juce::StringArray names;
        for (const auto& f : dataFolder().findChildFiles (juce::File::findFilesAndDirectories, false))
            names.add (f.getFileName());
        names.sort (false);
        return names;
    }
};
} // namespace StoreTesting
