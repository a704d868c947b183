/*
 * Looks sound sources up in one constexpr table of rows, where row i describes the source whose
 * stored value is i; a compile-time check keeps that true, so a lookup by value is a plain index.
 * Lookups by value first range-check the value. soundSourceRow falls back to row 0 for a bad
 * value. The text getters return nullptr or an empty string instead, so that a bad value is not
 * mistaken for PassThrough. soundSourceName builds a display name from the caption, the menu
 * fields or the file name. The two menu functions map between values and menu item ids, where an
 * id of 0 means the source is not in the menu.
 */
#include "core/SoundSourceTable.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace GameVocabulary
{
namespace
{
// Several file names differ from the enumerators ("cellchords", "acgtrfpick", "varno"); within a
// menu group the ids follow the menu's order, not the values'. The level recordings came to the
// menu last, so their ids follow the others'.
constexpr std::array<SoundSourceRow, numSoundSources> rows { {
    { SoundSource::PassThrough, "PassThrough", "PASS THROUGH", nullptr, nullptr, nullptr, nullptr, 1, "pass-through" },
    { SoundSource::WhiteNoise, "WhiteNoise", "WHITE NOISE", "White Noise", nullptr, nullptr, nullptr, 2, "white noise" },
    { SoundSource::FullMix1, "FullMix1", "FULL MIX - PAPER LANTERNS", "Full Mix", "fullmix1.wav", "level recordings", nullptr, 62, "Full Mix" },
    { SoundSource::Drums1, "Drums1", "DRUMS", "Drums", "drums1.wav", "level recordings", nullptr, 63, "Drums" },
    { SoundSource::Piano1, "Piano1", "PIANO", "Piano", "piano1.wav", "level recordings", nullptr, 64, "Piano" },
    { SoundSource::Voice1, "Voice1", "VOICE", "Voice", "varnogefell.wav", "level recordings", nullptr, 65, "Voice" },
    { SoundSource::AcousticGtr1, "AcousticGtr1", "ACOUSTIC GUITAR", "Acoustic Guitar", "agtr1.wav", "level recordings", nullptr, 66, "Acoustic Guitar" },
    { SoundSource::AcGtrArpMD421, nullptr, nullptr, nullptr, "acgtrarpmd421.wav", "acoustic guitar", "Arpeggio", 14, "Dynamic - Sennheiser MD421" },
    { SoundSource::AcGtrArpSM57, nullptr, nullptr, nullptr, "acgtrarpsm57.wav", "acoustic guitar", "Arpeggio", 12, "Dynamic - SM57" },
    { SoundSource::AcGtrArpSM7B, nullptr, nullptr, nullptr, "acgtrarpsm7b.wav", "acoustic guitar", "Arpeggio", 13, "Dynamic - SM7B" },
    { SoundSource::AcGtrArpSoyuz, nullptr, nullptr, nullptr, "acgtrarpsoyuz.wav", "acoustic guitar", "Arpeggio", 11, "Soyuz FET Large Diaphragm" },
    { SoundSource::AcGtrFingerpickMD421, nullptr, nullptr, nullptr, "acgtrfpickmd421.wav", "acoustic guitar", "Fingerpick", 6, "Dynamic - Sennheiser MD421" },
    { SoundSource::AcGtrFingerpickSM57, nullptr, nullptr, nullptr, "acgtrfpicksm57.wav", "acoustic guitar", "Fingerpick", 4, "Dynamic - SM57" },
    { SoundSource::AcGtrFingerpickSM7B, nullptr, nullptr, nullptr, "acgtrfpicksm7b.wav", "acoustic guitar", "Fingerpick", 5, "Dynamic - SM7B" },
    { SoundSource::AcGtrFingerpickSoyuz, nullptr, nullptr, nullptr, "acgtrfpicksoyuz.wav", "acoustic guitar", "Fingerpick", 3, "Large Diaphragm - Soyuz FET" },
    { SoundSource::AcGtrStrumMD421, nullptr, nullptr, nullptr, "acgtrstrummd421.wav", "acoustic guitar", "Strum", 10, "Dynamic - Sennheiser MD421" },
    { SoundSource::AcGtrStrumSM57, nullptr, nullptr, nullptr, "acgtrstrumsm57.wav", "acoustic guitar", "Strum", 8, "Dynamic - SM57" },
    { SoundSource::AcGtrStrumSM7B, nullptr, nullptr, nullptr, "acgtrstrumsm7b.wav", "acoustic guitar", "Strum", 9, "Dynamic - SM7B" },
    { SoundSource::AcGtrStrumSoyuz, nullptr, nullptr, nullptr, "acgtrstrumsoyuz.wav", "acoustic guitar", "Strum", 7, "Large Diaphragm - Soyuz FET" },
    { SoundSource::BassPickGefell, nullptr, nullptr, nullptr, "basspickgefell.wav", "bass", "Picked", 36, "Large Diaphragm Condenser - Gefell UMT 70s" },
    { SoundSource::BassPickDI, nullptr, nullptr, nullptr, "basspickdi.wav", "bass", "Picked", 40, "DI" },
    { SoundSource::BassPickKM184, nullptr, nullptr, nullptr, "basspickkm184.wav", "bass", "Picked", 39, "Small Diaphragm Condenser - Neumann KM184" },
    { SoundSource::BassPickSM57, nullptr, nullptr, nullptr, "basspicksm57.wav", "bass", "Picked", 37, "Dynamic - SM57" },
    { SoundSource::BassPickSM7B, nullptr, nullptr, nullptr, "basspicksm7b.wav", "bass", "Picked", 38, "Dynamic - SM7B" },
    { SoundSource::BassPluckDI, nullptr, nullptr, nullptr, "basspluckdi.wav", "bass", "Plucked", 35, "DI" },
    { SoundSource::BassPluckGefell, nullptr, nullptr, nullptr, "basspluckgefell.wav", "bass", "Plucked", 31, "Large Diaphragm Condenser - Gefell UMT 70s" },
    { SoundSource::BassPluckKM184, nullptr, nullptr, nullptr, "basspluckkm184.wav", "bass", "Plucked", 34, "Small Diaphragm Condenser - Neumann KM184" },
    { SoundSource::BassPluckSM57, nullptr, nullptr, nullptr, "bassplucksm57.wav", "bass", "Plucked", 32, "Dynamic - SM57" },
    { SoundSource::BassPluckSM7B, nullptr, nullptr, nullptr, "bassplucksm7b.wav", "bass", "Plucked", 33, "Dynamic - SM7B" },
    { SoundSource::BassSlapDI, nullptr, nullptr, nullptr, "bassslapdi.wav", "bass", "Slapped", 45, "DI" },
    { SoundSource::BassSlapGefell, nullptr, nullptr, nullptr, "bassslapgefell.wav", "bass", "Slapped", 41, "Large Diaphragm Condenser - Gefell UMT 70s" },
    { SoundSource::BassSlapKM184, nullptr, nullptr, nullptr, "bassslapkm184.wav", "bass", "Slapped", 44, "Small Diaphragm Condenser - Neumann KM184" },
    { SoundSource::BassSlapSM57, nullptr, nullptr, nullptr, "bassslapsm57.wav", "bass", "Slapped", 42, "Dynamic - SM57" },
    { SoundSource::BassSlapSM7B, nullptr, nullptr, nullptr, "bassslapsm7b.wav", "bass", "Slapped", 43, "Dynamic - SM7B" },
    { SoundSource::CelloChordsGefell, nullptr, nullptr, nullptr, "cellchordsgefell.wav", "cello", "Chords", 54, "Large Diaphragm Condenser - Gefell UMT 70s" },
    { SoundSource::CelloChordsKM184, nullptr, nullptr, nullptr, "cellchordskm184.wav", "cello", "Chords", 57, "Small Diaphragm Condenser - Neumann KM184" },
    { SoundSource::CelloChordsSM57, nullptr, nullptr, nullptr, "cellchordssm57.wav", "cello", "Chords", 55, "Dynamic - SM57" },
    { SoundSource::CelloChordsSM7B, nullptr, nullptr, nullptr, "cellchordssm7b.wav", "cello", "Chords", 56, "Dynamic - SM7B" },
    { SoundSource::CelloLegatoGefell, nullptr, nullptr, nullptr, "cellolegatogefell.wav", "cello", "Legato", 46, "Large Diaphragm Condenser - Gefell UMT 70s" },
    { SoundSource::CelloLegatoKM184, nullptr, nullptr, nullptr, "cellolegatokm184.wav", "cello", "Legato", 49, "Small Diaphragm Condenser - Neumann KM184" },
    { SoundSource::CelloLegatoSM57, nullptr, nullptr, nullptr, "cellolegatosm57.wav", "cello", "Legato", 47, "Dynamic - SM57" },
    { SoundSource::CelloLegatoSM7B, nullptr, nullptr, nullptr, "cellolegatosm7b.wav", "cello", "Legato", 48, "Dynamic - SM7B" },
    { SoundSource::CelloStaccatoGefell, nullptr, nullptr, nullptr, "cellostaccatogefell.wav", "cello", "Staccato", 50, "Large Diaphragm Condenser - Gefell UMT 70s" },
    { SoundSource::CelloStaccatoKM184, nullptr, nullptr, nullptr, "cellostaccatokm184.wav", "cello", "Staccato", 53, "Small Diaphragm Condenser - Neumann KM184" },
    { SoundSource::CelloStaccatoSM57, nullptr, nullptr, nullptr, "cellostaccatosm57.wav", "cello", "Staccato", 51, "Dynamic - SM57" },
    { SoundSource::CelloStaccatoSM7B, nullptr, nullptr, nullptr, "cellostaccatosm7b.wav", "cello", "Staccato", 52, "Dynamic - SM7B" },
    { SoundSource::DrumsBasicGefell, nullptr, nullptr, nullptr, "drumsbasicgefell.wav", "drums", "Basic", 15, "Large Diaphragm Condenser - Gefell UMT 70s" },
    { SoundSource::DrumsBasicKM184, nullptr, nullptr, nullptr, "drumsbasickm184.wav", "drums", "Basic", 18, "Small Diaphragm Condenser - Neumann KM184" },
    { SoundSource::DrumsBasicSM57, nullptr, nullptr, nullptr, "drumsbasicsm57.wav", "drums", "Basic", 16, "Dynamic - SM57" },
    { SoundSource::DrumsBasicSM7B, nullptr, nullptr, nullptr, "drumsbasicsm7b.wav", "drums", "Basic", 17, "Dynamic - SM7B" },
    { SoundSource::DrumsCowbellGefell, nullptr, nullptr, nullptr, "drumscowbellgefell.wav", "drums", "Cowbell-Centric", 27, "Large Diaphragm Condenser - Gefell UMT 70s" },
    { SoundSource::DrumsCowbellKM184, nullptr, nullptr, nullptr, "drumscowbellkm184.wav", "drums", "Cowbell-Centric", 30, "Small Diaphragm Condenser - Neumann KM184" },
    { SoundSource::DrumsCowbellSM57, nullptr, nullptr, nullptr, "drumscowbellsm57.wav", "drums", "Cowbell-Centric", 28, "Dynamic - SM57" },
    { SoundSource::DrumsCowbellSM7B, nullptr, nullptr, nullptr, "drumscowbellsm7b.wav", "drums", "Cowbell-Centric", 29, "Dynamic - SM7B" },
    { SoundSource::DrumsCymbalGefell, nullptr, nullptr, nullptr, "drumscymbalgefell.wav", "drums", "Cymbal Heavy", 19, "Large Diaphragm Condenser - Gefell UMT 70s" },
    { SoundSource::DrumsCymbalKM184, nullptr, nullptr, nullptr, "drumscymbalkm184.wav", "drums", "Cymbal Heavy", 22, "Small Diaphragm Condenser - Neumann KM184" },
    { SoundSource::DrumsCymbalSM57, nullptr, nullptr, nullptr, "drumscymbalsm57.wav", "drums", "Cymbal Heavy", 20, "Dynamic - SM57" },
    { SoundSource::DrumsCymbalSM7B, nullptr, nullptr, nullptr, "drumscymbalsm7b.wav", "drums", "Cymbal Heavy", 21, "Dynamic - SM7B" },
    { SoundSource::DrumsTomsGefell, nullptr, nullptr, nullptr, "drumstomsgefell.wav", "drums", "Tom Heavy", 23, "Large Diaphragm Condenser - Gefell UMT 70s" },
    { SoundSource::DrumsTomsKM184, nullptr, nullptr, nullptr, "drumstomskm184.wav", "drums", "Tom Heavy", 26, "Small Diaphragm Condenser - Neumann KM184" },
    { SoundSource::DrumsTomsSM57, nullptr, nullptr, nullptr, "drumstomssm57.wav", "drums", "Tom Heavy", 24, "Dynamic - SM57" },
    { SoundSource::DrumsTomsSM7B, nullptr, nullptr, nullptr, "drumstomssm7b.wav", "drums", "Tom Heavy", 25, "Dynamic - SM7B" },
    { SoundSource::Filenames, nullptr, nullptr, nullptr, "filenames.wav", nullptr, nullptr, 0, nullptr },
    { SoundSource::VoiceGefell, nullptr, nullptr, nullptr, "varnogefell.wav", "voice", nullptr, 58, "Large Diaphragm Condenser - Gefell UMT 70s" },
    { SoundSource::VoiceKM184, nullptr, nullptr, nullptr, "varnokm184.wav", "voice", nullptr, 61, "Small Diaphragm Condenser - Neumann KM184" },
    { SoundSource::VoiceSM57, nullptr, nullptr, nullptr, "varnosm57.wav", "voice", nullptr, 59, "Dynamic - SM57" },
    { SoundSource::VoiceSM7, nullptr, nullptr, nullptr, "varnosm7.wav", "voice", nullptr, 60, "Dynamic - SM7B" },
    // Its file is whatever the user opened; the source menu offers it through "Open audio file…".
    { SoundSource::UserFile, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr },
} };

// Checks each row's source against its position and reports false at the first mismatch. Being
// constexpr, it runs inside the static_assert below, at compile time.
constexpr bool rowsFollowTheValues()
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (static_cast<size_t> (rows[i].source) != i)
            return false;
    return true;
}
// Fails the build if rows are reordered or one is left out. For example, if a row were dropped,
// std::array would value-initialise the last slot with source 0 (PassThrough) at index 67, and
// every row after the gap would also sit one place off its value.
static_assert (rowsFollowTheValues());
} // namespace

