#pragma once

#include "core/GameSettings.h"

#include <juce_core/juce_core.h>

/** One journey level in memory, mirroring a "Level" element of "Levels.xml". */
struct LevelAttributes
{
    int levelNumber = 0;
    juce::String levelTitle;
    bool isUnlocked = false;
    bool isCompleted = false;
    bool isMastered = false;
    int bestScore = 0;
    GainSetting gainSetting = G6or3dbBoostCut;
    QSetting qSetting = QuizOneTwo;
    SoundSource soundSource = SoundSource::Voice1;
    int freqLevel = 0;
    juce::String tutorialText;
    int extraLevelUnlock = 0;

    /** Reads a "Level" element leniently: missing attributes read as 0, false or empty. */
    static LevelAttributes fromXml (const juce::XmlElement& level);
};
