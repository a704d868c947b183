#pragma once

#include "core/RelaxedAtomic.h"
#include "core/SoundSourceTable.h"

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

enum playbackState : std::int32_t
{
    bypass = 0,
    question,
    response
};

/** The state of the running game, shared by the user interface and the processor.

    Everything is read and written on the message thread, except outputGain, which the audio
    thread reads. soundSource and isPaused are written by the processor's commands
    (selectSource, setPaused), which hand them to the audio thread themselves.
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
    Utils::RelaxedAtomic<SoundSource> soundSource { SoundSource::PassThrough };
    Utils::RelaxedAtomic<bool> isPaused { false };
    /** QUESTION and RESPONSE play as loud as BYPASS (a new ramp picks it up). Off by default;
        the plug-in's state may save it from another thread. */
    Utils::RelaxedAtomic<bool> levelMatch { false };
    int journeyLevel = -1;
    int correctCount = 0;
    int questionCount = 0;
    /** This instance's window scale (1.5 means 150 %), kept in the plug-in state; 0 until a
        window has opened or a state has set it. Read when the host saves, possibly off the
        message thread. */
    Utils::RelaxedAtomic<float> uiScale { 0.0f };
    /** SMART free play: bands drawn where the answers miss, gains from each band's staircase. */
    bool smartPractice = false;
    /** Whether the preferences' choices (such as "smartpractice") have been applied to this
        record: the first game screen applies them; a plug-in state restored before it sets this
        too, so the project's choice wins, and a reopened editor changes neither. */
    bool preferencesApplied = false;
};

/** The game's vocabulary as data: keys, menu texts, captions and gain sets (the sound sources
    have their own table). */
namespace GameVocabulary
{
constexpr int numGainSettings = 18;
constexpr int numQSettings = 3;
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

} // namespace GameVocabulary
