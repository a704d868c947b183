"""Our own four-bar phrases at 125 BPM, one function per recording content.

Each function adds one pass of its phrase to a Song, starting at tick `t0`. The renderer
calls it once per pass; notes may ring past the end of a pass into the next one, which
is exactly what the loop needs at its wrap.
"""

from smf import PPQ

BPM = 125
BEAT = PPQ
BAR = 4 * BEAT
PASS = 4 * BAR
E8 = BEAT // 2
S16 = BEAT // 4

DRUMS = 9
KIT_STANDARD, KIT_ROOM, KIT_POWER, KIT_JAZZ = 0, 8, 16, 32

KICK, SIDESTICK, SNARE, FLOOR_LO, HAT, FLOOR_HI, PEDAL_HAT = 36, 37, 38, 41, 42, 43, 44
TOM_LO, HAT_OPEN, TOM_LOMID, TOM_HIMID, CRASH, TOM_HI, RIDE = 45, 46, 47, 48, 49, 50, 51
CHINA, RIDE_BELL, TAMBOURINE, SPLASH, COWBELL, CRASH2, SHAKER = 52, 53, 54, 55, 56, 57, 70

# The progression every pitched phrase follows: A minor, F, C, G (one bar each).
ROOTS = [33, 29, 36, 31]  # A1 F1 C2 G1: the bass plays these, the other parts build up from them
TRIADS = [[57, 60, 64], [57, 60, 65], [55, 60, 64], [55, 59, 62]]
GUITAR = [
    [45, 52, 57, 60, 64],          # Am  x02210
    [41, 48, 53, 57, 60, 65],      # F   133211
    [48, 52, 55, 60, 64],          # C   x32010
    [43, 47, 50, 55, 59, 67],      # G   320003
]


def _vel(base, i, spread=8):
    """A fixed, slightly uneven velocity so repeated hits do not sound machine-stamped."""
    wobble = (0, 5, -3, 2, -6, 4, -1, 3, -4, 1, 6, -2, -5, 2, 0, -3)
    return base + wobble[i % len(wobble)] * spread // 8


def _hit(song, t, key, vel, length=S16):
    song.note(DRUMS, t, length, key, vel)


# ---------------------------------------------------------------- drums

def drums_basic(song, t0):
    for bar in range(4):
        b = t0 + bar * BAR
        for i in range(8):
            _hit(song, b + i * E8, HAT, _vel(70 if i % 2 == 0 else 52, i + bar))
        _hit(song, b, KICK, 112)
        _hit(song, b + 2 * BEAT, KICK, 104)
        if bar % 2 == 1:
            _hit(song, b + 2 * BEAT + E8, KICK, 92)
        _hit(song, b + BEAT, SNARE, _vel(104, bar))
        _hit(song, b + 3 * BEAT, SNARE, _vel(108, bar + 3))
    _hit(song, t0 + 3 * BAR + 3 * BEAT + E8, HAT_OPEN, 80)
    _hit(song, t0, CRASH, 84, BEAT)


def drums_groove(song, t0):
    """The general drum-kit loop: 16th hats, ghost notes and a tom fill into the wrap."""
    for bar in range(4):
        b = t0 + bar * BAR
        last = bar == 3
        for i in range(16 if not last else 8):
            _hit(song, b + i * S16, HAT, _vel(66 if i % 4 == 0 else (54 if i % 2 == 0 else 40), i + bar))
        for pos, vel in ((0, 112), (BEAT + 3 * S16, 80), (2 * BEAT + E8, 104)):
            _hit(song, b + pos, KICK, vel)
        _hit(song, b + BEAT, SNARE, 110)
        _hit(song, b + 3 * BEAT, SNARE, 112)
        if not last:
            _hit(song, b + 2 * BEAT + 3 * S16, SNARE, 36)
            _hit(song, b + 3 * BEAT + 3 * S16, SNARE, 34)
    fill = t0 + 3 * BAR + 2 * BEAT
    for i, key in enumerate((TOM_HI, TOM_HI, TOM_HIMID, TOM_HIMID, TOM_LOMID, TOM_LO, FLOOR_HI, FLOOR_LO)):
        _hit(song, fill + i * S16, key, 96 + (i % 3) * 6)
    _hit(song, t0 + 3 * BAR + 3 * BEAT + E8, KICK, 100)
    _hit(song, t0, CRASH, 96, BEAT)
    _hit(song, t0 + 2 * BAR, CRASH2, 80, BEAT)
    for bar in range(4):
        _hit(song, t0 + bar * BAR + BEAT, TAMBOURINE, 50)
        _hit(song, t0 + bar * BAR + 3 * BEAT, TAMBOURINE, 56)


