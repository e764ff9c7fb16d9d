#!/usr/bin/env python3
"""Memos of voices of our own making, to measure which words the words stage keeps.

Run by hand (never by make test) with a Python that has numpy and scipy, and espeak-ng, sox and
fluidsynth (with a General MIDI SoundFont) on the path:
    python3 tests/judge/make_sung_words_set.py [--held-out] [--seed N] OUT_FOLDER
It writes OUT_FOLDER/*.wav (16 kHz mono 16-bit) and OUT_FOLDER/manifest.tsv: per memo its file,
family, part ("tune" or "held"), whether it sings words, and the words sung or said (empty where
none are). With --held-out every memo is of the held-out part, never tuned on: other seeds, other
syllables, espeak-ng voices, SoundFont patches, lines and sentences, and voices over two
instruments at once. --seed N makes other memos of the same kinds (N added to every seed).
The families:
  syllables   a source-filter singing voice (a glottal pulse train through moving vowel formants,
              soft consonants between notes) on "la la", "na na", "doo", scat and bare vowels,
              with and without vibrato, some breathy; alone and over guitar, piano or drums
  espeak-syl  espeak-ng voices of several kinds and pitches held on syllables, tuned to notes
  choir       SoundFont choir and voice patches singing a melody, alone and over a band
  hum         the source through a closed mouth (nasal murmur), and espeak-ng humming "mm"
  whistle     a whistled melody (a sine with breath) and the SoundFont's whistle
  sung-words  espeak-ng voices singing a line, a word a note, alone and over a band
  spoken      espeak-ng voices saying a sentence, alone and over a band
Every memo is made from a seed, so the same folder is made every time.
"""
import os
import random
import subprocess
import sys
import tempfile
import wave

import numpy as np
from scipy.signal import lfilter

RATE = 16000
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"

VOWELS = {  # F1, F2, F3 (Hz) of a sung vowel
    "a": (800, 1200, 2500), "e": (500, 1800, 2500), "i": (300, 2200, 3000),
    "o": (500, 900, 2400), "u": (330, 800, 2300), "ah": (700, 1100, 2600),
    "ee": (280, 2300, 3000), "oo": (300, 870, 2250), "ay": (450, 2000, 2600),
}
BANDWIDTHS = (80, 100, 140)
# A syllable: its consonant ("" for none) and vowel; a line: the syllables sung in turn.
SYLLABLE_LINES = {
    "la": [("l", "a")], "na": [("n", "a")], "doo": [("d", "u")], "da": [("d", "a")],
    "ooh": [("", "u")], "ah": [("", "ah")], "lalee": [("l", "a"), ("l", "ee")],
    "scat": [("b", "a"), ("d", "oo"), ("b", "ee"), ("d", "ah"), ("", "o")],
    "naynay": [("n", "ay"), ("n", "ay"), ("n", "o")], "mamo": [("m", "a"), ("m", "o")],
}
ESPEAK_SYLLABLES = ["laa", "naa", "doo", "dah", "ooh", "lee", "bah", "dee", "yah", "nay"]
HELD_SYLLABLE_LINES = {
    "yada": [("", "ah"), ("d", "a")], "dum": [("d", "u"), ("m", "u")], "wo": [("", "o"), ("", "u")],
    "lalala": [("l", "a"), ("l", "a"), ("l", "ah")], "nanee": [("n", "a"), ("n", "ee")],
    "bop": [("b", "o"), ("b", "a"), ("d", "ee"), ("b", "o")], "ee": [("", "ee")], "hey": [("", "ay"), ("", "e")],
}
HELD_ESPEAK_SYLLABLES = ["loo", "mah", "bay", "doh", "wah", "nee", "yay", "bee", "dum", "oh"]
LINES = [
    "when the night comes down I will be there for you",
    "we could go down to the river and stay there all night",
    "the summer rain is falling on the road back home",
    "she said goodbye at the end of the street and walked away",
    "hold my hand and never let me go",
    "I keep on running back to you",
]
SENTENCES = [
    "remember to change the second verse so the chorus comes in sooner",
    "this one is an idea for the bridge, maybe slower than the rest",
    "okay, recording now, the capo is on the third fret",
    "try the melody again tomorrow with the other guitar",
]
HELD_LINES = [
    "I drove all night just to see your face again",
    "the lights are low and the music plays for us",
    "nothing left to say so we just walk away",
    "I found a letter you wrote in the spring",
]
HELD_SENTENCES = [
    "note for later, the bridge needs new words and a higher last line",
    "this is the verse idea from the car, the tempo is about ninety",
    "second take, a little faster, and I changed the words at the end",
]
HELD_ESPEAK_VOICES = ["en-gb-x-rp+f1", "en-gb-x-gbclan", "en-us+m7", "en-gb-x-gbcwmd+f5", "en-us+Storm",
                      "en+klatt3", "en-gb+whisperf", "en-us+m1"]
