"""The game's sound effects: short mono 16-bit WAV files under data/sounds/.

Every sample is computed in integer arithmetic (phase accumulators, a linear
congruential noise source, integer envelopes and filters), so the files are
the same bytes on every machine and Python version.

The effects, each named after the event that plays it:
  turn.wav         a block turned: a short rising blip
  drop.wav         a block dropped: a falling sweep
  land.wav         a block landed: a low thud
  clear.wav        a line cleared: a rising three-note chime
  group_clear.wav  a single-colour group cleared: the chime higher and brighter,
                   four notes with a shimmer an octave above
  climb.wav        the player's entry climbed a row: two bright notes
  game_over.wav    the game is over: four falling notes
"""
import os
import struct

RATE = 22050      # samples per second
FULL = 1 << 32    # one oscillator period in phase units
PEAK = 12000      # loudest sample of one voice; voices are mixed by adding


def ms(milliseconds):
    return RATE * milliseconds // 1000


def triangle(phase):
    t = phase >> 16  # 0..65535
    return (t if t < 32768 else 65535 - t) * 2 - 32767


def square(phase):
    return 32767 if phase < FULL // 2 else -32767


def tone(start_hz, end_hz, length, wave, peak, attack=ms(3)):
    """One voice sweeping linearly from start_hz to end_hz over length samples,
    with a linear attack and then a linear fade to silence."""
    samples = []
    phase = 0
    for i in range(length):
        hz = start_hz + (end_hz - start_hz) * i // length
        phase = (phase + hz * FULL // RATE) % FULL
        envelope = i * 1024 // attack if i < attack else (length - i) * 1024 // (length - attack)
        samples.append(wave(phase) * peak // 32767 * envelope // 1024)
    return samples


def noise(length, peak, smoothing):
    """White noise from a 32-bit LCG, low-passed by a one-pole filter (the
    larger smoothing, the duller), fading linearly to silence."""
    samples = []
    state = 0x1234567
    filtered = 0
    for i in range(length):
        state = (state * 1664525 + 1013904223) % FULL
        raw = (state >> 16) - 32768
        filtered += (raw - filtered) >> smoothing
        samples.append(filtered * peak // 32768 * (length - i) // length)
    return samples


def mix(*parts):
    """Adds voices given as (start sample, samples); the sum is clipped to 16 bits."""
    length = max(start + len(samples) for start, samples in parts)
    out = [0] * length
    for start, samples in parts:
        for i, value in enumerate(samples):
            out[start + i] += value
    return [max(-32767, min(32767, v)) for v in out]


def notes(frequencies, step, length, wave, peak):
    """A voice per note, each starting step samples after the one before."""
    return [(k * step, tone(hz, hz, length, wave, peak)) for k, hz in enumerate(frequencies)]


def effects():
    return {
        "turn": mix((0, tone(660, 990, ms(60), triangle, PEAK))),
        "drop": mix((0, tone(520, 140, ms(140), square, PEAK // 3)),
                    (0, noise(ms(140), PEAK // 3, 2))),
        "land": mix((0, tone(120, 70, ms(160), triangle, PEAK)),
                    (0, noise(ms(90), PEAK, 4))),
        "clear": mix(*notes([523, 659, 784], ms(70), ms(180), triangle, PEAK)),
        "group_clear": mix(*notes([784, 988, 1175, 1568], ms(60), ms(200), triangle, PEAK),
                           *notes([1568, 1976, 2350, 3136], ms(60), ms(160), square, PEAK // 6)),
        "climb": mix(*notes([880, 1320], ms(80), ms(120), triangle, PEAK)),
        "game_over": mix(*notes([392, 330, 262, 196], ms(220), ms(300), square, PEAK // 3),
                         *notes([392, 330, 262, 196], ms(220), ms(300), triangle, PEAK // 2)),
    }


def save_wav(samples, path):
    """Mono 16-bit PCM at RATE, little-endian, with the plain 44-byte header."""
    data = struct.pack("<%dh" % len(samples), *samples)
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16)
    header += b"data" + struct.pack("<I", len(data))
    with open(path, "wb") as f:
        f.write(header + data)


def make_sounds(out):
    folder = os.path.join(out, "data", "sounds")
    os.makedirs(folder, exist_ok=True)
    for name, samples in effects().items():
        save_wav(samples, os.path.join(folder, name + ".wav"))
