#!/usr/bin/env python3
"""Memos of voices of other kinds than make_sung_words_set.py's, to measure which words the words
stage keeps: speech engines' voices sung to melodies, melodies that come round twice or more, hums,
scat, vowel lines over strummed guitar and lines built on short hooks sung again.

Run by hand (never by make test) with a Python that has numpy, scipy and onnxruntime, and
espeak-ng, flite, sox and fluidsynth (with FluidR3_GM) on the path:
    python3 tests/judge/make_other_voices_set.py [--piper FOLDER] [--seed N] [--per-family N]
                                                [--only tune|held] [--jobs N] OUT_FOLDER
--piper FOLDER holds the speech engine's ONNX voices and their .onnx.json (en_US-ljspeech-medium,
en_US-john-medium, en_GB-cori-high from the hub's rhasspy/piper-voices); without it no piper voice
is made. --per-family N makes N takes of each family that sings no words (50 unless told), 4N/5
lines and hooks and N/2 spoken memos; with --only PART all of them of that part. --seed N makes
other memos of the same kinds (N added to every seed). It writes OUT_FOLDER/*.wav (16 kHz mono 16-bit) and OUT_FOLDER/truth.tsv, a header row
and a row a memo: file, family, part ("tune" or "held"), sings ("words" or "none"), the words
sung or said (phrases apart by " / ", empty where none), engine, voice, melody, backing.

Engines: "voice" (make_sung_words_set.py's source-filter singing voice), "espeak" (espeak-ng),
"piper" (the ONNX voices, phonemes from espeak-ng), "flite", "soundfont" (FluidR3_GM patches) and
"whistle" (a sine with breath). A speech engine says each syllable or word alone; our own
pitch-synchronous overlap-add then holds it to its note's length (stretching the voiced part
most) and moves it to the note's pitch, with a glide from the last note and some vibrato.
Melody families: "once" (sung through, no phrase sung again), "twice" (a phrase that comes round
twice), "thrice" (three or four times); "-" for spoken memos. Sung syllables follow the phrase,
so a phrase that comes round is sung on the same syllables each time.
Held out, chosen before any of these memos was made (tests/judge/words_kept.md): every memo of
the flite engine and every memo on a "thrice" melody.
Families:
  syllables      "la", "doo", "na na"... one a note          (no words)
  scat           "doo bee doo bah", "shoo bop"...             (no words)
  hum-mm         a hum on "mm"                                (no words)
  hum-hmm        a hum on "hmm", each note breathed in        (no words)
  vowels-guitar  bare vowels over a strummed guitar           (no words)
  choir          SoundFont choir and voice patches            (no words)
  whistle        a whistle, sine or SoundFont                 (no words)
  lines          a line sung a word a note                    (words)
  hooks          lines built on a short hook sung again       (words)
  spoken         sentences said                               (words)
Every memo is made from its seed, so the same folder is made every time.
"""
import json
import multiprocessing
import os
import random
import shutil
import subprocess
import sys
import tempfile
import zlib

import numpy as np
from scipy.signal import resample_poly

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_sung_words_set as base  # noqa: E402

RATE = base.RATE

# A syllable: espeak-ng text (or [[phonemes]]), IPA for the piper voices, flite phones.
SYLLABLES = {
    "la": ("laa", "lˈɑː", "l aa"), "na": ("naa", "nˈɑː", "n aa"), "doo": ("doo", "dˈuː", "d uw"),
    "da": ("dah", "dˈɑː", "d aa"), "ooh": ("ooh", "ˈuː", "uw"), "ah": ("ah", "ˈɑː", "aa"),
    "lee": ("lee", "lˈiː", "l iy"), "bah": ("bah", "bˈɑː", "b aa"), "dee": ("dee", "dˈiː", "d iy"),
    "yah": ("yah", "jˈɑː", "y aa"), "nay": ("nay", "nˈeɪ", "n ey"), "bee": ("bee", "bˈiː", "b iy"),
    "bop": ("bop", "bˈɑp", "b aa p"), "shoo": ("shoo", "ʃˈuː", "sh uw"), "wah": ("wah", "wˈɑː", "w aa"),
    "dat": ("dat", "dˈæt", "d ae t"), "skee": ("skee", "skˈiː", "s k iy"), "oh": ("oh", "ˈoʊ", "ow"),
    "ee": ("ee", "ˈiː", "iy"), "ay": ("ay", "ˈeɪ", "ey"), "doh": ("doh", "dˈoʊ", "d ow"),
    "mm": ("[[m::]]", "mːː", "m"), "hmm": ("[[hm::]]", "hmːː", "hh m"),
}
SYLLABLE_LINES = [["la"], ["doo"], ["na", "na"], ["la", "lee"], ["ooh"], ["da", "da", "dee"], ["yah"],
                  ["nay", "nay", "doh"], ["bah", "dee"], ["ah"]]