def drums_cowbell(song, t0):
    pattern = (0, 1, 1, 0, 1, 0, 1, 1)  # accented eighths of the bell
    for bar in range(4):
        b = t0 + bar * BAR
        for i in range(8):
            _hit(song, b + i * E8, COWBELL, _vel(112 if i % 2 == 0 else (88 if pattern[i] else 64), i + bar))
        for i in range(4):
            _hit(song, b + i * BEAT + E8, HAT, 48)
        _hit(song, b, KICK, 108)
        _hit(song, b + BEAT + E8, KICK, 88)
        _hit(song, b + 2 * BEAT + E8, KICK, 96)
        _hit(song, b + BEAT, SIDESTICK, 90)
        _hit(song, b + 3 * BEAT, SNARE, 94)
        _hit(song, b + 3 * BEAT + 3 * S16, SIDESTICK, 50)
    _hit(song, t0 + 3 * BAR + 3 * BEAT + E8, COWBELL, 118)
    _hit(song, t0, CRASH, 70, BEAT)


def drums_cymbals(song, t0):
    crashes = (CRASH, SPLASH, CRASH2, CHINA)
    for bar in range(4):
        b = t0 + bar * BAR
        for i in range(8):
            key = RIDE_BELL if i % 4 == 2 else RIDE
            _hit(song, b + i * E8, key, _vel(96 if i % 2 == 0 else 74, i + bar))
        _hit(song, b, crashes[bar], 104, 2 * BEAT)
        _hit(song, b + 2 * BEAT + E8, HAT_OPEN, 84)
        _hit(song, b + 3 * BEAT, PEDAL_HAT, 70)
        _hit(song, b, KICK, 108)
        _hit(song, b + 2 * BEAT, KICK, 98)
        _hit(song, b + BEAT, SNARE, 100)
        _hit(song, b + 3 * BEAT, SNARE, 104)
    _hit(song, t0 + 3 * BAR + 3 * BEAT + E8, CRASH2, 100, BEAT)
    _hit(song, t0 + 3 * BAR + 3 * BEAT + E8, KICK, 96)


def drums_toms(song, t0):
    for bar in range(4):
        b = t0 + bar * BAR
        # A rolling floor-tom figure with the rack toms answering.
        for i, (pos, key, vel) in enumerate((
                (0, FLOOR_LO, 112), (E8, FLOOR_LO, 80), (BEAT, FLOOR_HI, 104), (BEAT + E8 + S16, FLOOR_HI, 86),
                (2 * BEAT, FLOOR_LO, 110), (2 * BEAT + E8, TOM_LO, 92), (3 * BEAT, TOM_LOMID, 100),
                (3 * BEAT + S16, TOM_LOMID, 76), (3 * BEAT + E8, TOM_HIMID, 96))):
            _hit(song, b + pos, key, _vel(vel, i + bar))
        _hit(song, b, KICK, 106)
        _hit(song, b + 2 * BEAT, KICK, 100)
        _hit(song, b + 3 * BEAT, SNARE, 92)
        for i in range(4):
            _hit(song, b + i * BEAT, HAT, 58)
            _hit(song, b + i * BEAT + E8, SHAKER, 56)
    fill = t0 + 3 * BAR + 3 * BEAT
    for i, key in enumerate((TOM_HI, TOM_HIMID, TOM_LO, FLOOR_LO)):
        _hit(song, fill + i * S16, key, 108)
    _hit(song, t0, CRASH, 76, BEAT)


# ---------------------------------------------------------------- piano and keys

