#!/usr/bin/env python3
"""The letters model's reference implementation on a few fixed clips.

Run by hand (never by make test) with a Python that has transformers, torch and numpy, and
espeak-ng and sox on the path:
    python3 tests/judge/letters_reference.py [--model FOLDER]
FOLDER is the fetched facebook/wav2vec2-base-960h (default .deps/resources/models/wav2vec2-base-960h).
It runs transformers' Wav2Vec2ForCTC (its own feature extractor's normalisation first) on the
speech model's fixed clips (tests/platform/speech/whisper_clips) and on a line sung by espeak-ng a
word a note, which it writes to tests/platform/speech/letters_clips/sung.wav, and writes
tests/platform/speech/letters_clips/reference.json: per clip its file (relative to the
tests/platform/speech folder), its frame count, the greedy letters, and the logits of every
eighth frame (rounded to 1e-4). Our own pass must give the same letters and logits within the bar.

With --side-by-side BENCH (our build's bin/whisper_bench) it times, in one run and in turns, our
letters pass (the bench's lettersWindow: 30 s of speech) against Wav2Vec2ForCTC on the same
samples, on one processor and on --cores processors from --first-core (taskset, and as many
torch threads), the model loaded before the clock: the median wall seconds of each and the ratio.
"""
import argparse
import json
import os
import random
import sys
import tempfile

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
SPEECH = os.path.join(HERE, "..", "platform", "speech")
sys.path.insert(0, HERE)
import make_sung_words_set as sung  # noqa: E402

CLIPS = ["whisper_clips/sentence.wav", "whisper_clips/river.wav", "whisper_clips/over_strings.wav",
         "whisper_clips/silence.wav", "letters_clips/sung.wav"]
EVERY = 8


def make_sung(path):
    rng = random.Random(142)
    random.seed(142)
    words = "oh my love where did you go".split()
    notes = [(n, 0.32) for n in [60, 62, 64, 62, 60, 59, 60]]
    with tempfile.TemporaryDirectory() as tmp:
        line = sung.espeak_line(rng, notes, words, "en-us", tmp, False)
    sung.write_wav(path, np.concatenate([np.zeros(4000), line, np.zeros(4000)]))


def reference_seconds(model_folder, clip, threads, repeats=3):
    """Wall seconds of the reference's logits over `clip` (16 kHz), each of `repeats` runs."""
    import subprocess
    import time
    import torch
    from transformers import Wav2Vec2FeatureExtractor, Wav2Vec2ForCTC
    torch.set_num_threads(threads)
    raw = subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-i", clip, "-f", "f32le", "-ac", "1", "-ar", "16000",
                          "-"], check=True, capture_output=True).stdout
    samples = np.frombuffer(raw, dtype="<f4").copy()
    extractor = Wav2Vec2FeatureExtractor.from_pretrained(model_folder)
    model = Wav2Vec2ForCTC.from_pretrained(model_folder).eval()
    seconds = []
    for _ in range(repeats):
        start = time.perf_counter()
        with torch.no_grad():
            model(extractor(samples, sampling_rate=16000, return_tensors="pt").input_values)
        seconds.append(time.perf_counter() - start)
    return seconds


