#!/usr/bin/env python3
"""Where the words stage's check against the sound should keep words: a table by family for each
threshold over the sound scores words_sound wrote (tests/judge/words_kept.md).

    python3 tests/judge/words_sound_threshold.py SET_FOLDER SCORES.tsv... [--] [WORD/WINDOW ...]

For each threshold (and for no check at all, "-"): per family, the takes that sing no words given
any word, those with a kept phrase read twice or more (three words or more, again in the same
memo), and the word error rate of the takes sung or spoken with words, with the takes that had
words without the check and have none with it. A word is kept where its confidence reaches 0.35
and its score the word threshold; a window keeps none where the median score of those words is
below the window threshold, or fewer than two are left.
"""
import collections
import re
import sys


def plain(text):
    return [w for w in re.sub(r"[^a-z0-9' ]", " ", text.lower()).split() if w.strip("'")]


def errors(truth, heard):
    """The edits between two sequences: of words, or the letters of a string."""
    d = list(range(len(heard) + 1))
    for i, t in enumerate(truth, 1):
        prev, d[0] = d[0], i
        for j, h in enumerate(heard, 1):
            cur = min(d[j] + 1, d[j - 1] + 1, prev + (t != h))
            prev, d[j] = d[j], cur
    return d[len(heard)]


def read_twice(words, run=3):
    seen = collections.Counter(tuple(words[i:i + run]) for i in range(len(words) - run + 1))
    return any(n >= 2 for n in seen.values())


def main():
    folder = sys.argv[1]
    files = [a for a in sys.argv[2:] if "/" in a and not a[0] in "-0123456789"]
    thresholds = [None] + [tuple(float(v) for v in a.split("/")) for a in sys.argv[2:] if a not in files and a != "--"]
    truth = {}
    for line in open(f"{folder}/truth.tsv"):
        cells = line.rstrip("\n").split("\t")
        if cells[0] == "file":
            continue
        truth[cells[0]] = (cells[1], cells[3] != "none", cells[4])
    windows = collections.defaultdict(lambda: collections.defaultdict(list))
    heard = set()
    for line in (l for f in files for l in open(f)):
        cells = line.rstrip("\n").split("\t")
        heard.add(cells[1])
        if cells[0] == "W":
            windows[cells[1]][int(cells[5])].append((cells[6], float(cells[7]), float(cells[8])))

    def kept(memo, threshold):
        out = []
        for _, words in sorted(windows[memo].items()):
            scores = sorted(s for w, c, s in words if c >= 0.35)
            if threshold is not None and scores and scores[len(scores) // 2] < threshold[1]:
                continue
            held = [w for w, c, s in words if c >= 0.35 and (threshold is None or s >= threshold[0])]
            if len(held) >= 2:
                out += held
        return [p for w in out for p in plain(w)]

    families = sorted({truth[m][0] for m in heard})
    for threshold in thresholds:
        print(f"\n## threshold {'-' if threshold is None else threshold}\n")
        print("| family | takes | no-words takes given words | of them a phrase read twice | WER | takes with words left with none |")
        print("|---|---|---|---|---|---|")
        for family in families:
            memos = [m for m in heard if truth[m][0] == family]
            given = twice = said = wrong = emptied = 0
            for m in memos:
                words = kept(m, threshold)
                if truth[m][1]:
                    t = plain(truth[m][2])
                    said += len(t)
                    wrong += errors(t, words)
                    emptied += int(not words and bool(kept(m, None)))
                else:
                    given += int(bool(words))
                    twice += int(read_twice(words))
            wer = f"{wrong / said:.3f}" if said else "-"
            sings = any(truth[m][1] for m in memos)
            print(f"| {family} | {len(memos)} | {'-' if sings else given} | {'-' if sings else twice} | {wer} | {emptied if sings else '-'} |")


if __name__ == "__main__":
    main()
