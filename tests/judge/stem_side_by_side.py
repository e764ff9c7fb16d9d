#!/usr/bin/env python3
"""The stem model's reference and our pass timed side by side on one window, in one run.

Run by hand, never by make test, after make_stem_fixture.py --full DIR and a build of
stem_model_judge:
    python3 tests/judge/stem_side_by_side.py DIR [--judge build/bin/stem_model_judge]
        [--threads 1 8] [--rounds 5]

For each thread count and round it alternates one pass of the reference (the `demucs` class
with DIR's weights, torch.set_num_threads(N)) and one of ours (`stem_model_judge DIR --once N`,
a fresh process) on the first window of DIR/windows.safetensors, and prints the medians, their
ratio, the load average before and after, and the peak resident memory of one pass on each side
(ours from /usr/bin/time, the reference's from a fresh process that loads the model and runs one
pass on 8 threads).
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_stem_fixture  # noqa: E402


def load_model(folder):
    import torch
    from safetensors.torch import load_file
    model = make_stem_fixture.load(torch, folder)
    window = load_file(os.path.join(folder, "windows.safetensors"))["w0.mix"].float()
    return model, window[None, None, :].repeat(1, 2, 1), torch


def reference_pass(model, mix, torch, threads):
    torch.set_num_threads(threads)
    with torch.no_grad():
        begin = time.perf_counter()
        model(mix)
        return time.perf_counter() - begin


def our_pass(judge, folder, threads):
    done = subprocess.run(["/usr/bin/time", "-v", judge, folder, "--once", str(threads)], check=True,
                          capture_output=True, text=True)
    seconds = float(done.stdout.strip().splitlines()[-1])
    rss = next(int(line.split(":")[1]) for line in done.stderr.splitlines() if "Maximum resident" in line)
    return seconds, rss / 1024


def reference_peak(folder):
    code = ("import resource, sys; sys.path.insert(0, %r); import stem_side_by_side as s; "
            "m, x, t = s.load_model(%r); s.reference_pass(m, x, t, 8); "
            "print(resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024)") % (HERE, folder)
    done = subprocess.run([sys.executable, "-c", code], check=True, capture_output=True, text=True)
    return float(done.stdout.strip().splitlines()[-1])


def main_in_venv(args):
    model, mix, torch = load_model(args.folder)
    load_before = os.getloadavg()
    rows = []
    peaks = []
    for threads in args.threads:
        theirs, ours = [], []
        reference_pass(model, mix, torch, threads)  # warm: first-call allocations
        for _ in range(args.rounds):
            theirs.append(reference_pass(model, mix, torch, threads))
            seconds, rss = our_pass(args.judge, args.folder, threads)
            ours.append(seconds)
            peaks.append(rss)
            print(f"threads {threads}: reference {theirs[-1]:.2f} s, ours {seconds:.2f} s, "
                  f"load {os.getloadavg()[0]:.1f}", flush=True)
        rows.append((threads, statistics.median(theirs), statistics.median(ours), theirs, ours))
    load_after = os.getloadavg()
    reference_rss = reference_peak(args.folder)
    print(f"cores {os.cpu_count()}, load average before {load_before[0]:.1f} / {load_before[1]:.1f} / "
          f"{load_before[2]:.1f}, after {load_after[0]:.1f} / {load_after[1]:.1f} / {load_after[2]:.1f}")
    print("| threads | reference (median) | ours (median) | ratio |")
    print("|---|---|---|---|")
    for threads, theirs, ours, _, _ in rows:
        print(f"| {threads} | {theirs:.2f} s | {ours:.2f} s | {ours / theirs:.2f} |")
    print(f"peak resident memory of one pass: ours {max(peaks):.0f} MB, reference {reference_rss:.0f} MB")
    print(json.dumps({"rows": [{"threads": t, "reference": a, "ours": b} for t, _, _, a, b in rows],
                      "load_before": load_before, "load_after": load_after,
                      "ours_peak_mb": max(peaks), "reference_peak_mb": reference_rss}))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--judge", default=os.path.join(HERE, "..", "..", "build", "bin", "stem_model_judge"))
    parser.add_argument("--threads", type=int, nargs="+", default=[1, 8])
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--in-venv", action="store_true", help=argparse.SUPPRESS)
    args = parser.parse_args()
    args.folder = os.path.abspath(args.folder)
    args.judge = os.path.abspath(args.judge)
    if args.in_venv:
        main_in_venv(args)
        return
    python = make_stem_fixture.ensure_venv()
    subprocess.run([python, os.path.abspath(__file__), "--in-venv"] + sys.argv[1:], check=True)


if __name__ == "__main__":
    main()
