#!/usr/bin/env python3
"""The check against the sound on the windows that repeat a run of their own only
(tests/judge/words_kept.md, "The narrower rule" and "Only the copies' own stretch"), re-read from
the files words_sound wrote.

    python3 tests/judge/words_sound_repeats.py SET_FOLDER SCORES.tsv... --windows
    python3 tests/judge/words_sound_repeats.py SET_FOLDER SCORES.tsv... --threshold T
                                               [--over window|copies|runs] [--drop window|copies|runs]

--windows: a line per window with a repeat (sings, family, its letter errors over the window's
stretch, over its copies' own and over its copies' and the runs they repeat, the median aligned
score of its copies, file, words). --threshold: the words each memo keeps (a words file for
words_kept --heard): a window with a repeat keeps its words where its letter errors (--over: over
the window's stretch, the default, over its copies' own, or over its copies' and the runs they
repeat) are at most T; above it the window keeps none (--drop window, the default), or loses its
copies alone (--drop copies; --copies says the same) or its copies and the runs they repeat
(--drop runs), the rest kept where a third of its words still reach 0.35. A window without a
repeat keeps its words as they are. The last two letter errors and the copies' marks come from
files of a words_sound that writes them; older files have the window's only.
"""
import collections
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from words_sound_threshold import errors as edits  # noqa: E402


def plain(word):
    return re.sub(r"[^a-z0-9]", "", word.lower())


def copies(words):
    """The places of the words in a run of three that repeats an earlier run, however far back."""
    lettered = [i for i, w in enumerate(words) if plain(w[0])]
    p = [plain(words[i][0]) for i in lettered]
    out = set()
    for f in range(len(p) - 2):
        if any(p[f:f + 3] == p[e:e + 3] for e in range(f)):
            out.update(lettered[f + k] for k in range(3))
    return out, lettered


def value(args, name, otherwise):
    return args[args.index(name) + 1] if name in args else otherwise


def main():
    args = sys.argv[1:]
    folder, files = args[0], [a for a in args[1:] if not a.startswith("--") and "/" in a]
    threshold = float(value(args, "--threshold", "inf"))
    over = value(args, "--over", "window")
    drop = "copies" if "--copies" in args else value(args, "--drop", "window")
    truth = {}
    for line in open(f"{folder}/truth.tsv"):
        cells = line.rstrip("\n").split("\t")
        if cells[0] != "file":
            truth[cells[0]] = (cells[1], cells[3] != "none")
    windows, letters, errors_of, memos = collections.defaultdict(list), {}, {}, set()
    for line in (l for f in files for l in open(f)):
        r = line.rstrip("\n").split("\t")
        memos.add(r[1])
        if r[0] == "W":
            windows[(r[1], int(r[5]))].append((r[6], float(r[7]), float(r[8]), r[10] if len(r) > 10 else None))
        elif r[5] != "-1":
            letters[(r[1], int(r[5]))] = r[6] if len(r) > 6 else ""
            if len(r) > 9:
                errors_of[(r[1], int(r[5]))] = {"window": float(r[7]), "copies": r[8], "runs": r[9]}
    kept = collections.defaultdict(list)
    for key in sorted(windows):
        words = windows[key]
        if words[0][3] is not None:
            lettered = [i for i, w in enumerate(words) if plain(w[0])]
            copied = {i for i, w in enumerate(words) if w[3] == "c"}
            runs = {i for i, w in enumerate(words) if w[3] == "r"}
        else:
            copied, lettered = copies(words)
            runs = set()
        confidence = [w[1] for w in words]
        if copied:
            said = " ".join(re.sub(r"[^a-z' ]", "", " ".join(w[0] for w in words).lower()).split())
            read = " ".join(letters.get(key, "").split())
            figures = errors_of.get(key, {"window": edits(said, read) / max(1, len(said)), "copies": "-", "runs": "-"})
            if "--windows" in args:
                scores = sorted(words[i][2] for i in copied if words[i][1] >= 0.35) or [0]
                family, sings = truth[key[0]]
                print(sings, family, f"{figures['window']:.4f}", figures["copies"], figures["runs"],
                      f"{scores[len(scores) // 2]:.2f}", key[0], said[:60], sep="\t")
                continue
            if float(figures[over]) > threshold:
                if drop == "window":
                    continue
                for i in copied | (runs if drop == "runs" else set()):
                    confidence[i] = 0
                heard = sum(1 for i in lettered if confidence[i] >= 0.35)
                if heard < 2 or heard < len(lettered) / 3:
                    continue
        held = [words[i][0] for i in range(len(words)) if confidence[i] >= 0.35]
        if len(held) >= 2:
            kept[key[0]] += held
    if "--windows" not in args:
        for m in sorted(memos):
            print(m, " ".join(p for w in kept[m] for p in re.sub(r"[^a-z0-9 ]", "", w.lower().replace("'", "")).split()), sep="\t")


if __name__ == "__main__":
    main()