SCAT_LINES = [["doo", "bee", "doo", "bah"], ["shoo", "bee", "doo", "wah"], ["bah", "dah", "bah", "dat"],
              ["skee", "dat", "dee", "dat"], ["bop", "shoo", "bop"], ["doo", "wah", "doo", "wah", "dat"],
              ["bee", "bop", "bah", "doo"]]
# The source-filter voice's own syllables (consonant, vowel) for the same lines.
VOICE_SYLLABLES = {"la": ("l", "a"), "na": ("n", "a"), "doo": ("d", "u"), "da": ("d", "a"), "ooh": ("", "u"),
                   "ah": ("", "ah"), "lee": ("l", "ee"), "bah": ("b", "a"), "dee": ("d", "ee"), "yah": ("", "a"),
                   "nay": ("n", "ay"), "bee": ("b", "ee"), "bop": ("b", "o"), "shoo": ("", "u"), "wah": ("", "ah"),
                   "dat": ("d", "a"), "skee": ("", "ee"), "oh": ("", "o"), "ee": ("", "ee"), "ay": ("", "ay"),
                   "doh": ("d", "o")}
VOWEL_LINES = [["ah"], ["oh"], ["ooh"], ["ee"], ["ah", "oh"], ["ay", "ah"], ["oh", "ooh", "ah"]]
LINES = base.LINES + base.HELD_LINES + [
    "every time I close my eyes I see the morning light",
    "we were young and we were running through the fields of gold",
    "take me back to the place where we began",
    "I wrote your name in the sand and the sea took it away",
]
HOOKS = [
    ["oh my love", "oh my love", "where did you go"],
    ["let it go", "let it go", "let it go", "I can not hold it any more"],
    ["come on", "come on", "come on", "we can make it if we try"],
    ["tonight", "tonight", "the stars are ours tonight"],
    ["hold on", "hold on", "hold on to me"],
    ["baby don't go", "baby don't go", "stay with me now"],
    ["one more time", "one more time", "sing it one more time"],
    ["run away", "run away", "run away with me"],
    ["I want you back", "I want you back", "I need you by my side"],
    ["oh oh my heart", "oh oh my heart", "you took my heart"],
]
SENTENCES = base.SENTENCES + base.HELD_SENTENCES + [
    "the chorus should come in after the second line, not the fourth",
    "I think this one works better in a lower key, maybe D instead of F",
    "memo for Sam, the drums drop out here and come back on the last chorus",
]
ESPEAK_VOICES = base.ESPEAK_VOICES + base.HELD_ESPEAK_VOICES
PIPER_VOICES = ["en_US-ljspeech-medium", "en_US-john-medium", "en_GB-cori-high"]
FLITE_VOICES = ["kal", "kal16", "awb", "rms", "slt"]
HIGH_VOICES = {"en_US-ljspeech-medium", "en_GB-cori-high", "slt"}
SILENT_ENGINES = ["voice", "espeak", "piper", "flite", "piper"]
WORD_ENGINES = ["espeak", "piper", "flite", "piper", "espeak"]
MELODIES = ["once", "twice", "once", "twice", "thrice"]
BACKINGS = ["alone", "alone", "guitar", "piano", "drums", "guitar+drums"]


def held(engine, melody):
    return engine == "flite" or melody == "thrice"


# --- Speech engines, one syllable or word at a time ---------------------------------------------

_piper = {}
_said = {}


