#!/usr/bin/env python3
"""The check against the sound on the windows that repeat a run of their own only
(tests/judge/words_kept.md, "The narrower rule"), re-read from the files words_sound wrote.

    python3 tests/judge/words_sound_repeats.py SET_FOLDER SCORES.tsv... --windows
    python3 tests/judge/words_sound_repeats.py SET_FOLDER SCORES.tsv... --threshold T [--copies]

--windows: a line per window with a repeat (sings, family, its letter errors, the median aligned
score of its copies, file, words). --threshold: the words each memo keeps (a words file for
words_kept --heard): a window with a repeat keeps its words where its letter errors are at most T,
else none (with --copies, its copies alone are dropped and the rest kept where a third of its
words still reach 0.35); a window without one keeps its words as they are.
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
    lettered = [i for i, (w, _, _) in enumerate(words) if plain(w)]
    p = [plain(words[i][0]) for i in lettered]
    out = set()
    for f in range(len(p) - 2):
        if any(p[f:f + 3] == p[e:e + 3] for e in range(f)):
            out.update(lettered[f + k] for k in range(3))
    return out, lettered


def main():
    args = sys.argv[1:]
    folder, files = args[0], [a for a in args[1:] if not a.startswith("--") and "/" in a]
    threshold = float(args[args.index("--threshold") + 1]) if "--threshold" in args else None
    truth = {}
    for line in open(f"{folder}/truth.tsv"):
        cells = line.rstrip("\n").split("\t")
        if cells[0] != "file":
            truth[cells[0]] = (cells[1], cells[3] != "none")
    windows, letters, memos = collections.defaultdict(list), {}, set()
    for line in (l for f in files for l in open(f)):
        r = line.rstrip("\n").split("\t")
        memos.add(r[1])
        if r[0] == "W":
            windows[(r[1], int(r[5]))].append((r[6], float(r[7]), float(r[8])))
        elif r[5] != "-1":
            letters[(r[1], int(r[5]))] = r[6] if len(r) > 6 else ""
    kept = collections.defaultdict(list)
    for key in sorted(windows):
        words = windows[key]
        copied, lettered = copies(words)
        confidence = [c for _, c, _ in words]
        if copied:
            said = " ".join(re.sub(r"[^a-z' ]", "", " ".join(w for w, _, _ in words).lower()).split())
            read = " ".join(letters.get(key, "").split())
            errors = edits(said, read) / max(1, len(said))
            if "--windows" in args:
                scores = sorted(words[i][2] for i in copied if words[i][1] >= 0.35) or [0]
                family, sings = truth[key[0]]
                print(sings, family, f"{errors:.4f}", f"{scores[len(scores) // 2]:.2f}", key[0], said[:60], sep="\t")
                continue
            if errors > threshold:
                if "--copies" not in args:
                    continue
                for i in copied:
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
