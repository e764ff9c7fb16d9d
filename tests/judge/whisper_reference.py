#!/usr/bin/env python3
"""Greedy tokens of the reference speech model implementation on a few fixed clips.

Run by hand (never by make test) with a Python that has transformers, torch and numpy:
    python3 tests/judge/whisper_reference.py [--model openai/whisper-tiny]
It makes the clips with espeak-ng and sox (16 kHz mono 16-bit WAV), runs the reference's
greedy decoding (English, transcribe, timestamps) on each and writes
tests/platform/speech/whisper_clips/reference.json: per clip its file, its spoken text and the
tokens after the prompt, up to the end-of-text mark. Our own pass must give the same tokens.
"""
import argparse
import json
import os
import subprocess
import tempfile
import wave

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
CLIPS = os.path.join(HERE, "..", "platform", "speech", "whisper_clips")
RATE = 16000


def run(*command):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def speech(text, voice, wpm, path):
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "raw.wav")
        run("espeak-ng", "-v", voice, "-s", str(wpm), "-w", raw, text)
        # Half a second of silence either side.
        run("sox", raw, "-r", str(RATE), "-c", "1", "-b", "16", path, "pad", "0.5", "0.5")


def over_tone(text, voice, wpm, path):
    """The sentence over plucked strings a third apart, 12 dB below the voice."""
    with tempfile.TemporaryDirectory() as tmp:
        voiced = os.path.join(tmp, "voice.wav")
        speech(text, voice, wpm, voiced)
        seconds = wave.open(voiced).getnframes() / RATE
        tone = os.path.join(tmp, "tone.wav")
        run("sox", "-n", "-r", str(RATE), "-c", "1", "-b", "16", tone, "synth", f"{seconds:.3f}",
            "pluck", "C3", "pluck", "E3", "pluck", "G3", "remix", "-", "tremolo", "2", "60", "gain", "-n", "-14")
        run("sox", "-m", voiced, tone, "-b", "16", path, "gain", "-n", "-3")


def silence(path, seconds=3.0):
    run("sox", "-n", "-r", str(RATE), "-c", "1", "-b", "16", path, "trim", "0", str(seconds))


CASES = [
    ("sentence", "This is a quick idea for the second verse", lambda p: speech(
        "This is a quick idea for the second verse", "en-us", 150, p)),
    ("river", "we could go down to the river tonight", lambda p: speech(
        "we could go down to the river tonight", "en-us+klatt3", 150, p)),
    ("over_strings", "I never wanted to leave this town", lambda p: over_tone(
        "I never wanted to leave this town", "en-us", 140, p)),
    ("silence", "", silence),
]


def samples_of(path):
    with wave.open(path) as w:
        assert w.getframerate() == RATE and w.getnchannels() == 1 and w.getsampwidth() == 2
        return np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float32) / 32768.0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--model", default="openai/whisper-tiny")
    parser.add_argument("--remake", action="store_true", help="make the clips again")
    parser.add_argument("--time", action="store_true",
                        help="only time greedy decoding of the first clip on one thread (features included)")
    args = parser.parse_args()

    import torch
    from transformers import WhisperForConditionalGeneration, WhisperProcessor

    torch.set_num_threads(1)
    processor = WhisperProcessor.from_pretrained(args.model)
    model = WhisperForConditionalGeneration.from_pretrained(args.model).eval()
    prompt = 3  # <|startoftranscript|><|en|><|transcribe|>
    eot = processor.tokenizer.convert_tokens_to_ids("<|endoftext|>")

    if args.time:
        import time
        audio = samples_of(os.path.join(CLIPS, CASES[0][0] + ".wav"))
        seconds = []
        for _ in range(4):
            began = time.process_time()
            features = processor.feature_extractor(audio, sampling_rate=RATE, return_tensors="pt").input_features
            with torch.no_grad():
                model.generate(features, language="en", task="transcribe", return_timestamps=True,
                               do_sample=False, num_beams=1)
            seconds.append(time.process_time() - began)
        print(f"{args.model}: one window {1000 * min(seconds[1:]):.0f} ms of processor time (best of 3 after one)")
        return

    os.makedirs(CLIPS, exist_ok=True)
    out = {"model": args.model, "clips": []}
    for name, text, make in CASES:
        path = os.path.join(CLIPS, name + ".wav")
        if args.remake or not os.path.exists(path):
            make(path)
        audio = samples_of(path)
        features = processor.feature_extractor(audio, sampling_rate=RATE, return_tensors="pt").input_features
        with torch.no_grad():
            generated = model.generate(features, language="en", task="transcribe", return_timestamps=True,
                                       do_sample=False, num_beams=1, max_new_tokens=440)
        ids = generated[0].tolist()
        start = processor.tokenizer.convert_tokens_to_ids("<|startoftranscript|>")
        if ids and ids[0] == start:
            ids = ids[prompt:]
        if eot in ids:
            ids = ids[:ids.index(eot)]
        print(name, ids, repr(processor.tokenizer.decode(ids, decode_with_timestamps=True)))
        out["clips"].append({"file": name + ".wav", "text": text, "tokens": ids})
    with open(os.path.join(CLIPS, "reference.json"), "w") as f:
        json.dump(out, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