def piper_session(folder, voice):
    if voice not in _piper:
        import onnxruntime
        options = onnxruntime.SessionOptions()
        options.intra_op_num_threads = 1
        options.inter_op_num_threads = 1
        session = onnxruntime.InferenceSession(os.path.join(folder, voice + ".onnx"), options)
        with open(os.path.join(folder, voice + ".onnx.json")) as f:
            _piper[voice] = (session, json.load(f))
    return _piper[voice]


def ipa_of(text, voice):
    language = "en-gb" if voice.startswith("en_GB") else "en-us"
    out = subprocess.run(["espeak-ng", "-q", "--ipa", "-v", language, text], check=True, capture_output=True,
                         text=True).stdout
    return " ".join(out.split())


def piper_say(folder, voice, ipa, rng):
    session, config = piper_session(folder, voice)
    ids_of = config["phoneme_id_map"]
    ids = list(ids_of["^"]) + list(ids_of["_"])
    for ch in ipa:
        if ch in ids_of:
            ids += list(ids_of[ch]) + list(ids_of["_"])
    ids += list(ids_of["$"])
    inference = config["inference"]
    scales = np.array([inference["noise_scale"] * rng.uniform(0.8, 1.2), rng.uniform(1.0, 1.4),
                       inference["noise_w"]], dtype=np.float32)
    audio = session.run(None, {"input": np.array([ids], dtype=np.int64),
                               "input_lengths": np.array([len(ids)], dtype=np.int64), "scales": scales})[0]
    return resample_poly(audio.reshape(-1).astype(np.float64), RATE, config["audio"]["sample_rate"])


def flite_say(voice, text, phones, folder):
    path = os.path.join(folder, f"f{random.getrandbits(40):x}.wav")
    spoken = ["-p", f"pau {phones} pau"] if phones else ["-t", text]
    base.run(["flite", "-voice", voice, *spoken, "-o", path])
    tuned = path + ".16k.wav"
    base.run(["sox", path, "-r", str(RATE), "-c", "1", "-b", "16", tuned])
    return base.read_wav(tuned)


def say(engine, voice, token, folder, piper_folder, sung):
    """A syllable (a key of SYLLABLES) or a word or sentence (sung False: said at speaking pace)."""
    key = (engine, voice, token, sung)
    if key not in _said:
        # Its own seed, so a memo does not depend on which memos its process made before it.
        rng = random.Random(zlib.crc32(repr(key).encode()))
        syllable = SYLLABLES.get(token) if sung else None
        if engine == "espeak":
            text = syllable[0] if syllable else token
            phonemes = text.startswith("[[")
            x = base.espeak(text[2:-2] if phonemes else text, voice, rng.randrange(30, 70), 110 if sung else 160,
                            folder, phonemes)
        elif engine == "piper":
            x = piper_say(piper_folder, voice, syllable[1] if syllable else ipa_of(token, voice), rng)
        else:
            x = flite_say(voice, token, syllable[2] if syllable else None, folder)
        _said[key] = base.trimmed(x)
    return _said[key]


# --- Pitch-synchronous overlap-add --------------------------------------------------------------

HOP = 80  # 5 ms


