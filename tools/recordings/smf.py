"""A minimal Standard MIDI File writer (format 0), standard library only."""

import struct

PPQ = 480


def _varlen(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append((value & 0x7F) | 0x80)
        value >>= 7
    return bytes(reversed(out))


class Song:
    """Collects timed events in ticks and writes them as one MIDI track.

    Events at the same tick are ordered: set-up messages, then note-offs, then note-ons,
    so that a repeated note restarts instead of being cut by its own predecessor's release.
    """

    def __init__(self, bpm):
        self.bpm = bpm
        self.events = []  # (tick, order, serial, bytes)
        self.notes = []   # [on, off, channel, key, velocity]

    def _add(self, tick, order, data, into=None):
        events = self.events if into is None else into
        events.append((int(round(tick)), order, len(events), bytes(data)))

    def program(self, channel, program, bank=0, tick=0):
        self._add(tick, 0, [0xB0 | channel, 0, bank])
        self._add(tick, 0, [0xB0 | channel, 32, 0])
        self._add(tick, 0, [0xC0 | channel, program])

    def control(self, channel, number, value, tick=0):
        self._add(tick, 0, [0xB0 | channel, number, max(0, min(127, int(value)))])

    def note(self, channel, tick, length, key, velocity):
        tick = int(round(tick))
        length = max(1, int(round(length)))
        velocity = max(1, min(127, int(round(velocity))))
        self.notes.append([tick, tick + length, channel, key, velocity])

    def _note_events(self):
        # The synth releases a ringing note when the same key starts again, and its late
        # note-off would then cut the new one: end each note where its successor starts.
        last = {}
        notes = [list(n) for n in self.notes]
        events = list(self.events)
        for n in sorted(notes, key=lambda n: (n[0], n[2], n[3])):
            prev = last.get((n[2], n[3]))
            if prev is not None and prev[1] > n[0]:
                prev[1] = n[0]
            last[(n[2], n[3])] = n
        for on, off, channel, key, velocity in notes:
            if off > on:
                self._add(on, 2, [0x90 | channel, key, velocity], events)
                self._add(off, 1, [0x80 | channel, key, 0], events)
        return events

    def to_bytes(self, end_tick):
        tempo = int(round(60_000_000 / self.bpm))
        track = bytearray()
        track += b"\x00\xFF\x51\x03" + tempo.to_bytes(3, "big")
        track += b"\x00\xFF\x58\x04\x04\x02\x18\x08"
        now = 0
        for tick, _order, _serial, data in sorted(self._note_events()):
            track += _varlen(tick - now) + data
            now = tick
        track += _varlen(max(0, end_tick - now)) + b"\xFF\x2F\x00"
        header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, PPQ)
        return header + b"MTrk" + struct.pack(">I", len(track)) + bytes(track)

    def write(self, path, end_tick):
        with open(path, "wb") as f:
            f.write(self.to_bytes(end_tick))