def side_by_side(bench, model_folder, rounds, first_core, cores):
    import statistics
    import subprocess
    clip = os.path.join(tempfile.gettempdir(), "letters-side-by-side.wav")

    def ours(on):
        env = dict(os.environ, VELLORY_LETTERS_BENCH_CLIP_COPY=clip)
        out = subprocess.run(["taskset", "-c", on, bench, "--benchmark_filter=^lettersWindow",
                              "--benchmark_format=json"], check=True, capture_output=True, text=True, env=env).stdout
        run = json.loads(out)["benchmarks"][0]
        return [run["real_time"] * {"ms": 1e-3, "us": 1e-6, "ns": 1e-9, "s": 1.0}[run["time_unit"]]]

    def reference(on, threads):
        # Torch's threads sleep rather than spin while they wait, as ours do.
        env = dict(os.environ, OMP_WAIT_POLICY="PASSIVE")
        out = subprocess.run(["taskset", "-c", on, sys.executable, os.path.abspath(__file__), "--model", model_folder,
                              "--reference-seconds", clip, str(threads)], check=True, capture_output=True, text=True,
                             env=env).stdout
        return json.loads(out.strip().splitlines()[-1])

    one, many = str(first_core), f"{first_core}-{first_core + cores - 1}"
    ours(one)  # writes the clip
    loads, times = [os.getloadavg()[0]], {}
    for r in range(rounds):
        for threads, on in ((1, one), (cores, many)):
            for who in ("ours", "transformers"):
                seconds = ours(on) if who == "ours" else reference(on, threads)
                times.setdefault((who, threads), []).extend(seconds)
                print(f"round {r + 1}: {who:12} {threads} thread(s): " + " ".join(f"{s:.2f}" for s in seconds) + " s",
                      flush=True)
                loads.append(os.getloadavg()[0])
    print(f"\nfacebook/wav2vec2-base-960h, 30 s of speech; load average {min(loads):.1f}-{max(loads):.1f} "
          f"on {os.cpu_count()} processors")
    print("| threads | ours | transformers | ours / reference |")
    print("|---|---|---|---|")
    for threads in (1, cores):
        m = {who: statistics.median(times[(who, threads)]) for who in ("ours", "transformers")}
        print(f"| {threads} | {m['ours']:.2f} s | {m['transformers']:.2f} s | {m['ours'] / m['transformers']:.2f}x |")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--model", default=os.path.join(HERE, "..", "..", ".deps", "resources", "models",
                                                        "wav2vec2-base-960h"))
    parser.add_argument("--side-by-side", metavar="BENCH",
                        help="time our bin/whisper_bench's letters pass against the reference implementation")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--first-core", type=int, default=0)
    parser.add_argument("--cores", type=int, default=8)
    parser.add_argument("--reference-seconds", nargs=2, metavar=("CLIP", "THREADS"), help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.side_by_side:
        side_by_side(args.side_by_side, args.model, args.rounds, args.first_core, args.cores)
        return
    if args.reference_seconds:
        print(json.dumps(reference_seconds(args.model, args.reference_seconds[0], int(args.reference_seconds[1]))))
        return
    import torch
    from transformers import Wav2Vec2FeatureExtractor, Wav2Vec2ForCTC
    torch.set_num_threads(1)
    os.makedirs(os.path.join(SPEECH, "letters_clips"), exist_ok=True)
    make_sung(os.path.join(SPEECH, "letters_clips", "sung.wav"))
    extractor = Wav2Vec2FeatureExtractor.from_pretrained(args.model)
    model = Wav2Vec2ForCTC.from_pretrained(args.model).eval()
    vocab = json.load(open(os.path.join(args.model, "vocab.json")))
    letters = {i: t for t, i in vocab.items()}
    out = {"model": "facebook/wav2vec2-base-960h", "every": EVERY, "clips": []}
    for clip in CLIPS:
        samples = sung.read_wav(os.path.join(SPEECH, clip)).astype(np.float32)
        inputs = extractor(samples, sampling_rate=16000, return_tensors="pt")
        with torch.no_grad():
            logits = model(inputs.input_values).logits[0].numpy()
        ids = logits.argmax(axis=1)
        text, previous = [], -1
        for i in ids:
            if i != previous and i != model.config.pad_token_id:
                text.append(" " if letters[int(i)] == "|" else letters[int(i)])
            previous = i
        greedy = " ".join("".join(text).lower().split())
        print(clip, logits.shape[0], repr(greedy))
        out["clips"].append({"file": clip, "frames": int(logits.shape[0]), "letters": greedy,
                             "logits": [[round(float(v), 4) for v in logits[f]] for f in range(0, logits.shape[0], EVERY)]})
    with open(os.path.join(SPEECH, "letters_clips", "reference.json"), "w") as f:
        json.dump(out, f, indent=0)


if __name__ == "__main__":
    main()