def piano(song, t0, ch=0, vel=1.0):
    melody = [  # (bar, beat offset in eighths, key, eighths)
        (0, 0, 76, 3), (0, 3, 74, 1), (0, 4, 72, 2), (0, 6, 71, 2),
        (1, 0, 72, 4), (1, 4, 69, 2), (1, 6, 72, 2),
        (2, 0, 76, 3), (2, 3, 79, 1), (2, 4, 77, 2), (2, 6, 76, 2),
        (3, 0, 74, 6), (3, 6, 71, 2)]
    for bar in range(4):
        b = t0 + bar * BAR
        root = ROOTS[bar] + 12
        song.note(ch, b, BAR - 10, root, 84 * vel)
        song.note(ch, b, BAR - 10, root + 12, 70 * vel)
        for key in TRIADS[bar]:
            song.note(ch, b + E8, BEAT + E8 - 10, key, 56 * vel)
            song.note(ch, b + 2 * BEAT + E8, BEAT + E8 - 10, key, 52 * vel)
    for bar, off, key, n in melody:
        song.note(ch, t0 + bar * BAR + off * E8, n * E8 - 12, key, _vel(88, off + bar) * vel)
        song.note(ch, t0 + bar * BAR + off * E8, n * E8 - 12, key + 12, _vel(60, off + bar) * vel)