def f0_track(x):
    """f0 (Hz, 0 where unvoiced) every HOP samples, by the normalised autocorrelation of 30 ms frames."""
    frame = 480
    padded = np.pad(x, (frame // 2, frame // 2))
    starts = np.arange(0, len(x), HOP)
    frames = np.stack([padded[s:s + frame] for s in starts]) * np.hanning(frame)
    spectrum = np.fft.rfft(frames, 1024, axis=1)
    ac = np.fft.irfft(np.abs(spectrum) ** 2, axis=1)[:, :frame]
    energy = ac[:, 0] + 1e-12
    lo, hi = RATE // 420, RATE // 65
    lag = lo + np.argmax(ac[:, lo:hi], axis=1)
    strength = ac[np.arange(len(starts)), lag] / energy
    loud = np.sqrt(energy / frame) > 0.04 * np.sqrt(energy.max() / frame)
    return np.where((strength > 0.4) & loud, RATE / lag, 0.0)


def pitch_marks(x, f0):
    marks, voiced = [], []
    t, n = 0, len(x)
    while t < n:
        hz = f0[min(t // HOP, len(f0) - 1)]
        if hz > 0:
            period = int(RATE / hz)
            lo, hi = max(0, t - period // 3), min(n, t + period // 3 + 1)
            if marks and voiced[-1]:
                lo = min(max(lo, marks[-1] + period // 2), hi - 1)
            t = lo + int(np.argmax(x[lo:hi]))
            marks.append(t)
            voiced.append(True)
            t += period
        else:
            marks.append(t)
            voiced.append(False)
            t += HOP
    return np.array(marks), np.array(voiced)


def psola(x, f0_out):
    """x held to len(f0_out) samples at the pitch f0_out (Hz a sample); the voiced part stretches most."""
    f0 = f0_track(x)
    marks, voiced = pitch_marks(x, f0)
    if not voiced.any():
        f0 = np.full_like(f0, 150.0)
        marks, voiced = pitch_marks(x, f0)
    n_in, n_out = len(x), len(f0_out)
    voiced_samples = np.repeat(f0 > 0, HOP)[:n_in]
    v_in = voiced_samples.sum()
    if v_in and n_out > n_in - v_in:
        stretch = np.where(voiced_samples, (n_out - (n_in - v_in)) / v_in, 1.0)
    else:
        stretch = np.full(n_in, n_out / n_in)
    out_at = np.concatenate([[0], np.cumsum(stretch)])[:n_in]
    y = np.zeros(n_out + 2 * RATE // 50)
    weight = np.zeros_like(y)
    t = 0.0
    while t < n_out:
        a = np.interp(t, out_at, np.arange(n_in))
        k = min(int(np.searchsorted(marks, a)), len(marks) - 1)
        if k > 0 and abs(marks[k - 1] - a) < abs(marks[k] - a):
            k -= 1
        m = marks[k]
        if voiced[k]:
            half = int(RATE / max(f0[min(m // HOP, len(f0) - 1)], 65))
            step = RATE / f0_out[int(t)]
        else:
            half, step = HOP, HOP
        window = np.hanning(2 * half + 1)
        grain = np.pad(x, (half, half))[m:m + 2 * half + 1] * window
        at = int(t)
        lo = max(0, at - half)
        y[lo:at + half + 1] += grain[lo - (at - half):]
        weight[lo:at + half + 1] += window[lo - (at - half):]
        t += step
    return (y / np.maximum(weight, 1.0))[:n_out]


def note_curve(rng, note, seconds, last_hz, vibrato):
    n = int(seconds * RATE)
    pitch = np.full(n, base.hz(note))
    if last_hz:
        glide = min(n, int(0.05 * RATE))
        pitch[:glide] = np.geomspace(last_hz, base.hz(note), glide)
    if vibrato:
        t = np.arange(n) / RATE
        pitch *= 2 ** (vibrato / 12 * np.sin(2 * np.pi * rng.uniform(4.8, 6.0) * t) * np.clip(t / 0.35, 0, 1))
    return pitch


def sung_line(rng, engine, voice, notes, folder, piper_folder, vibrato, sung=True):
    """notes: (MIDI note, seconds, syllable or word); each said alone and held to its note."""
    pieces, last = [], None
    for note, seconds, token in notes:
        gap = rng.uniform(0.015, 0.06)
        curve = note_curve(rng, note, seconds - gap, last, vibrato)
        y = psola(say(engine, voice, token, folder, piper_folder, sung), curve)
        fade = min(len(y) // 4, 160)
        y[:fade] *= np.linspace(0, 1, fade)
        y[-fade:] *= np.linspace(1, 0, fade)
        pieces += [y, np.zeros(int(gap * RATE))]
        last = base.hz(note)
    out = np.concatenate(pieces)
    return out / (np.max(np.abs(out)) + 1e-9) * 0.5


# --- Melodies -----------------------------------------------------------------------------------

def rounds(melody):
    return {"once": 1, "twice": 2, "thrice": 3}[melody]


def phrase(r, tonic, low, high, seconds, note_seconds):
    """Notes of a phrase lasting about `seconds`, its last note held longer."""
    notes = []
    for note, length in base.melody(r, 200, tonic, low, high, note_seconds):
        if sum(s for _, s in notes) >= seconds:
            break
        notes.append((note, length))
    notes[-1] = (notes[-1][0], notes[-1][1] * 1.6)
    return notes


def sung_melody(r, melody, tonic, low, high, note_seconds):
    """Notes of a memo on a melody of the family: through, or a phrase coming round k times."""
    k = rounds(melody) + (r.random() < 0.3 if melody == "thrice" else 0)
    total = r.uniform(11, 30) if k == 1 else r.uniform(12, 32)
    return phrase(r, tonic, low, high, total / k, note_seconds) * k, k


def register(voice):
    return (55, 76) if voice in HIGH_VOICES or "+f" in voice or voice.endswith("whisperf") else (45, 65)


def voice_of(r, engine, i):
    names = {"espeak": ESPEAK_VOICES, "piper": PIPER_VOICES, "flite": FLITE_VOICES}.get(engine)
    return names[(i // 5 + r.randrange(2)) % len(names)] if names else engine


# --- The memos ----------------------------------------------------------------------------------

def plan(per_family, piper, only=None):
    """Each memo's description (made by make() from its seed); with `only` ("tune" or "held"), as
    many memos of that part alone, the first of each family that fall in it."""
    specs = []
    silent = ["syllables", "scat", "hum-mm", "hum-hmm", "vowels-guitar", "choir", "whistle"]
    sung = max(5, per_family * 4 // 5)
    families = [(f, family, per_family, 10000 * (f + 1)) for f, family in enumerate(silent)]
    families += [(len(silent) + f, family, count, 200000 + 10000 * f)
                 for f, (family, count) in enumerate([("lines", sung), ("hooks", sung),
                                                      ("spoken", max(3, per_family // 2))])]
    for f, family, count, first_seed in families:
        made = i = 0
        while made < count and i < 10000:
            if family in silent:
                engine = {"choir": "soundfont", "whistle": ["whistle", "soundfont", "whistle"][i % 3]}.get(
                    family, SILENT_ENGINES[i % 5])
            else:
                engine = WORD_ENGINES[i % 5]
            engine = "espeak" if engine == "piper" and not piper else engine
            melody = "-" if family == "spoken" else MELODIES[(i + i // 5) % 5]
            if only is None or only == ("held" if held(engine, melody) else "tune"):
                specs.append(dict(family=family, index=i, seed=first_seed + i, engine=engine, melody=melody))
                made += 1
            i += 1
    return specs


def make(spec):
    out, piper_folder, extra = spec["out"], spec["piper"], spec["extra"]
    family, i, engine, melody = spec["family"], spec["index"], spec["engine"], spec["melody"]
    seed = spec["seed"] + extra
    r = random.Random(seed)
    rng = np.random.default_rng(seed)
    folder = tempfile.mkdtemp(prefix="other-voices-")
    try:
        voice = voice_of(r, engine, i)
        low, high = register(voice)
        tonic = r.choice([45, 48, 50, 53, 55, 57])
        vibrato = r.choice([0, 0.3, 0.5]) if engine != "voice" else 0
        words, sings = "", False
        backing = "guitar" + r.choice(["", "", "+drums"]) if family == "vowels-guitar" else r.choice(BACKINGS)
        if family in ("lines", "hooks"):
            sings = True
            if family == "lines":
                first = LINES[i % len(LINES)]
                phrases = [first] * rounds(melody) if melody != "once" else [first, LINES[(i + 5) % len(LINES)]]
            else:
                hook = HOOKS[i % len(HOOKS)]
                phrases = hook * rounds(melody) if melody != "once" else hook + [LINES[(i + 3) % len(LINES)]]
            tunes = {}
            notes = []
            for p in phrases:  # a phrase sung again is sung to its tune again
                if p not in tunes:
                    tunes[p] = [(n, s * (0.8 + 0.25 * max(1, sum(c in "aeiouy" for c in w) - 1)))
                                for (n, s), w in zip(base.melody(r, len(p.split()), tonic + 12, low, high,
                                                                 (0.35, 0.7)), p.split())]
                notes += [(n, s, w) for (n, s), w in zip(tunes[p], p.split())]
            words = " / ".join(phrases)
            voice_audio = sung_line(rng, engine, voice, notes, folder, piper_folder, vibrato)
        elif family == "spoken":
            sings = True
            text = SENTENCES[i % len(SENTENCES)] + ", " + SENTENCES[(i + 4) % len(SENTENCES)]
            words = text
            backing = "alone" if i % 2 == 0 else r.choice(BACKINGS[2:])
            voice_audio = say(engine, voice, text, folder, piper_folder, False)
            voice_audio = voice_audio / (np.max(np.abs(voice_audio)) + 1e-9) * 0.5
        else:
            line = {"syllables": SYLLABLE_LINES, "scat": SCAT_LINES, "vowels-guitar": VOWEL_LINES,
                    "hum-mm": [["mm"]], "hum-hmm": [["hmm"]]}.get(family, [["ah"]])
            line = line[(i // 5 + r.randrange(3)) % len(line)]
            note_seconds = (0.25, 0.55) if family == "scat" else (0.4, 0.9)
            notes, k = sung_melody(r, melody, tonic + 12, low, high, note_seconds)
            per_round = len(notes) // k
            tokens = [line[(j % per_round) % len(line)] for j in range(len(notes))]
            if family == "choir":
                program = [52, 53, 54, 85, 91][i % 5]
                voice = f"p{program}"
                voice_audio = base.choir(r, [(n + (12 if low < 50 else 0), s) for n, s in notes], program, folder)
            elif family == "whistle":
                voice = engine
                if engine == "soundfont":
                    voice_audio = base.choir(r, [(n + 24, s) for n, s in notes], 78, folder)
                else:
                    voice_audio = base.whistle_line(rng, notes, i % 2 == 0)
            elif engine == "voice":
                hum = family.startswith("hum")
                syllables = [VOICE_SYLLABLES.get(t, ("m", "a")) for t in tokens[:per_round]]
                voice_audio = base.source_filter_line(rng, notes, syllables, vibrato > 0 or i % 2 == 0,
                                                      r.uniform(0.0, 0.3), hum=hum)
                if family == "hum-hmm":  # a breath before each note
                    at = 0
                    for _, s in notes:
                        burst = int(0.07 * RATE)
                        voice_audio[at:at + burst] += rng.standard_normal(len(voice_audio[at:at + burst])) * 0.04 \
                            * np.hanning(len(voice_audio[at:at + burst]))
                        at += int(s * RATE)
                voice = "source-filter"
            else:
                voice_audio = sung_line(rng, engine, voice, [(n, s, t) for (n, s), t in zip(notes, tokens)], folder,
                                        piper_folder, vibrato)
            words = ""
        if backing != "alone":
            seconds = len(voice_audio) / RATE
            tracks = [t for part in backing.split("+") for t in base.band(r, part, tonic, seconds)]
            voice_audio = base.mixed(voice_audio, base.render(tracks, seconds, folder), r.uniform(-9, -3))
        name = f"{family}-{i:02d}-{engine}-{voice.replace('+', '_')}-{melody}-{backing}"
        room_rng = np.random.default_rng(seed + 1)
        base.write_wav(os.path.join(out, name + ".wav"), base.with_room(room_rng, voice_audio))
        part = "held" if held(engine, melody) else "tune"
        return "\t".join([name + ".wav", family, part, "words" if sings else "none", words, engine, voice, melody,
                          backing])
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    args = sys.argv[1:]

    def value(name, otherwise):
        if name in args:
            at = args.index(name)
            v = args[at + 1]
            del args[at:at + 2]
            return v
        return otherwise

    piper = value("--piper", "")
    extra = int(value("--seed", "0"))
    per_family = int(value("--per-family", "50"))
    jobs = int(value("--jobs", "4"))
    only = value("--only", None)
    out = args[0]
    os.makedirs(out, exist_ok=True)
    specs = plan(per_family, bool(piper), only)
    for s in specs:
        s.update(out=out, piper=piper, extra=extra)
    with multiprocessing.Pool(jobs) as pool:
        rows = pool.map(make, specs, chunksize=1)
    with open(os.path.join(out, "truth.tsv"), "w") as f:
        f.write("file\tfamily\tpart\tsings\twords\tengine\tvoice\tmelody\tbacking\n")
        for row in rows:
            f.write(row + "\n")
    print(f"{len(rows)} memos in {out}")


if __name__ == "__main__":
    main()
