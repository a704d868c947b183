#include "core/GameSettings.h"

namespace GameVocabulary
{
namespace
{
struct GainRow
{
    const char* key;
    std::vector<float> questionGains;
    std::vector<float> responsePositions; // empty: the response gain is fixed to the question's
    const char* menuText;
    const char* caption;
};

const std::array<GainRow, numGainSettings>& gainRows()
{
    static const std::array<GainRow, numGainSettings> rows { {
        { "G12dbBoost", { 12.0f }, {}, "12db boost", "12DB BOOST" },
        { "G12dbCut", { -12.0f }, {}, "12db cut", "12DB CUT" },
        { "G12dbBoostCut", { 12.0f, -12.0f }, { -12.0f, 0.0f, 12.0f }, "+/- 12db boost/cut", "+/- 12DB" },
        { "G9dbBoost", { 9.0f }, {}, "9db boost", "9DB BOOST" },
        { "G9dbCut", { -9.0f }, {}, "9db cut", "9DB CUT" },
        { "G9dbBoostCut", { 9.0f, -9.0f }, { -9.0f, 0.0f, 9.0f }, "+/- 9db boost/cut", "+/- 9DB" },
        { "G6dbBoost", { 6.0f }, {}, "6db boost", "6DB BOOST" },
        { "G6dbCut", { -6.0f }, {}, "6db cut", "6DB CUT" },
        { "G6dbBoostCut", { 6.0f, -6.0f }, { -6.0f, 0.0f, 6.0f }, "+/- 6db boost/cut", "+/- 6DB" },
        { "G3dbBoost", { 3.0f }, {}, "3db boost", "3DB BOOST" },
        { "G3dbCut", { -3.0f }, {}, "3db cut", "3DB CUT" },
        { "G3dbBoostCut", { 3.0f, -3.0f }, { -3.0f, 0.0f, 3.0f }, "+/- 3db boost/cut", "+/- 3DB" },
        { "G12or6dbBoost", { 12.0f, 6.0f }, { 6.0f, 12.0f }, "12 or 6 db boost", "6 OR 12DB BOOST" },
        { "G12or6dbCut", { -12.0f, -6.0f }, { -12.0f, -6.0f }, "12 or 6 db cut", "6 OR 12DB CUT" },
        { "G12or6dbBoostCut", { 12.0f, -12.0f, 6.0f, -6.0f }, { -12.0f, -6.0f, 0.0f, 6.0f, 12.0f },
          "+/- 12 or 6 db boost/cut", "+/- 6 OR 12DB" },
        { "G6or3dbBoost", { 6.0f, 3.0f }, { 3.0f, 6.0f }, "6 or 3 db boost", "3 OR 6DB BOOST" },
        { "G6or3dbCut", { -6.0f, -3.0f }, { -6.0f, -3.0f }, "6 or 3 db cut", "3 OR 6DB CUT" },
        { "G6or3dbBoostCut", { 6.0f, -6.0f, 3.0f, -3.0f }, { -6.0f, -3.0f, 0.0f, 3.0f, 6.0f },
          "+/- 6 or 3 db boost/cut", "+/- 3 OR 6DB" },
    } };
    return rows;
}

const GainRow& gainRow (GainSetting g)
{
    const auto index = static_cast<int> (g);
    return gainRows()[static_cast<size_t> (index >= 0 && index < numGainSettings ? index : numGainSettings - 1)];
}

struct QRow
{
    const char* key;
    const char* menuText;
    const char* caption;
};

constexpr std::array<QRow, numQSettings> qRows { {
    { "Always1", "always 1", "Q ALWAYS 1" },
    { "Always2", "always 2", "Q ALWAYS 2" },
    { "QuizOneTwo", "quiz me, 1 or 2", "Q 1 OR 2" },
} };

const QRow& qRow (QSetting q)
{
    const auto index = static_cast<int> (q);
    return qRows[static_cast<size_t> (index >= 0 && index < numQSettings ? index : numQSettings - 1)];
}

struct KeyedSource
{
    const char* key;
    const char* caption;
};

constexpr std::array<KeyedSource, 7> keyedSources { {
    { "PassThrough", "PASS THROUGH" },
    { "WhiteNoise", "WHITE NOISE" },
    { "FullMix1", "FULL MIX - PAPER LANTERNS" },
    { "Drums1", "DRUMS" },
    { "Piano1", "PIANO" },
    { "Voice1", "VOICE" },
    { "AcousticGtr1", "ACOUSTIC GUITAR" },
} };

struct MenuEntry
{
    int menuId;
    SoundSource source;
};

// The sound-source menu's ids; within a group the ids follow the menu's order, not the values'.
constexpr std::array<MenuEntry, 61> menuEntries { {
    { 1, PassThrough }, { 2, WhiteNoise },
    { 3, AcGtrFingerpickSoyuz }, { 4, AcGtrFingerpickSM57 }, { 5, AcGtrFingerpickSM7B }, { 6, AcGtrFingerpickMD421 },
    { 7, AcGtrStrumSoyuz }, { 8, AcGtrStrumSM57 }, { 9, AcGtrStrumSM7B }, { 10, AcGtrStrumMD421 },
    { 11, AcGtrArpSoyuz }, { 12, AcGtrArpSM57 }, { 13, AcGtrArpSM7B }, { 14, AcGtrArpMD421 },
    { 15, DrumsBasicGefell }, { 16, DrumsBasicSM57 }, { 17, DrumsBasicSM7B }, { 18, DrumsBasicKM184 },
    { 19, DrumsCymbalGefell }, { 20, DrumsCymbalSM57 }, { 21, DrumsCymbalSM7B }, { 22, DrumsCymbalKM184 },
    { 23, DrumsTomsGefell }, { 24, DrumsTomsSM57 }, { 25, DrumsTomsSM7B }, { 26, DrumsTomsKM184 },
    { 27, DrumsCowbellGefell }, { 28, DrumsCowbellSM57 }, { 29, DrumsCowbellSM7B }, { 30, DrumsCowbellKM184 },
    { 31, BassPluckGefell }, { 32, BassPluckSM57 }, { 33, BassPluckSM7B }, { 34, BassPluckKM184 }, { 35, BassPluckDI },
    { 36, BassPickGefell }, { 37, BassPickSM57 }, { 38, BassPickSM7B }, { 39, BassPickKM184 }, { 40, BassPickDI },
    { 41, BassSlapGefell }, { 42, BassSlapSM57 }, { 43, BassSlapSM7B }, { 44, BassSlapKM184 }, { 45, BassSlapDI },
    { 46, CelloLegatoGefell }, { 47, CelloLegatoSM57 }, { 48, CelloLegatoSM7B }, { 49, CelloLegatoKM184 },
    { 50, CelloStaccatoGefell }, { 51, CelloStaccatoSM57 }, { 52, CelloStaccatoSM7B }, { 53, CelloStaccatoKM184 },
    { 54, CelloChordsGefell }, { 55, CelloChordsSM57 }, { 56, CelloChordsSM7B }, { 57, CelloChordsKM184 },
    { 58, VoiceGefell }, { 59, VoiceSM57 }, { 60, VoiceSM7 }, { 61, VoiceKM184 },
} };

constexpr std::array<const char*, numFrequencyLevels> frequencyMenuTexts { "3 frequencies", "9 frequencies", "25 frequencies" };
constexpr std::array<const char*, numFrequencyLevels> frequencyCaptions { "3 FREQUENCIES", "9 FREQUENCIES", "25 FREQUENCIES" };

size_t clampLevel (int level)
{
    return static_cast<size_t> (level < 0 ? 0 : (level >= numFrequencyLevels ? numFrequencyLevels - 1 : level));
}
} // namespace

const char* frequencyLevelMenuText (int level) { return frequencyMenuTexts[clampLevel (level)]; }
const char* frequencyLevelCaption (int level) { return frequencyCaptions[clampLevel (level)]; }

const char* gainSettingKey (GainSetting g) { return gainRow (g).key; }
const char* gainSettingMenuText (GainSetting g) { return gainRow (g).menuText; }
const char* gainSettingCaption (GainSetting g) { return gainRow (g).caption; }
std::vector<float> questionGains (GainSetting g) { return gainRow (g).questionGains; }
std::vector<float> responseGainPositions (GainSetting g) { return gainRow (g).responsePositions; }
bool hasUserGain (GainSetting g) { return ! gainRow (g).responsePositions.empty(); }

const char* qSettingKey (QSetting q) { return qRow (q).key; }
const char* qSettingMenuText (QSetting q) { return qRow (q).menuText; }
const char* qSettingCaption (QSetting q) { return qRow (q).caption; }

const char* soundSourceKey (SoundSource s)
{
    const auto index = static_cast<int> (s);
    return index >= 0 && index < static_cast<int> (keyedSources.size()) ? keyedSources[static_cast<size_t> (index)].key : nullptr;
}

const char* soundSourceCaption (SoundSource s)
{
    const auto index = static_cast<int> (s);
    return index >= 0 && index < static_cast<int> (keyedSources.size()) ? keyedSources[static_cast<size_t> (index)].caption : nullptr;
}

std::optional<int> soundSourceMenuId (SoundSource s)
{
    for (const auto& entry : menuEntries)
        if (entry.source == s)
            return entry.menuId;
    return std::nullopt;
}

std::optional<SoundSource> soundSourceForMenuId (int menuId)
{
    for (const auto& entry : menuEntries)
        if (entry.menuId == menuId)
            return entry.source;
    return std::nullopt;
}

bool isValidSoundSource (int value) { return value >= 0 && value < numSoundSources; }
} // namespace GameVocabulary
