#!/usr/bin/env python3
"""Weights and reference outputs of the stem model's class, for proving our own pass.

Run by hand, never by make test:
    python3 tests/judge/make_stem_fixture.py            # the reduced fixture, committed
    python3 tests/judge/make_stem_fixture.py --full OUT  # the published size, seeded, kept in OUT
    python3 tests/judge/make_stem_fixture.py --memo OUT  # a 3-minute memo through OUT's weights

It makes (once) a virtual environment under $STEM_VENV (default /tmp/stem-venv) with the
reference package (`demucs`) and PyTorch, builds its HTDemucs class seeded, gives every weight
its own random value (so layer scales and norms are not their near-zero or unit initial values
and each layer shows in the output), and writes:
  - model.safetensors: the weights under the class's own state-dict names, with metadata
    "class" = "HTDemucs" and "kwargs" = the constructor's arguments as JSON;
  - windows.safetensors: two fixed mono 7.8 s windows at 44.1 kHz (float16 samples, the same
    values the reference was given, in both channels) and, for each, a strided sample of the
    reference's four-source outputs: the spectrum branch's output after the input's scale is
    undone ([4, 4, 2048, 336], every 131st value) and the time branch's ([4, 2, 343980], every
    43rd value), and its final voice and music (what `apply_model` gives with split=False and
    shifts=0, the time branch plus the spectrum branch after the inverse transform; the vocals,
    and the sum of the other sources, each the mean of its two channels) at every sample of the
    window's first and last 4,096 and every 43rd between. The metadata holds the strides, the
    sources and the reference's timings;
  - with --memo, memo.safetensors: a 3-minute mono memo made of the two windows' sounds and the
    reference's final voice and music of it, cut into 7.8 s windows 6.8 s apart (the last filled
    with zeros) and joined with 1 s linear cross-fades, as the split engine cuts and joins them.
The windows: a sung line (espeak-ng) over a plucked guitar-like chord (sox), and piano-like
tones (decaying partials) with a spoken voice.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.join(HERE, "..", "platform", "ml", "stem_fixture")
VENV = os.environ.get("STEM_VENV", "/tmp/stem-venv")
RATE = 44100
LENGTH = 343980
SPEC_STRIDE = 131
WAVE_STRIDE = 43
FINAL_ENDS = 4096     # samples kept whole at each end of the final voice and music
FINAL_STRIDE = 43     # and between them, every 43rd
HOP = 299880          # the split engine's distance between windows
OVERLAP = 44100       # and its cross-fade
MEMO_SECONDS = 180

# The published htdemucs arguments that differ from the class's defaults.
PUBLISHED = dict(sources=["drums", "bass", "other", "vocals"], dconv_mode=3, bottom_channels=512,
                 t_layers=5, segment=7.8)
# Same depth, transform and window; few channels and two transformer layers.
REDUCED = dict(PUBLISHED, channels=8, bottom_channels=32, t_layers=2)


def ensure_venv():
    python = os.path.join(VENV, "bin", "python")
    if not os.path.exists(python):
        subprocess.run([sys.executable, "-m", "venv", VENV], check=True)
        subprocess.run([python, "-m", "pip", "install", "demucs", "torch", "safetensors", "numpy"],
                       check=True)
    return python


def run(*command):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def read_wav(path):
    import numpy as np
    import wave
    with wave.open(path) as w:
        data = np.frombuffer(w.readframes(w.getnframes()), dtype=np.int16)
    return data.astype(np.float32) / 32768.0


def fit(x):
    import numpy as np
    out = np.zeros(LENGTH, dtype=np.float32)
    out[: min(LENGTH, len(x))] = x[:LENGTH]
    return out


def make_windows(tmp):
    import numpy as np
    sung = os.path.join(tmp, "sung.wav")
    run("espeak-ng", "-v", "en", "-p", "70", "-s", "110", "-w", os.path.join(tmp, "s.wav"),
        "la la la, the river runs along the morning light, la la")
    run("sox", os.path.join(tmp, "s.wav"), "-r", str(RATE), "-b", "16", sung)
    guitar = os.path.join(tmp, "guitar.wav")
    run("sox", "-n", "-r", str(RATE), "-b", "16", guitar, "synth", "7.8",
        "pluck", "E2", "pluck", "B2", "pluck", "E3", "pluck", "G3", "remix", "-", "fade", "0", "7.8", "7")
    one = 0.6 * fit(read_wav(sung)) + 0.4 * fit(read_wav(guitar))

    spoken = os.path.join(tmp, "spoken.wav")
    run("espeak-ng", "-v", "en", "-s", "150", "-w", os.path.join(tmp, "p.wav"),
        "this one starts on the second chord and then it goes up, keep the piano quiet here")
    run("sox", os.path.join(tmp, "p.wav"), "-r", str(RATE), "-b", "16", spoken)
    t = np.arange(LENGTH) / RATE
    piano = np.zeros(LENGTH)
    for i, midi in enumerate([48, 52, 55, 60, 64, 62, 59, 55]):
        start = i * 0.9
        f = 440.0 * 2 ** ((midi - 69) / 12)
        active = t >= start
        tt = t[active] - start
        note = sum(np.sin(2 * np.pi * f * k * tt) * np.exp(-tt * (1.5 + k)) / k for k in range(1, 7))
        piano[active] += note
    piano /= np.abs(piano).max()
    two = 0.5 * fit(read_wav(spoken)) + 0.35 * piano.astype(np.float32)
    return [one.astype(np.float16), two.astype(np.float16)]


def build(torch, kwargs, seed):
    from demucs.htdemucs import HTDemucs
    torch.manual_seed(seed)
    args = dict(kwargs)
    from fractions import Fraction
    args["segment"] = Fraction(args["segment"]).limit_denominator(100)
    model = HTDemucs(**args).eval()
    with torch.no_grad():
        for name, p in model.named_parameters():
            if name.endswith(".scale"):
                p.copy_(0.5 + 0.5 * torch.rand_like(p))
            elif "norm" in name and name.endswith(".weight"):
                p.copy_(1 + 0.2 * torch.randn_like(p))
            elif name.endswith(".bias"):
                p.copy_(0.05 * torch.randn_like(p))
    return model


def reference(torch, model, window, repeats):
    mix = torch.from_numpy(window.astype("float32"))[None, None, :].repeat(1, 2, 1)
    got = {}

    def keep(name):
        def hook(_module, _inputs, output):
            got[name] = output[0] if isinstance(output, tuple) else output
        return hook

    handles = [model.decoder[-1].register_forward_hook(keep("spec")),
               model.tdecoder[-1].register_forward_hook(keep("wave"))]
    for i, layer in enumerate(model.encoder):
        handles.append(layer.register_forward_hook(keep(f"enc{i}")))
    for i, layer in enumerate(model.tencoder):
        handles.append(layer.register_forward_hook(keep(f"tenc{i}")))
    for i, layer in enumerate(model.decoder):
        handles.append(layer.register_forward_hook(keep(f"dec{i}")))
    for i, layer in enumerate(model.tdecoder):
        handles.append(layer.register_forward_hook(keep(f"tdec{i}")))
    handles.append(model.crosstransformer.register_forward_hook(keep("transformer")))
    seconds = []
    with torch.no_grad():
        for _ in range(repeats):
            begin = time.perf_counter()
            model(mix)
            seconds.append(time.perf_counter() - begin)
        z = model._spec(mix)
        mag = model._magnitude(z)
    for h in handles:
        h.remove()
    S = len(model.sources)
    mean, std = mag.mean(dim=(1, 2, 3), keepdim=True), mag.std(dim=(1, 2, 3), keepdim=True)
    spec = got["spec"].view(1, S, -1, mag.shape[2], mag.shape[3]) * std[:, None] + mean[:, None]
    meant, stdt = mix.mean(dim=(1, 2), keepdim=True), mix.std(dim=(1, 2), keepdim=True)
    wave = got["wave"].view(1, S, -1, LENGTH) * stdt[:, None] + meant[:, None]
    return spec[0], wave[0], mag[0], got, sorted(seconds)[len(seconds) // 2]


def final_positions():
    import numpy as np
    return np.concatenate([np.arange(0, FINAL_ENDS), np.arange(FINAL_ENDS, LENGTH - FINAL_ENDS, FINAL_STRIDE),
                           np.arange(LENGTH - FINAL_ENDS, LENGTH)])


def final_stems(torch, model, window):
    """The reference's voice and music of one window as the split engine takes them."""
    from demucs.apply import apply_model
    mix = torch.from_numpy(window.astype("float32"))[None, None, :].repeat(1, 2, 1)
    with torch.no_grad():
        out = apply_model(model, mix, shifts=0, split=False, progress=False)[0]
    vocals = list(model.sources).index("vocals")
    others = [s for s in range(len(model.sources)) if s != vocals]
    voice = out[vocals].mean(dim=0)
    music = out[others].sum(dim=0).mean(dim=0)
    return voice, music


