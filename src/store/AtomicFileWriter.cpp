#include "store/AtomicFileWriter.h"

#include "store/StoredDocument.h"

#if ! JUCE_WINDOWS
 #include <cstdio>
 #include <fcntl.h>
 #include <unistd.h>
#endif

namespace AtomicFileWriter
{
namespace
{
void syncFolder ([[maybe_unused]] const juce::File& folder)
{
   #if ! JUCE_WINDOWS
    // Makes the rename itself survive a power cut, not only the new file's content.
    const int fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync (fd);
        ::close (fd);
    }
   #endif
}

bool writeWhole (const juce::File& file, const juce::String& text)
{
    const auto numBytes = text.getNumBytesAsUTF8();

    {
        // Unbuffered, so a short write (a full disk, a quota) is reported by write() itself
        // instead of being lost inside a later flush.
        juce::FileOutputStream out (file, 0);
        if (out.failedToOpen())
            return false;

        if (! out.write (text.toRawUTF8(), numBytes))
            return false;

        out.flush(); // also fsyncs, so the data is on disk before the rename makes it visible
        if (out.getStatus().failed())
            return false;
    }

    // The last word: exactly what was meant to be written is in the file.
    return file.getSize() == static_cast<juce::int64> (numBytes);
}
} // namespace

juce::String temporaryName (const juce::File& target)
{
    return "." + target.getFileName() + "." + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()) + ".tmp";
}

bool replaceWithText (const juce::File& link, const juce::String& text)
{
    // Written through a link (say, into a synced folder), so the link stays and its target changes.
    const auto target = StoredDocument::resolveLinks (link);
    const auto folder = target.getParentDirectory();
    if (! folder.isDirectory() && ! folder.createDirectory())
        return false;

    const auto temp = target.getSiblingFile (temporaryName (target));

    if (! writeWhole (temp, text))
    {
        temp.deleteFile();
        return false;
    }

   #if JUCE_WINDOWS
    const bool renamed = temp.replaceFileIn (target);
   #else
    // rename() replaces the target in one step and refuses to put a file over a folder.
    const bool renamed = std::rename (temp.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
   #endif

    if (! renamed)
    {
        temp.deleteFile();
        return false;
    }

    syncFolder (folder);
    return true;
}

juce::File keepAside (const juce::File& file)
{
    const auto stamp = juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S");
    auto aside = file.getSiblingFile (file.getFileNameWithoutExtension() + ".unreadable-" + stamp + file.getFileExtension());

    if (aside.exists())
        aside = aside.getNonexistentSibling (true);

    const auto source = StoredDocument::resolveLinks (file);

   #if ! JUCE_WINDOWS
    // A second name for the same bytes: instant, and it needs no free space.
    if (::link (source.getFullPathName().toRawUTF8(), aside.getFullPathName().toRawUTF8()) == 0)
        return aside;
   #endif

    if (source.copyFileTo (aside))
        return aside;

    aside.deleteFile();
    return {};
}

int removeLeftoverTemporaryFiles (const juce::File& folder)
{
    int removed = 0;

    // ".Levels.xml.1f2e3d4c5b6a7980.tmp", as replaceWithText names them.
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, ".*.tmp"))
    {
        const auto name = f.getFileName();
        const auto hex = name.dropLastCharacters (4).fromLastOccurrenceOf (".", false, false);

        if (hex.isNotEmpty() && hex.containsOnly ("0123456789abcdef") && f.deleteFile())
            ++removed;
    }

    return removed;
}
} // namespace AtomicFileWriter
