#!/usr/bin/env python3
"""Greedy tokens of the reference speech model implementation on a few fixed clips.

Run by hand (never by make test) with a Python that has transformers, torch and numpy:
    python3 tests/judge/whisper_reference.py [--model openai/whisper-tiny]
It makes the clips with espeak-ng and sox (16 kHz mono 16-bit WAV), runs the reference's
greedy decoding (English, transcribe, timestamps) on each and writes
tests/platform/speech/whisper_clips/reference.json: per clip its file, its spoken text and the
tokens after the prompt, up to the end-of-text mark. Our own pass must give the same tokens.

With --side-by-side BENCH (our build's bin/whisper_bench) it times, in one run and in turns,
our pass against two reference implementations (transformers' and openai-whisper's, the latter
given the same weights from the hub) on one 30 s window (the first clip, padded) and on the
bench's 3-minute singing memo (long-form: its windows, their temperature fallback), each on 1
and on 8 processors (taskset, and as many torch threads), the model loaded before the clock: the
median wall seconds of each, the ratio of ours to the faster reference, and the load average.
Needs openai-whisper besides; run it in a virtual environment with torch for the CPU.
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


def hub_weights_as_openai(hf_model):
    """openai-whisper's model with the weights of transformers' one (the same checkpoint)."""
    import whisper
    from whisper.model import ModelDimensions, Whisper
    c = hf_model.config
    dims = ModelDimensions(n_mels=c.num_mel_bins, n_audio_ctx=c.max_source_positions, n_audio_state=c.d_model,
                           n_audio_head=c.encoder_attention_heads, n_audio_layer=c.encoder_layers,
                           n_vocab=c.vocab_size, n_text_ctx=c.max_target_positions, n_text_state=c.d_model,
                           n_text_head=c.decoder_attention_heads, n_text_layer=c.decoder_layers)
    names = [("model.encoder.embed_positions.weight", "encoder.positional_embedding"),
             ("model.decoder.embed_positions.weight", "decoder.positional_embedding"),
             ("model.decoder.embed_tokens", "decoder.token_embedding"),
             ("model.encoder.layer_norm", "encoder.ln_post"), ("model.decoder.layer_norm", "decoder.ln"),
             ("model.encoder.layers", "encoder.blocks"), ("model.decoder.layers", "decoder.blocks"),
             ("model.encoder.conv", "encoder.conv"),
             (".self_attn_layer_norm", ".attn_ln"), (".encoder_attn_layer_norm", ".cross_attn_ln"),
             (".final_layer_norm", ".mlp_ln"), (".self_attn.", ".attn."), (".encoder_attn.", ".cross_attn."),
             (".q_proj", ".query"), (".k_proj", ".key"), (".v_proj", ".value"), (".out_proj", ".out"),
             (".fc1", ".mlp.0"), (".fc2", ".mlp.2")]
    state = {}
    for key, value in hf_model.state_dict().items():
        if key.startswith("proj_out"):
            continue
        for old, new in names:
            key = key.replace(old, new)
        state[key] = value
    model = Whisper(dims)
    model.load_state_dict(state)
    return model.eval()


def reference_seconds(impl, what, audio_path, model_name, threads, repeats):
    """Wall seconds of each of `repeats` runs of one reference on one input (in this process)."""
    import time
    import torch
    from transformers import WhisperForConditionalGeneration, WhisperProcessor
    torch.set_num_threads(threads)
    processor = WhisperProcessor.from_pretrained(model_name)
    hf = WhisperForConditionalGeneration.from_pretrained(model_name).eval()
    audio = decoded(audio_path)
    fallback = (0.0, 0.2, 0.4, 0.6, 0.8, 1.0)
    if impl == "openai":
        import whisper
        model = hub_weights_as_openai(hf)

        def once():
            if what == "window":
                mel = whisper.log_mel_spectrogram(whisper.pad_or_trim(torch.from_numpy(audio)))
                whisper.decode(model, mel, whisper.DecodingOptions(language="en", fp16=False,
                                                                   without_timestamps=False))
            else:
                model.transcribe(audio, language="en", fp16=False, temperature=fallback)
    else:
        def once():
            if what == "window":
                features = processor.feature_extractor(audio, sampling_rate=RATE, return_tensors="pt").input_features
                hf.generate(features, language="en", task="transcribe", return_timestamps=True, do_sample=False,
                            num_beams=1)
            else:
                inputs = processor.feature_extractor(audio, sampling_rate=RATE, return_tensors="pt", truncation=False,
                                                     padding="longest", return_attention_mask=True)
                hf.generate(inputs.input_features, attention_mask=inputs.attention_mask, language="en",
                            task="transcribe", return_timestamps=True, temperature=fallback,
                            compression_ratio_threshold=1.35, logprob_threshold=-1.0, no_speech_threshold=0.6,
                            condition_on_prev_tokens=False)
    seconds = []
    with torch.no_grad():
        once()  # warm
        for _ in range(repeats):
            began = time.perf_counter()
            once()
            seconds.append(time.perf_counter() - began)
    return seconds


def side_by_side(bench, model_name, rounds, first_core=0, timeout=240):
    import statistics
    import sys
    memo = os.path.join(tempfile.gettempdir(), "whisper-side-by-side-memo")
    window = os.path.join(CLIPS, CASES[0][0] + ".wav")
    filters = {"window": "^oneWindow/0/", "memo": "^singingMemo/0/"}

    def ours(what, cores):
        env = dict(os.environ, VELLORY_WHISPER_BENCH_MEMO_COPY=memo)
        out = subprocess.run(["taskset", "-c", cores, bench, "--benchmark_filter=" + filters[what],
                              "--benchmark_format=json"], check=True, capture_output=True, text=True, env=env).stdout
        run = json.loads(out)["benchmarks"][0]
        unit = {"ms": 1e-3, "us": 1e-6, "ns": 1e-9, "s": 1.0}[run["time_unit"]]
        return [run["real_time"] * unit]

    def reference(impl, what, cores, threads):
        # Torch's threads sleep rather than spin while they wait, as ours do: on a shared machine
        # spinning threads that lose their processor stall the others.
        env = dict(os.environ, OMP_WAIT_POLICY="PASSIVE")
        try:
            out = subprocess.run(["taskset", "-c", cores, sys.executable, os.path.abspath(__file__), "--model",
                                  model_name, "--reference-seconds", impl, what, memo if what == "memo" else window,
                                  str(threads)], check=True, capture_output=True, text=True, env=env,
                                 timeout=timeout).stdout
        except subprocess.TimeoutExpired:
            return [float("inf")]
        return json.loads(out.strip().splitlines()[-1])

    one, eight = str(first_core), f"{first_core}-{first_core + 7}"
    ours("memo", eight)  # makes the memo file
    loads = [os.getloadavg()[0]]
    times = {}
    for r in range(rounds):
        for threads, cores in ((1, one), (8, eight)):
            for what in ("window", "memo"):
                for who in ("ours", "transformers", "openai"):
                    if who == "ours":
                        seconds = ours(what, cores)
                    else:
                        seconds = reference("hf" if who == "transformers" else "openai", what, cores, threads)
                    times.setdefault((who, what, threads), []).extend(seconds)
                    print(f"round {r + 1}: {who:12} {what:6} {threads} thread(s): "
                          + " ".join(f"{s:.2f}" for s in seconds) + " s", flush=True)
                    loads.append(os.getloadavg()[0])
    print(f"\n{model_name}; load average {min(loads):.1f}-{max(loads):.1f} on {os.cpu_count()} processors")
    print("| input | threads | ours | transformers | openai-whisper | ours / faster reference |")
    print("|---|---|---|---|---|---|")
    for what in ("window", "memo"):
        for threads in (1, 8):
            m = {who: statistics.median(times[(who, what, threads)]) for who in ("ours", "transformers", "openai")}
            faster = min(m["transformers"], m["openai"])  # a run cut off after the timeout counts as endless
            label = "one 30 s window" if what == "window" else "3-minute singing memo"
            print(f"| {label} | {threads} | {m['ours']:.2f} s | {m['transformers']:.2f} s | {m['openai']:.2f} s "
                  f"| {m['ours'] / faster:.2f}x |")


def decoded(path):
    """Any recording as 16 kHz mono floats, by ffmpeg."""
    raw = subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-i", path, "-f", "f32le", "-ac", "1", "-ar", str(RATE),
                          "-"], check=True, capture_output=True).stdout
    return np.frombuffer(raw, dtype="<f4").copy()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--model", default="openai/whisper-tiny")
    parser.add_argument("--remake", action="store_true", help="make the clips again")
    parser.add_argument("--time", action="store_true",
                        help="only time greedy decoding of the first clip on one thread (features included)")
    parser.add_argument("--side-by-side", metavar="BENCH",
                        help="time our bin/whisper_bench against the reference implementations")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--first-core", type=int, default=0,
                        help="time on this processor and the seven after it, away from other work")
    parser.add_argument("--reference-seconds", nargs=4, metavar=("IMPL", "WHAT", "AUDIO", "THREADS"),
                        help=argparse.SUPPRESS)
    args = parser.parse_args()

    if args.side_by_side:
        side_by_side(args.side_by_side, args.model, args.rounds, args.first_core)
        return
    if args.reference_seconds:
        impl, what, audio, threads = args.reference_seconds
        repeats = 3 if what == "window" else 1
        print(json.dumps(reference_seconds(impl, what, audio, args.model, int(threads), repeats)))
        return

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