ESPEAK_VOICES = ["en-us", "en-gb", "en-us+f3", "en-gb+f2", "en-us+m3", "en-029", "en-gb-scotland+f4",
                 "en-us-nyc+m5", "en+klatt", "en-us+whisper"]
MAJOR = [0, 2, 4, 5, 7, 9, 11]


def write_wav(path, samples):
    data = np.clip(samples, -1, 1)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes((data * 32767).astype("<i2").tobytes())


def read_wav(path):
    with wave.open(path, "rb") as w:
        rate, channels, width = w.getframerate(), w.getnchannels(), w.getsampwidth()
        raw = w.readframes(w.getnframes())
    assert width == 2
    data = np.frombuffer(raw, dtype="<i2").astype(np.float64) / 32768
    if channels > 1:
        data = data.reshape(-1, channels).mean(axis=1)
    if rate != RATE:
        raise ValueError(f"{path}: {rate} Hz")
    return data


def melody(rng, notes, tonic, low, high, note_seconds):
    """MIDI note numbers and lengths of a melody in a major key, moving mostly by steps."""
    degree = rng.randrange(7)
    out = []
    for _ in range(notes):
        degree += rng.choice([-2, -1, -1, 0, 1, 1, 2, 3, -3])
        note = tonic + 12 * (degree // 7) + MAJOR[degree % 7]
        while note < low:
            note += 12
            degree += 7
        while note > high:
            note -= 12
            degree -= 7
        out.append((note, rng.uniform(*note_seconds)))
    return out


def hz(note):
    return 440.0 * 2 ** ((note - 69) / 12)


def glottal(f0, breath, rng):
    """A glottal flow derivative (Rosenberg pulse) following f0, with aspiration noise by `breath`."""
    phase = np.cumsum(f0 / RATE) % 1.0
    rise, fall = 0.4, 0.16
    flow = np.where(phase < rise, 0.5 * (1 - np.cos(np.pi * phase / rise)),
                    np.where(phase < rise + fall, np.cos(np.pi * (phase - rise) / (2 * fall)), 0.0))
    source = np.diff(flow, prepend=flow[0]) * RATE / np.maximum(f0, 1) / 8
    noise = lfilter([1, -0.9], [1], rng.standard_normal(len(f0))) * 0.05
    pulse = 0.4 + 0.6 * (phase < rise + fall)
    return (1 - 0.7 * breath) * source + breath * noise * pulse


def formant_filter(source, tracks, block=80):
    """`source` through cascaded resonators whose centres follow tracks (samples × formants)."""
    out = source.copy()
    for k in range(tracks.shape[1]):
        state = np.zeros(2)
        y = np.empty_like(out)
        for s in range(0, len(out), block):
            f = tracks[min(s + block // 2, len(out) - 1), k]
            bw = BANDWIDTHS[k] if k < len(BANDWIDTHS) else 150
            r = np.exp(-np.pi * bw / RATE)
            a1, a2 = -2 * r * np.cos(2 * np.pi * f / RATE), r * r
            gain = 1 + a1 + a2
            y[s:s + block], state = lfilter([gain], [1, a1, a2], out[s:s + block], zi=state)
        out = y
    return out


def source_filter_line(rng, notes, line, vibrato, breath, hum=False):
    """A singing voice on the syllables of `line` (sung in turn), one syllable a note."""
    f0, tracks, envelope, noise_env = [], [], [], []
    last_vowel = VOWELS["a"]
    for i, (note, seconds) in enumerate(notes):
        consonant, vowel = line[i % len(line)]
        n = int(seconds * RATE)
        t = np.arange(n) / RATE
        pitch = hz(note) * np.ones(n)
        # A slide into the note from the last one, then vibrato after the onset.
        if f0:
            glide = min(n, int(0.06 * RATE))
            pitch[:glide] = np.linspace(f0[-1][-1], hz(note), glide)
        if vibrato:
            depth = rng.uniform(0.3, 0.7)
            pitch *= 2 ** (depth / 12 * np.sin(2 * np.pi * rng.uniform(4.8, 6.2) * t) * np.clip(t / 0.3, 0, 1))
        pitch *= 1 + 0.003 * rng.standard_normal(n).cumsum() / np.sqrt(np.arange(1, n + 1))
        target = np.array(VOWELS[vowel], dtype=float)
        if hum:
            target = np.array([250.0, 1100.0, 2600.0])
        start = np.array(last_vowel, dtype=float)
        amp = np.ones(n)
        burst = np.zeros(n)
        cl = min(n // 3, int(0.07 * RATE))
        if consonant in ("l", "n", "m"):  # a soft dip with the formants coming from the consonant's place
            locus = {"l": (360, 1300, 2700), "n": (280, 1700, 2600), "m": (280, 1000, 2300)}[consonant]
            start = np.array(locus, dtype=float)
            amp[:cl] = np.linspace(0.25 if consonant == "l" else 0.15, 1, cl)
        elif consonant in ("d", "b"):  # a short closure, a burst, then the vowel
            start = np.array((250, 1700 if consonant == "d" else 800, 2600), dtype=float)
            gap = int(0.03 * RATE)
            amp[:gap] = 0.05
            amp[gap:cl] = np.linspace(0.3, 1, cl - gap)
            burst[gap:gap + int(0.012 * RATE)] = 0.6
        move = min(n, int(0.09 * RATE))
        track = np.tile(target, (n, 1))
        track[:move] = start + (target - start) * np.linspace(0, 1, move)[:, None]
        release = min(n // 4, int(0.05 * RATE))
        amp[-release:] *= np.linspace(1, 0.4, release)
        f0.append(pitch)
        tracks.append(track)
        envelope.append(amp)
        noise_env.append(burst)
        last_vowel = target
    f0 = np.concatenate(f0)
    tracks = np.concatenate(tracks)
    source = glottal(f0, breath, rng) * np.concatenate(envelope)
    source += rng.standard_normal(len(source)) * 0.08 * np.concatenate(noise_env)
    voice = formant_filter(source, tracks)
    if hum:  # a closed mouth: little above the murmur
        voice = lfilter([0.08], [1, -0.92], voice)
    return voice / (np.max(np.abs(voice)) + 1e-9) * 0.5


def whistle_line(rng, notes, vibrato):
    f0 = np.concatenate([hz(n + 24) * np.ones(int(s * RATE)) for n, s in notes])
    t = np.arange(len(f0)) / RATE
    if vibrato:
        f0 *= 2 ** (0.4 / 12 * np.sin(2 * np.pi * 5.5 * t))
    tone = np.sin(2 * np.pi * np.cumsum(f0) / RATE)
    breath = lfilter([1], [1, -0.5], rng.standard_normal(len(f0))) * 0.03
    env = np.concatenate([np.minimum(1, np.minimum(np.arange(int(s * RATE)), np.arange(int(s * RATE))[::-1]) / 400)
                          for _, s in notes])
    return (tone * 0.45 + breath) * env


def run(args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def espeak(text, voice, pitch, speed, folder, phonemes=False):
    path = os.path.join(folder, f"e{random.getrandbits(40):x}.wav")
    spoken = f"[[{text}]]" if phonemes else text
    run(["espeak-ng", "-v", voice, "-p", str(pitch), "-s", str(speed), "-w", path, spoken])
    tuned = path + ".16k.wav"
    run(["sox", path, "-r", str(RATE), "-c", "1", "-b", "16", tuned])
    return read_wav(tuned)


def trimmed(x):
    loud = np.nonzero(np.abs(x) > 0.01)[0]
    return x[loud[0]:loud[-1] + 1] if len(loud) else x


def tuned_to(x, note, seconds, folder):
    """An espeak-ng syllable or word held to a note's length and moved to its pitch (sox)."""
    src = os.path.join(folder, f"t{random.getrandbits(40):x}.wav")
    write_wav(src, trimmed(x) * 0.9)
    dst = src + ".out.wav"
    length = max(len(trimmed(x)) / RATE, 0.05)
    # espeak-ng speaks near 120-200 Hz: shift from about its pitch to the note's.
    shift = int(round(100 * (note - 52)))
    tempo = min(max(length / seconds, 0.3), 2.0)
    run(["sox", src, dst, "pitch", str(shift), "tempo", "-s", f"{tempo:.3f}"])
    y = read_wav(dst)
    fade = min(len(y) // 4, 320)
    if fade:
        y[:fade] *= np.linspace(0, 1, fade)
        y[-fade:] *= np.linspace(1, 0, fade)
    return y


def espeak_line(rng, notes, words, voice, folder, phonemes):
    pieces = []
    for i, (note, seconds) in enumerate(notes):
        syllable = espeak(words[i % len(words)], voice, rng.randrange(20, 80), 90, folder, phonemes)
        y = tuned_to(syllable, note, seconds, folder)
        pieces.append(y)
        pieces.append(np.zeros(int(rng.uniform(0.02, 0.08) * RATE)))
    out = np.concatenate(pieces)
    return out / (np.max(np.abs(out)) + 1e-9) * 0.5


# --- SoundFont parts ----------------------------------------------------------------------------

def midi_file(path, tracks, tempo_bpm):
    """A type-1 MIDI file: each track (channel, program, [(start s, length s, note, velocity)])."""
    division = 480
    ticks = lambda s: int(round(s * division * tempo_bpm / 60))

    def var(n):
        out = [n & 0x7F]
        n >>= 7
        while n:
            out.append(0x80 | (n & 0x7F))
            n >>= 7
        return bytes(reversed(out))

    chunks = []
    tempo = int(60_000_000 / tempo_bpm)
    chunks.append(b"\x00\xff\x51\x03" + tempo.to_bytes(3, "big") + b"\x00\xff\x2f\x00")
    for channel, program, notes in tracks:
        events = []
        for start, length, note, velocity in notes:
            events.append((ticks(start), 1, bytes([0x90 | channel, note, velocity])))
            events.append((ticks(start + length), 0, bytes([0x80 | channel, note, 0])))
        events.sort()
        data = b"\x00" + bytes([0xC0 | channel, program])
        now = 0
        for at, _, message in events:
            data += var(at - now) + message
            now = at
        data += b"\x00\xff\x2f\x00"
        chunks.append(data)
    with open(path, "wb") as f:
        f.write(b"MThd" + (6).to_bytes(4, "big") + (1).to_bytes(2, "big") + len(chunks).to_bytes(2, "big")
                + division.to_bytes(2, "big"))
        for c in chunks:
            f.write(b"MTrk" + len(c).to_bytes(4, "big") + c)


def render(tracks, seconds, folder, tempo=120):
    mid = os.path.join(folder, f"m{random.getrandbits(40):x}.mid")
    wav = mid + ".wav"
    midi_file(mid, tracks, tempo)
    run(["fluidsynth", "-ni", "-g", "0.8", "-r", str(RATE), "-F", wav, SOUNDFONT, mid])
    raw = wav + ".mono.wav"
    run(["sox", wav, "-r", str(RATE), "-c", "1", "-b", "16", raw])
    y = read_wav(raw)[: int(seconds * RATE)]
    return np.pad(y, (0, max(0, int(seconds * RATE) - len(y))))


def band(rng, kind, tonic, seconds):
    """Tracks of an accompaniment: a strummed guitar, a piano or a drum kit with bass."""
    chords = [[0, 4, 7], [9, 12, 16], [5, 9, 12], [7, 11, 14]]
    beat = 0.5
    tracks = []
    if kind in ("guitar", "piano"):
        program = 25 if kind == "guitar" else 0
        notes = []
        t = 0.0
        i = rng.randrange(4)
        while t < seconds:
            chord = chords[i % 4]
            for b in range(4):
                for k, step in enumerate(chord + [12]):
                    strum = 0.012 * k if kind == "guitar" else 0
                    notes.append((t + b * beat + strum, beat * 0.9, tonic - 12 + step, 70 + rng.randrange(20)))
            t += 4 * beat
            i += 1
        tracks.append((0, program, notes))
    else:
        drums, bass = [], []
        t, i = 0.0, 0
        while t < seconds:
            for b in range(8):
                at = t + b * beat / 2
                drums.append((at, 0.1, 42, 70))
                if b % 4 == 0:
                    drums.append((at, 0.1, 36, 100))
                if b % 4 == 2:
                    drums.append((at, 0.1, 38, 95))
            bass.append((t, 4 * beat * 0.95, tonic - 24 + chords[i % 4][0], 90))
            t += 4 * beat
            i += 1
        tracks.append((9, 0, drums))
        tracks.append((1, 33, bass))
    return tracks


def choir(rng, notes, program, folder):
    t, part = 0.0, []
    for note, seconds in notes:
        part.append((t, seconds * 0.95, note, 90))
        t += seconds
    return render([(2, program, part)], t + 0.5, folder)


def mixed(voice, accompaniment, level_db):
    n = max(len(voice), len(accompaniment))
    v = np.pad(voice, (0, n - len(voice)))
    a = np.pad(accompaniment, (0, n - len(accompaniment)))
    a = a / (np.sqrt(np.mean(a ** 2)) + 1e-9) * np.sqrt(np.mean(v[v != 0] ** 2) + 1e-12) * 10 ** (level_db / 20)
    out = v + a
    return out / (np.max(np.abs(out)) + 1e-9) * 0.7


def with_room(rng, x):
    lead = np.zeros(int(rng.uniform(0.3, 1.0) * RATE))
    tail = np.zeros(int(rng.uniform(0.3, 1.0) * RATE))
    y = np.concatenate([lead, x, tail])
    return y + rng.standard_normal(len(y)) * 10 ** (rng.uniform(-62, -50) / 20)


def main():
    args = sys.argv[1:]
    held = "--held-out" in args
    extra = int(args[args.index("--seed") + 1]) if "--seed" in args else 0
    out = [a for i, a in enumerate(args) if not a.startswith("--") and (i == 0 or args[i - 1] != "--seed")][0]
    os.makedirs(out, exist_ok=True)
    rows = []
    work = tempfile.mkdtemp(prefix="sung-words-")
    backings = ["alone", "guitar", "piano", "drums"] + (["guitar+drums", "piano+drums"] if held else [])
    seed = (50000 if held else 0) + extra
    syllable_lines = HELD_SYLLABLE_LINES if held else SYLLABLE_LINES
    espeak_syllables = HELD_ESPEAK_SYLLABLES if held else ESPEAK_SYLLABLES
    espeak_voices = HELD_ESPEAK_VOICES if held else ESPEAK_VOICES
    lines = HELD_LINES if held else LINES
    sentences = HELD_SENTENCES if held else SENTENCES
    choir_programs = [52, 53, 54, 85, 91] if held else [52, 53, 54]

    def add(name, family, index, sings, words, audio):
        part = "held" if held or index % 3 == 2 else "tune"
        write_wav(os.path.join(out, name + ".wav"), with_room(rng, audio))
        rows.append((name + ".wav", family, part, "words" if sings else "none", words))

    def accompanied(audio, index, tonic, seconds):
        kind = backings[index % len(backings)]
        if kind == "alone":
            return audio, kind
        r = random.Random(9000 + seed + index)
        tracks = [t for part in kind.split("+") for t in band(r, part, tonic, seconds)]
        return mixed(audio, render(tracks, seconds, work), r.uniform(-9, -3)), kind

    rng = np.random.default_rng(135 + seed)
    random.seed(135 + seed)
    for i in range(24):
        r = random.Random(1000 + seed + i)
        tonic = r.choice([45, 48, 50, 53, 55, 57])
        low, high = (45, 64) if i % 2 else (57, 76)
        line = list(syllable_lines)[i % len(syllable_lines)]
        notes = melody(r, r.randrange(14, 26), tonic + 12, low, high, (0.3, 0.8))
        vibrato, breath = i % 3 != 1, (0.55 if i % 5 == 3 else r.uniform(0.0, 0.2))
        voice = source_filter_line(rng, notes, syllable_lines[line], vibrato, breath)
        audio, kind = accompanied(voice, i, tonic, len(voice) / RATE)
        add(f"syllables-{i:02d}-{line}-{kind}{'-vib' if vibrato else ''}{'-breathy' if breath > 0.5 else ''}",
            "syllables", i, False, "", audio)
    for i in range(18):
        r = random.Random(2000 + seed + i)
        tonic = r.choice([45, 48, 50, 53, 55])
        notes = melody(r, r.randrange(12, 20), tonic + 12, 48, 72, (0.35, 0.8))
        voice_name = espeak_voices[i % len(espeak_voices)]
        syllables = [espeak_syllables[(i + k) % len(espeak_syllables)] for k in range(1 + i % 3)]
        voice = espeak_line(r, notes, syllables, voice_name, work, False)
        audio, kind = accompanied(voice, i, tonic, len(voice) / RATE)
        add(f"espeak-syl-{i:02d}-{voice_name.replace('+', '_')}-{'_'.join(syllables)}-{kind}", "espeak-syl", i, False,
            "", audio)
    for i in range(12):
        r = random.Random(3000 + seed + i)
        tonic = r.choice([48, 50, 53, 55])
        notes = melody(r, r.randrange(10, 16), tonic + 12, 55, 74, (0.4, 1.0))
        program = choir_programs[i % len(choir_programs)]
        voice = choir(r, notes, program, work)
        audio, kind = accompanied(voice, i, tonic, len(voice) / RATE)
        add(f"choir-{i:02d}-p{program}-{kind}", "choir", i, False, "", audio)
    for i in range(12):
        r = random.Random(4000 + seed + i)
        tonic = r.choice([45, 48, 50, 53])
        notes = melody(r, r.randrange(12, 20), tonic + 12, 45, 64, (0.4, 0.9))
        if i % 3 == 1:
            voice = espeak_line(r, notes, ["mmm"], espeak_voices[i % len(espeak_voices)], work, False)
        else:
            voice = source_filter_line(rng, notes, [("m", "a")], i % 2 == 0, 0.1, hum=True)
        audio, kind = accompanied(voice, i, tonic, len(voice) / RATE)
        add(f"hum-{i:02d}-{kind}", "hum", i, False, "", audio)
    for i in range(12):
        r = random.Random(5000 + seed + i)
        tonic = r.choice([48, 50, 53, 55])
        notes = melody(r, r.randrange(12, 20), tonic + 12, 60, 79, (0.25, 0.7))
        if i % 3 == 1:
            voice = choir(r, [(n + 12, s) for n, s in notes], 78, work)
        else:
            voice = whistle_line(rng, notes, i % 2 == 0)
        audio, kind = accompanied(voice, i, tonic, len(voice) / RATE)
        add(f"whistle-{i:02d}-{kind}", "whistle", i, False, "", audio)
    for i in range(18):
        r = random.Random(6000 + seed + i)
        tonic = r.choice([45, 48, 50, 53, 55])
        text = lines[i % len(lines)]
        words = text.split()
        notes = melody(r, len(words), tonic + 12, 48, 70, (0.35, 0.75))
        voice_name = espeak_voices[(i * 7) % len(espeak_voices)]
        voice = espeak_line(r, notes, words, voice_name, work, False)
        audio, kind = accompanied(voice, i, tonic, len(voice) / RATE)
        add(f"sung-words-{i:02d}-{voice_name.replace('+', '_')}-{kind}", "sung-words", i, True, text, audio)
    for i in range(12):
        r = random.Random(7000 + seed + i)
        text = sentences[i % len(sentences)]
        voice_name = espeak_voices[(i * 3) % len(espeak_voices)]
        voice = espeak(text, voice_name, r.randrange(30, 70), r.randrange(140, 180), work)
        voice = voice / (np.max(np.abs(voice)) + 1e-9) * 0.5
        audio, kind = accompanied(voice, i, 48, len(voice) / RATE) if i % 2 else (voice, "alone")
        add(f"spoken-{i:02d}-{voice_name.replace('+', '_')}-{kind}", "spoken", i, True, text, audio)
    with open(os.path.join(out, "manifest.tsv"), "w") as f:
        for row in rows:
            f.write("\t".join(row) + "\n")
    print(f"{len(rows)} memos in {out}")


if __name__ == "__main__":
    main()