// The span views the namespace-scope array, which lives for the whole program, so callers may keep
// it.
std::span<const SoundSourceRow> soundSourceRows() { return rows; }

// Values arrive as plain ints, for instance from stored files. The valid range is 0 to 67: 67
// (UserFile) passes, while -1 and 68 fail.
bool isValidSoundSource (int value) { return value >= 0 && value < numSoundSources; }

// Never reads outside the array. An out-of-range value yields the PassThrough row, so callers that
// must tell the two cases apart check isValidSoundSource themselves, as the getters below do.
const SoundSourceRow& soundSourceRow (SoundSource s)
{
    const auto index = static_cast<int> (s);
    return rows[static_cast<size_t> (isValidSoundSource (index) ? index : 0)];
}

const char* soundSourceKey (SoundSource s)
{
    // The validity check comes first because soundSourceRow alone would return PassThrough's key
    // for a bad value instead of nullptr.
    return isValidSoundSource (static_cast<int> (s)) ? soundSourceRow (s).key : nullptr;
}

const char* soundSourceCaption (SoundSource s)
{
    // Same guard as soundSourceKey: an invalid value gets nullptr, not the PassThrough caption.
    return isValidSoundSource (static_cast<int> (s)) ? soundSourceRow (s).caption : nullptr;
}

