#pragma once

// Shared by the Journey*Tests.cpp files: the process's Levels.xml (under the test run's HOME).

#include "store/XmlPersistenceInterface.h"

#include <gtest/gtest.h>

#include <functional>

namespace JourneyTesting
{
inline juce::File levelsFile() { return XmlPersistenceInterface::getInstance().getLevelsFile(); }

/** Writes the initial journey, changed by `edit` (attributes of the 45 "Level" elements). */
inline void writeLevels (const std::function<void (juce::XmlElement& root)>& edit = {})
{
    auto root = XmlPersistenceInterface::createOriginalLevels();
    if (edit)
        edit (*root);
    auto file = levelsFile();
    file.deleteRecursively();
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithText (root->toString()));
}

inline void writeLevelsText (const juce::String& text)
{
    auto file = levelsFile();
    file.deleteRecursively();
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithText (text));
}

/** Levels 0 … last unlocked. */
inline void unlockUpTo (juce::XmlElement& root, int last)
{
    for (int n = 0; n <= last; ++n)
        root.getChildElement (n)->setAttribute ("IsUnlocked", "1");
}

inline std::unique_ptr<juce::XmlElement> readLevel (int index)
{
    auto root = juce::XmlDocument::parse (levelsFile());
    if (root == nullptr || root->getChildElement (index) == nullptr)
        return {};
    return std::make_unique<juce::XmlElement> (*root->getChildElement (index));
}
} // namespace JourneyTesting
