/*
 * Turns each setting's stored enum value into its key, menu text, caption and gain sets through
 * fixed tables indexed by that value. Every public function reaches its row through a lookup that
 * clamps the index, so a value outside the enum's range gets the table's last row rather than
 * reading past its end. The Q and frequency tables are constexpr. The gain table is a
 * function-local static built on first use, because its rows hold vectors.
 */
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
    // Rows are indexed by the GainSetting value, so their order must follow the enum's numbering
    // exactly; the array size ties the row count to numGainSettings.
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
    // An index outside [0, numGainSettings) falls back to the last row: for example, 18 or -1
    // gives index 17, G6or3dbBoostCut.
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
    // Out-of-range values fall back to the last row, QuizOneTwo.
    return qRows[static_cast<size_t> (index >= 0 && index < numQSettings ? index : numQSettings - 1)];
}

constexpr std::array<const char*, numFrequencyLevels> frequencyMenuTexts { "3 frequencies", "9 frequencies", "25 frequencies" };
constexpr std::array<const char*, numFrequencyLevels> frequencyCaptions { "3 FREQUENCIES", "9 FREQUENCIES", "25 FREQUENCIES" };

size_t clampLevel (int level)
{
    // Clamps into [0, numFrequencyLevels): level 5 gives 2 ("25 frequencies"), and -1 gives 0 ("3
    // frequencies").
    return static_cast<size_t> (level < 0 ? 0 : (level >= numFrequencyLevels ? numFrequencyLevels - 1 : level));
}
} // namespace

const char* frequencyLevelMenuText (int level) { return frequencyMenuTexts[clampLevel (level)]; }
const char* frequencyLevelCaption (int level) { return frequencyCaptions[clampLevel (level)]; }

const char* gainSettingKey (GainSetting g) { return gainRow (g).key; }
const char* gainSettingMenuText (GainSetting g) { return gainRow (g).menuText; }
const char* gainSettingCaption (GainSetting g) { return gainRow (g).caption; }
// Returns the row's vector by value, so callers get their own copy and cannot change the table.
std::vector<float> questionGains (GainSetting g) { return gainRow (g).questionGains; }
std::vector<float> responseGainPositions (GainSetting g) { return gainRow (g).responsePositions; }
// True for the boost/cut rows and the "or" rows, which all list response positions; the six single
// fixed-gain rows have none.
bool hasUserGain (GainSetting g) { return ! gainRow (g).responsePositions.empty(); }

const char* qSettingKey (QSetting q) { return qRow (q).key; }
const char* qSettingMenuText (QSetting q) { return qRow (q).menuText; }
const char* qSettingCaption (QSetting q) { return qRow (q).caption; }
} // namespace GameVocabulary