def memo_windows(memo):
    """The split engine's windows of a memo: full windows a hop apart, then one filled with zeros
    unless what is left is no more than the cross-fade."""
    import numpy as np
    windows, at = [], 0
    while at + LENGTH <= len(memo):
        windows.append(memo[at:at + LENGTH])
        at += HOP
    if len(memo) - at > OVERLAP or not windows:
        last = np.zeros(LENGTH, dtype=memo.dtype)
        last[: len(memo) - at] = memo[at:]
        windows.append(last)
    return windows


def join(pieces, length):
    """Windows' samples joined as the split engine joins them."""
    import numpy as np
    out = np.zeros(length, dtype=np.float32)
    fade = np.arange(OVERLAP, dtype=np.float32) / OVERLAP
    for j, piece in enumerate(pieces):
        piece = piece.copy()
        if j > 0:
            piece[:OVERLAP] = piece[:OVERLAP] * fade + pieces[j - 1][HOP:HOP + OVERLAP] * (1 - fade)
        at = j * HOP
        end = min(length, at + (LENGTH if j == len(pieces) - 1 else HOP))
        out[at:end] = piece[: end - at]
    return out


def make_memo(torch, model, windows, folder):
    import numpy as np
    from safetensors.torch import save_file
    # The two windows' sounds, alternately, forwards and backwards, at changing levels, so no
    # window of the memo is like another and it starts on sound.
    pieces, total, i = [], 0, 0
    while total < MEMO_SECONDS * RATE:
        piece = windows[i % 2].astype(np.float32)
        if (i // 2) % 2:
            piece = piece[::-1]
        pieces.append(piece * (0.6 + 0.4 * ((i * 7) % 5) / 4))
        total += len(piece)
        i += 1
    memo = np.concatenate(pieces)[: MEMO_SECONDS * RATE].astype(np.float16).astype(np.float32)
    voices, musics = [], []
    for window in memo_windows(memo):
        voice, music = final_stems(torch, model, window)
        voices.append(voice.numpy())
        musics.append(music.numpy())
    tensors = {"mix": torch.from_numpy(memo.astype(np.float16)),
               "voice": torch.from_numpy(join(voices, len(memo))),
               "music": torch.from_numpy(join(musics, len(memo)))}
    save_file(tensors, os.path.join(folder, "memo.safetensors"),
              metadata={"hop": str(HOP), "overlap": str(OVERLAP), "windows": str(len(voices))})
    print(json.dumps({"memo": os.path.join(folder, "memo.safetensors"), "seconds": len(memo) / RATE,
                      "windows": len(voices)}))


def load(torch, folder):
    from fractions import Fraction
    from demucs.htdemucs import HTDemucs
    from safetensors import safe_open
    from safetensors.torch import load_file
    with safe_open(os.path.join(folder, "model.safetensors"), "pt") as f:
        kwargs = json.loads(f.metadata()["kwargs"])
    kwargs["segment"] = Fraction(kwargs["segment"]).limit_denominator(100)
    model = HTDemucs(**kwargs).eval()
    model.load_state_dict(load_file(os.path.join(folder, "model.safetensors")))
    return model


def main_in_venv(args):
    import numpy as np
    import torch
    from safetensors.torch import save_file

    torch.set_num_threads(args.threads)
    if args.memo:
        with tempfile.TemporaryDirectory() as tmp:
            windows = make_windows(tmp)
        make_memo(torch, load(torch, args.memo), windows, args.memo)
        return
    kwargs = PUBLISHED if args.full else REDUCED
    model = build(torch, kwargs, seed=127)
    out = args.full or FIXTURE
    os.makedirs(out, exist_ok=True)
    meta = {"class": "HTDemucs", "kwargs": json.dumps(kwargs)}
    state = {k: v.contiguous() for k, v in model.state_dict().items()}
    save_file(state, os.path.join(out, "model.safetensors"), metadata=meta)

    with tempfile.TemporaryDirectory() as tmp:
        windows = make_windows(tmp)
    tensors = {}
    timings = []
    for i, window in enumerate(windows):
        spec, wave, mag, got, seconds = reference(torch, model, window, args.repeats)
        timings.append(seconds)
        tensors[f"w{i}.mix"] = torch.from_numpy(window.copy())
        tensors[f"w{i}.spec"] = spec.reshape(-1)[::SPEC_STRIDE].contiguous()
        tensors[f"w{i}.wave"] = wave.reshape(-1)[::WAVE_STRIDE].contiguous()
        voice, music = final_stems(torch, model, window)
        at = torch.from_numpy(final_positions())
        tensors[f"w{i}.voice"] = voice[at].contiguous()
        tensors[f"w{i}.music"] = music[at].contiguous()
        if args.debug:
            dbg = {k: v[0].contiguous() for k, v in got.items() if v.dim() > 1}
            dbg["input"] = mag.contiguous()
            dbg["spec_full"] = spec.contiguous()
            dbg["wave_full"] = wave.contiguous()
            save_file(dbg, os.path.join(args.debug, f"debug{i}.safetensors"))
    wmeta = {"spec_stride": str(SPEC_STRIDE), "wave_stride": str(WAVE_STRIDE),
             "final_ends": str(FINAL_ENDS), "final_stride": str(FINAL_STRIDE),
             "sources": json.dumps(kwargs["sources"]),
             "reference_seconds": json.dumps(timings), "threads": str(args.threads)}
    save_file(tensors, os.path.join(out, "windows.safetensors"), metadata=wmeta)
    print(json.dumps({"out": out, "reference_seconds": timings, "threads": args.threads,
                      "parameters": sum(p.numel() for p in model.parameters())}))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--full", metavar="OUT", help="the published size, written to OUT")
    parser.add_argument("--memo", metavar="DIR", help="a memo through DIR's weights, written to DIR")
    parser.add_argument("--debug", metavar="DIR", help="also write every layer's output to DIR")
    parser.add_argument("--threads", type=int, default=1)
    parser.add_argument("--repeats", type=int, default=1)
    parser.add_argument("--in-venv", action="store_true", help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.in_venv:
        main_in_venv(args)
        return
    python = ensure_venv()
    subprocess.run([python, os.path.abspath(__file__), "--in-venv"] + sys.argv[1:], check=True)


if __name__ == "__main__":
    main()
