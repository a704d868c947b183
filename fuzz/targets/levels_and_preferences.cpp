// The levels file and the preferences file as the store reads them, on any bytes: every level
// read, the start-up check that keeps an unreadable file aside, and the edits a won level makes.

#include "FuzzSupport.h"

#include "store/XmlPersistenceInterface.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using FuzzSupport::check;
    FuzzSupport::clearScratch();

    // The preferences live under HOME; the scratch folder stands in for it.
    const auto home = FuzzSupport::scratchFolder().getChildFile ("home");
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    const auto dataFolder = FuzzSupport::scratchFolder().getChildFile ("data");
    dataFolder.createDirectory();

    {
        XmlPersistenceInterface store (dataFolder);
        FuzzSupport::writeFile (store.getLevelsFile(), data, size);

        const auto levels = store.getLevels();
        const auto current = store.getCurrentLevel();
        check (current >= 0, "a current level below 0");
        // Each lookup reads the file again: a few levels are enough.
        for (size_t i = 0; i < levels.size() && i < 3; ++i)
            if (const auto again = store.getLevel (levels[i].levelNumber))
                check (again->levelNumber == levels[i].levelNumber, "getLevel found another level");

        store.updateBestScoreIfNeeded (current, 95);
        store.updateLevelAsWon (current);
        check (store.getLevels().size() == levels.size(), "editing a level changed the number of levels");

        // Start-up: a readable file is kept as it is, an unreadable one aside for a new journey.
        store.createOriginalXMLLevelsFile();
        check (! store.getLevels().empty() || levels.empty(), "a readable journey was replaced by an empty one");

        // The preferences file, as the game screen and the profile read it.
        const auto prefs = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                               .getChildFile ("Bandwright")
                               .getChildFile ("Bandwright.settings");
        prefs.getParentDirectory().createDirectory();
        FuzzSupport::writeFile (prefs, data, size);
        store.initProperties();
        if (auto* settings = store.properties.getUserSettings())
        {
            settings->getIntValue ("totaltime", 0);
            settings->getBoolValue ("tutorialskip", false);
            settings->getValue ("updateservice").trim();
            store.addToTotalTime (5);
            store.properties.saveIfNeeded();
        }
    }
    return 0;
}
