#pragma once

#include "core/RelaxedAtomic.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The numeric values below are stored in the progress files: never renumber them.

enum GainSetting : std::int32_t
{
    G12dbBoost = 0,
    G12dbCut,
    G12dbBoostCut,
    G9dbBoost,
    G9dbCut,
    G9dbBoostCut,
    G6dbBoost,
    G6dbCut,
    G6dbBoostCut,
    G3dbBoost,
    G3dbCut,
    G3dbBoostCut,
    G12or6dbBoost,
    G12or6dbCut,
    G12or6dbBoostCut,
    G6or3dbBoost,
    G6or3dbCut,
    G6or3dbBoostCut
};

enum QSetting : std::int32_t
{
    Always1 = 0,
    Always2,
    QuizOneTwo
};

enum SoundSource : std::int32_t
{
    PassThrough = 0,
    WhiteNoise,
    FullMix1,
    Drums1,
    Piano1,
    Voice1,
    AcousticGtr1,
    AcGtrArpMD421,
    AcGtrArpSM57,
    AcGtrArpSM7B,
    AcGtrArpSoyuz,
    AcGtrFingerpickMD421,
    AcGtrFingerpickSM57,
    AcGtrFingerpickSM7B,
    AcGtrFingerpickSoyuz,
    AcGtrStrumMD421,
    AcGtrStrumSM57,
    AcGtrStrumSM7B,
    AcGtrStrumSoyuz,
    BassPickGefell,
    BassPickDI,
    BassPickKM184,
    BassPickSM57,
    BassPickSM7B,
    BassPluckDI,
    BassPluckGefell,
    BassPluckKM184,
    BassPluckSM57,
    BassPluckSM7B,
    BassSlapDI,
    BassSlapGefell,
    BassSlapKM184,
    BassSlapSM57,
    BassSlapSM7B,
    CelloChordsGefell,
    CelloChordsKM184,
    CelloChordsSM57,
    CelloChordsSM7B,
    CelloLegatoGefell,
    CelloLegatoKM184,
    CelloLegatoSM57,
    CelloLegatoSM7B,
    CelloStaccatoGefell,
    CelloStaccatoKM184,
    CelloStaccatoSM57,
    CelloStaccatoSM7B,
    DrumsBasicGefell,
    DrumsBasicKM184,
    DrumsBasicSM57,
    DrumsBasicSM7B,
    DrumsCowbellGefell,
    DrumsCowbellKM184,
    DrumsCowbellSM57,
    DrumsCowbellSM7B,
    DrumsCymbalGefell,
    DrumsCymbalKM184,
    DrumsCymbalSM57,
    DrumsCymbalSM7B,
    DrumsTomsGefell,
    DrumsTomsKM184,
    DrumsTomsSM57,
    DrumsTomsSM7B,
    Filenames,
    VoiceGefell,
    VoiceKM184,
    VoiceSM57,
    VoiceSM7
};

enum playbackState : std::int32_t
{
    bypass = 0,
    question,
    response
};

/** The state of the running game, shared by the user interface and the processor.

    Everything is read and written on the message thread, except the three fields the
    audio thread reads (soundSource, isPaused, outputGain), which are relaxed atomics.
*/
struct GameSettings
{
    std::vector<std::vector<int>> frequencyLists {
        { 125, 1000, 8000 },
        { 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000 },
        { 63, 80, 100, 125, 160, 200, 250, 315, 400, 500, 630, 800, 1000,
          1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000 }
    };
    GainSetting gainSetting = G12dbBoost;
    QSetting qSetting = Always1;
    int frequencyLevel = 0;
    int responseFrequency = 1000;
    int questionFrequency = 2000;
    float questionGain = 12.0f;
    float responseGain = 12.0f;
    playbackState currentPlaybackState = bypass;
    int questionQ = 2;
    int responseQ = 2;
    Utils::RelaxedAtomic<float> outputGain { 0.8f };
    Utils::RelaxedAtomic<SoundSource> soundSource { PassThrough };
    Utils::RelaxedAtomic<bool> isPaused { false };
    int idleTicks = 0;
    int journeyLevel = -1;
    int correctCount = 0;
    int questionCount = 0;
    /** SMART free play: bands drawn where the answers miss, gains from each band's staircase. */
    bool smartPractice = false;
    /** Whether the preferences' choices (such as "smartpractice") have been applied to this
        record: the first game screen applies them; a plug-in state restored before it sets this
        too, so the project's choice wins, and a reopened editor changes neither. */
    bool preferencesApplied = false;
};

/** The game's vocabulary as data: keys, menu texts, captions and gain sets. */
namespace GameVocabulary
{
constexpr int numGainSettings = 18;
constexpr int numQSettings = 3;
constexpr int numSoundSources = 67;
constexpr int numFrequencyLevels = 3;

const char* frequencyLevelMenuText (int level);
const char* frequencyLevelCaption (int level);

const char* gainSettingKey (GainSetting);
const char* gainSettingMenuText (GainSetting);
const char* gainSettingCaption (GainSetting);
/** Gains a question can have under this setting, in dB. */
std::vector<float> questionGains (GainSetting);
/** Response gains from the slider's lowest position upward; empty when the gain is fixed. */
std::vector<float> responseGainPositions (GainSetting);
/** True for the settings whose gain the user dials (and the judge compares). */
bool hasUserGain (GainSetting);

const char* qSettingKey (QSetting);
const char* qSettingMenuText (QSetting);
const char* qSettingCaption (QSetting);

/** The key stored in the levels file; only values 0 to 6 have one (nullptr otherwise). */
const char* soundSourceKey (SoundSource);
/** The caption shown during a journey level; only values 0 to 6 have one. */
const char* soundSourceCaption (SoundSource);
/** The sound-source menu's item id for a value, or nothing for values the menu does not offer. */
std::optional<int> soundSourceMenuId (SoundSource);
/** The value a sound-source menu item id selects, or nothing for an unknown id. */
std::optional<SoundSource> soundSourceForMenuId (int menuId);

bool isValidSoundSource (int value);
} // namespace GameVocabulary
