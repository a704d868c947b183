#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The numeric values are stored in the progress files: never renumber them.
enum class SoundSource : std::int32_t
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
    VoiceSM7,
    UserFile // an audio file of the user's own, opened in free play
};

/** Everything the game knows about one sound source, in one row. */
struct SoundSourceRow
{
    SoundSource source;
    /** The key stored in the levels file; only the journey's sources have one. */
    const char* key;
    /** Shown on the settings bar during a journey level. */
    const char* caption;
    /** Shown on the journey map's level button; the host input and the other recordings read "Unknown". */
    const char* mapText;
    /** The recording in the recordings folder; nullptr for the host input and white noise. */
    const char* fileName;
    /** Where the settings bar's source menu lists it: a group, a sub-group inside it (both
        nullptr at the top level), the item id (0: not in the menu) and the item's text,
        which inside a group is the microphone (or, among the level recordings, the recording). */
    const char* menuGroup;
    const char* menuSubGroup;
    int menuId;
    const char* microphone;
};

namespace GameVocabulary
{
constexpr int numSoundSources = 68;

/** One row per sound source, in the order of their stored values. */
std::span<const SoundSourceRow> soundSourceRows();

bool isValidSoundSource (int value);

/** The row of a valid source (see isValidSoundSource). */
const SoundSourceRow& soundSourceRow (SoundSource);

/** The key stored in the levels file, or nullptr. */
const char* soundSourceKey (SoundSource);
/** The caption shown during a journey level, or nullptr. */
const char* soundSourceCaption (SoundSource);
/** The name the game screen shows for what plays: the caption, else the recording's menu group,
    sub-group and microphone ("DRUMS BASIC - DYNAMIC - SM57"), else its file's name; empty for
    the user's own file, whose name only the processor knows. */
std::string soundSourceName (SoundSource);
/** The sound-source menu's item id for a value, or nothing for values the menu does not offer. */
std::optional<int> soundSourceMenuId (SoundSource);
/** The value a sound-source menu item id selects, or nothing for an unknown id. */
std::optional<SoundSource> soundSourceForMenuId (int menuId);
} // namespace GameVocabulary
