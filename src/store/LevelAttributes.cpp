/*
 * Builds a LevelAttributes from one "Level" element, reading every field by attribute name through
 * the XmlReadingRules helpers.
 */
#include "store/LevelAttributes.h"

#include "store/XmlPersistenceInterface.h"
#include "core/XmlReadingRules.h"

LevelAttributes LevelAttributes::fromXml (const juce::XmlElement& level)
{
    using namespace XmlReadingRules;

    LevelAttributes a;
    a.levelNumber = readInt (level, "LevelNumber");
    a.levelTitle = readText (level, "LevelTitle");
    a.isUnlocked = readBool (level, "IsUnlocked");
    a.isCompleted = readBool (level, "IsCompleted");
    a.isMastered = readBool (level, "IsMastered");
    a.bestScore = readInt (level, "BestScore");
    // The three settings are stored as text and turned into enum values by
    // XmlPersistenceInterface's converters. The "Source" attribute fills soundSource.
    a.gainSetting = XmlPersistenceInterface::stringToGainSetting (readText (level, "GainSetting"));
    a.qSetting = XmlPersistenceInterface::stringToQSetting (readText (level, "QSetting"));
    a.soundSource = XmlPersistenceInterface::stringToSoundSource (readText (level, "Source"));
    a.freqLevel = readInt (level, "FreqLevel");
    a.tutorialText = readText (level, "TutorialText");
    a.extraLevelUnlock = readInt (level, "ExtraLevelUnlock");
    return a;
}