std::string soundSourceName (SoundSource s)
{
    // An invalid value gives an empty string. UserFile also ends up empty, because it has no
    // caption, no menu text and no file name.
    if (! isValidSoundSource (static_cast<int> (s)))
        return {};
    const auto& row = soundSourceRow (s);
    // Sources with a caption (PassThrough, WhiteNoise and the level recordings) use it unchanged;
    // it is already upper case.
    if (row.caption != nullptr)
        return row.caption;

    std::string name;
    // The menu fields are used only when both group and microphone are set. The sub-group is
    // optional: the voice rows have none and read "group - microphone". For example, BassPickDI
    // gives "bass" + " Picked" + " - DI", which the uppercase pass turns into "BASS PICKED - DI".
    if (row.menuGroup != nullptr && row.microphone != nullptr)
    {
        name = row.menuGroup;
        if (row.menuSubGroup != nullptr)
            name += std::string (" ") + row.menuSubGroup;
        name += std::string (" - ") + row.microphone;
    }
    else if (row.fileName != nullptr)
    {
        // This path covers rows with a file but no menu text, such as Filenames. "filenames.wav"
        // loses everything from its last dot and becomes "FILENAMES". If a name has no dot, rfind
        // returns npos and substr keeps the whole name.
        name = row.fileName;
        name = name.substr (0, name.rfind ('.'));
    }
    // Each char is passed to toupper as unsigned char, because a negative char value (a byte of a
    // multibyte UTF-8 sequence) would be undefined behaviour there.
    std::transform (name.begin(), name.end(), name.begin(), [] (unsigned char c) { return static_cast<char> (std::toupper (c)); });
    return name;
}

std::optional<int> soundSourceMenuId (SoundSource s)
{
    // Both an invalid value and a menuId of 0 give nothing. PassThrough has id 1, so it is
    // offered; Filenames and UserFile have 0, so they are not.
    if (! isValidSoundSource (static_cast<int> (s)) || soundSourceRow (s).menuId == 0)
        return std::nullopt;
    return soundSourceRow (s).menuId;
}

std::optional<SoundSource> soundSourceForMenuId (int menuId)
{
    // A linear scan over the rows, returning the first row carrying the id; for example, 40
    // selects BassPickDI. The menuId != 0 test matters: without it, asking for id 0 would return
    // Filenames, the first row whose id is 0.
    for (const auto& row : rows)
        if (row.menuId != 0 && row.menuId == menuId)
            return row.source;
    return std::nullopt;
}
} // namespace GameVocabulary