def keys_comp(song, t0, ch):
    """Piano comping for the full mix: off-beat chords."""
    for bar in range(4):
        b = t0 + bar * BAR
        for pos in (0, BEAT + E8, 2 * BEAT + E8, 3 * BEAT + E8):
            for key in TRIADS[bar]:
                song.note(ch, b + pos, E8 + S16, key + 12, _vel(64, pos // E8 + bar))


def filenames(song, t0, ch=0):
    """A vibraphone figure over soft string chords: a plain spare recording."""
    line = [81, 76, 72, 76, 77, 72, 69, 72, 79, 76, 72, 76, 79, 74, 71, 74]
    for i, key in enumerate(line):
        song.note(ch, t0 + i * BEAT, BEAT + E8, key, _vel(84, i))
    for bar in range(4):
        for key in [ROOTS[bar] + 24] + TRIADS[bar]:
            song.note(ch + 1, t0 + bar * BAR, BAR - 30, key, 56)


# ---------------------------------------------------------------- guitar

def _strum(song, ch, t, keys, vel, down=True, spread=14, length=E8):
    order = keys if down else list(reversed(keys))[:4]
    for i, key in enumerate(order):
        song.note(ch, t + i * spread, length - i * spread, key, vel - i * 3)


def guitar_strum(song, t0, ch=0, vel=1.0):
    # D . D U . U D U across the eighths; chords ring into the next stroke.
    pattern = ((0, True, 100), (2, True, 84), (3, False, 66), (5, False, 70), (6, True, 86), (7, False, 64))
    for bar in range(4):
        b = t0 + bar * BAR
        for i, (eighth, down, v) in enumerate(pattern):
            nxt = pattern[i + 1][0] if i + 1 < len(pattern) else 8
            _strum(song, ch, b + eighth * E8, GUITAR[bar], _vel(v, i + bar) * vel, down,
                   spread=16 if down else 10, length=(nxt - eighth) * E8 + 10)


def guitar_arpeggio(song, t0, ch=0):
    for bar in range(4):
        b = t0 + bar * BAR
        shape = GUITAR[bar]
        order = [0, 2, 3, 4, len(shape) - 1, 4, 3, 2]
        for i, idx in enumerate(order):
            song.note(ch, b + i * E8, BAR - i * E8 + 40, shape[min(idx, len(shape) - 1)], _vel(86 if i == 0 else 72, i + bar))


def guitar_fingerpick(song, t0, ch=0):
    """Travis picking: the thumb alternates bass strings, the fingers play between."""
    for bar in range(4):
        b = t0 + bar * BAR
        shape = GUITAR[bar]
        bass = [shape[0], shape[2], shape[1], shape[2]]
        treble = shape[-3:]
        for beat in range(4):
            song.note(ch, b + beat * BEAT, BEAT + 20, bass[beat], _vel(84, beat + bar))
            song.note(ch, b + beat * BEAT + E8, E8 + 60, treble[(beat + 1) % 3], _vel(70, beat + bar + 2))
        song.note(ch, b, BEAT, treble[2], 78)  # pinch on the one
        song.note(ch, b + 2 * BEAT + E8 + S16, S16 + 40, treble[0], 60)
        song.note(ch, b + 3 * BEAT + E8 + S16, S16 + 40, treble[1], 64)


def guitar_song(song, t0, ch=0):
    """The plain acoustic guitar: bass note, strum, and a picked answer."""
    for bar in range(4):
        b = t0 + bar * BAR
        shape = GUITAR[bar]
        song.note(ch, b, BEAT, shape[0], 96)
        _strum(song, ch, b + BEAT, shape[1:], 84, True, 12, BEAT)
        song.note(ch, b + 2 * BEAT, E8, shape[1], 80)
        _strum(song, ch, b + 2 * BEAT + E8, shape[1:], 74, False, 10, E8)
        _strum(song, ch, b + 3 * BEAT, shape, 88, True, 14, E8)
        song.note(ch, b + 3 * BEAT + E8, E8 + 30, shape[-1], 76)
        song.note(ch, b + 3 * BEAT + E8 + S16, S16 + 30, shape[-2], 70)


# ---------------------------------------------------------------- bass

def bass_pick(song, t0, ch=0):
    for bar in range(4):
        b = t0 + bar * BAR
        root = ROOTS[bar]
        notes = [root] * 6 + [root + 7, root + 12]
        for i, key in enumerate(notes):
            song.note(ch, b + i * E8, E8 - 30, key, _vel(100 if i % 2 == 0 else 86, i + bar))


def bass_pluck(song, t0, ch=0, vel=1.0):
    for bar in range(4):
        b = t0 + bar * BAR
        r = ROOTS[bar]
        line = ((0, r, 3 * S16), (3 * S16, r, S16), (BEAT + E8, r + 7, E8), (2 * BEAT, r + 12, E8),
                (2 * BEAT + E8, r, BEAT), (3 * BEAT + E8, r + 10 if bar % 2 else r + 3, E8))
        for i, (pos, key, length) in enumerate(line):
            song.note(ch, b + pos, length - 20, key, _vel(98 if pos == 0 else 84, i + bar) * vel)


def bass_slap(song, t0, ch=0):
    for bar in range(4):
        b = t0 + bar * BAR
        r = ROOTS[bar]
        # The thumb slaps the low root, the fingers pop the octave, seventh and fifth;
        # the soft hits are ghost notes between them.
        hits = ((0, r, 110), (S16 * 2, r + 12, 104), (S16 * 3, r, 60), (BEAT + S16, r, 96),
                (BEAT + S16 * 3, r + 12, 108), (2 * BEAT, r, 104), (2 * BEAT + S16 * 2, r + 10, 96),
                (3 * BEAT, r + 7, 100), (3 * BEAT + S16 * 2, r + 12, 110), (3 * BEAT + S16 * 3, r, 64))
        for i, (pos, key, vel) in enumerate(hits):
            song.note(ch, b + pos, S16 + 20, key, vel)


# ---------------------------------------------------------------- cello

def cello_chords(song, t0, ch=0):
    stops = ([45, 52, 57], [41, 48, 57], [48, 55, 64], [43, 50, 59])
    for bar in range(4):
        b = t0 + bar * BAR
        for half in range(2):
            for i, key in enumerate(stops[bar]):
                song.note(ch, b + half * 2 * BEAT + i * 12, 2 * BEAT - 40 - i * 12, key, 92 - half * 8)


def cello_legato(song, t0, ch=0):
    line = [(57, 2), (60, 1), (59, 1), (57, 2), (53, 2), (55, 3), (52, 1), (55, 2), (59, 2)]
    pos = 0
    for i, (key, beats) in enumerate(line):
        # Each note reaches into the next so the bow never stops.
        song.note(ch, t0 + pos, beats * BEAT + 30, key - 12, _vel(88, i))
        pos += beats * BEAT
    assert pos == PASS


def cello_staccato(song, t0, ch=0):
    for bar in range(4):
        b = t0 + bar * BAR
        r = ROOTS[bar] + 12
        figure = [r, r + 12, r + 7, r + 12, r + 3 if bar == 0 else r + 4, r + 12, r + 7, r + 12]
        for i, key in enumerate(figure):
            song.note(ch, b + i * E8, E8 * 2 // 5, key, _vel(104 if i % 2 == 0 else 90, i + bar))


# ---------------------------------------------------------------- voice

VOICE_LINE = [(69, 3), (72, 1), (71, 2), (69, 2), (65, 4), (None, 1), (67, 1), (69, 2), (72, 3),
              (76, 1), (74, 4), (None, 2), (71, 2), (67, 4)]


def voice(song, t0, ch=0, vel=1.0, transpose=0):
    pos = 0
    for i, (key, halfbeats) in enumerate(VOICE_LINE):
        length = halfbeats * E8
        if key is not None:
            song.note(ch, t0 + pos, length - 24, key + transpose, _vel(92, i) * vel)
        pos += length
    assert pos == PASS


# ---------------------------------------------------------------- full mix

def full_mix(song, t0):
    """Drums, fingered bass, piano, strummed guitar, strings and a choir line."""
    drums_groove(song, t0)
    bass_pluck(song, t0, ch=1, vel=0.95)
    keys_comp(song, t0, ch=0)
    guitar_strum(song, t0, ch=4, vel=0.75)
    for bar in range(4):
        for key in [ROOTS[bar] + 24] + TRIADS[bar]:
            song.note(2, t0 + bar * BAR, BAR - 20, key, 64)
    voice(song, t0, ch=3, vel=1.0)


# name -> (set-up list of (channel, program, bank, volume, pan), phrase function)
PHRASES = {
    "fullmix": ([(0, 0, 0, 84, 40), (1, 33, 0, 112, 64), (2, 48, 0, 66, 80), (3, 52, 0, 104, 64),
                 (4, 25, 0, 72, 90), (DRUMS, KIT_STANDARD, 128, 100, 64)], full_mix),
    "drums1": ([(DRUMS, KIT_ROOM, 128, 110, 64)], drums_groove),
    "piano": ([(0, 0, 0, 110, 64)], piano),
    "voice": ([(0, 53, 0, 110, 64)], voice),
    "agtr": ([(0, 25, 0, 110, 64)], guitar_song),
    "arp": ([(0, 25, 0, 110, 64)], guitar_arpeggio),
    "fpick": ([(0, 25, 0, 110, 64)], guitar_fingerpick),
    "strum": ([(0, 25, 0, 110, 64)], guitar_strum),
    "basspick": ([(0, 34, 0, 110, 64)], bass_pick),
    "basspluck": ([(0, 33, 0, 110, 64)], bass_pluck),
    "bassslap": ([(0, 36, 0, 110, 64)], bass_slap),
    "cellochords": ([(0, 42, 0, 110, 64)], cello_chords),
    "cellolegato": ([(0, 42, 0, 110, 64)], cello_legato),
    "cellostaccato": ([(0, 42, 0, 110, 64)], cello_staccato),
    "drumsbasic": ([(DRUMS, KIT_STANDARD, 128, 110, 64)], drums_basic),
    "drumscowbell": ([(DRUMS, KIT_STANDARD, 128, 110, 64)], drums_cowbell),
    "drumscymbal": ([(DRUMS, KIT_JAZZ, 128, 110, 64)], drums_cymbals),
    "drumstoms": ([(DRUMS, KIT_POWER, 128, 110, 64)], drums_toms),
    "filenames": ([(0, 11, 0, 104, 64), (1, 49, 0, 70, 64)], filenames),
}


def build(name, passes):
    from smf import Song
    setup, phrase = PHRASES[name]
    song = Song(BPM)
    for ch, program, bank, volume, pan in setup:
        song.program(ch, program, bank)
        song.control(ch, 7, volume)
        song.control(ch, 10, pan)
        song.control(ch, 91, 0)
        song.control(ch, 93, 0)
    for p in range(passes):
        phrase(song, p * PASS)
    return song
