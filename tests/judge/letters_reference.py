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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--model", default=os.path.join(HERE, "..", "..", ".deps", "resources", "models",
                                                        "wav2vec2-base-960h"))
    args = parser.parse_args()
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
