#!/bin/sh
# The memo screen opening as the user meets it: the real app (its self-check build, which takes
# its Recordings folder from -devLibrary) on a virtual screen with a window manager, over the
# realistic generated library with one memo of several minutes more (7:29 unless told), sorted
# into songs through the first run by clicks. All is sorted oldest first, which puts the long
# memo in its second row and takes of the songs under it. The home is then kept as the first
# run left it, without any memo's waveform peaks: each round launches the app over a fresh copy
# of it, where every memo's screen opens for the first time ever (its peaks built then), and
# once more over the home that launch left, where the peaks are on disk. After each launch has
# settled, All is clicked and each of five memos' rows is double clicked (the rounds take them
# in turns from another one), the memo screen left with Escape, and the row double clicked once
# more: the first open ever or since the launch, then a later one. Each is timed as
# page_change_bench.sh times a click: from the second click until the memo screen's first frame
# changes a tenth or more of the page's top left. Prints, for each kind of open of the long
# memo and of the others, the median, the slowest and the first in milliseconds, and each
# open's in the order they came.
# Goal: 33 ms or less for every open, a memo's first open ever too.
# Usage: bench/memo_open_bench.sh [build folder] [rounds, 2 or more] [long memo's seconds]
# Needs Xvfb, openbox, xdotool, gcc, sox, ffmpeg and the X11 and XTest headers (Debian: xvfb
# openbox xdotool gcc sox ffmpeg libx11-dev libxtst-dev); the build folder's page_change_library
# and vellory-selftest.
set -eu
build=$(cd "${1:-build}" && pwd)
rounds=${2:-3}
seconds=${3:-449}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/vellory-memo-open.XXXXXX)
library_seconds=$seconds
first_build_wait=300
. "$here/real_window_common.sh"
all="963 117"
click $all
sleep 1
click 1389 256 # All's sort direction: oldest first, kept from launch to launch
sleep 1
quit
# The home as the first run leaves it, no memo's peaks built (a listen may have built some).
find "$HOME" -type d -name peaks -prune -exec rm -rf {} +
cp -a "$HOME" "$work/first-run-home"

# The rows on All, oldest first: "Broken take" (damaged), then these, 67 pixels apart.
rows="433 500 567 634 767" # Long evening jam, Harbour Lights, Harbour Lights 2, Night riff, Paper Moon
names="long short short short short"
region="180 160 820 300"
: >"$work/times"
open_at() { # part, kind, row's y: a double click in the row's empty stretch between its date and length
    t=$("$work/clickpaint" 0 1300 $3 $region 600 0.1 2 | cut -d' ' -f1)
    echo "$1 $2 $t" >>"$work/times"
    sleep 0.6
    xdotool key Escape
    sleep 0.8
}
opens() { # round, kind of the first opens: all five memos, each opened twice
    launch
    waitFor "Library summary" 60
    sleep 3
    click $all
    sleep 1.5
    for i in 1 2 3 4 5; do
        k=$(( (i + $1 - 2) % 5 + 1 ))
        y=$(echo $rows | cut -d' ' -f$k)
        kind=$(echo $names | cut -d' ' -f$k)
        open_at "$2" $kind $y
        open_at later $kind $y
    done
    quit
}
for n in $(seq "$rounds"); do
    rm -rf "$HOME"
    cp -a "$work/first-run-home" "$HOME"
    opens "$n" ever
    opens "$n" first
done

for part in ever first later; do
    for kind in long short; do
        inturn=$(grep "^$part $kind " "$work/times" | cut -d' ' -f3 | tr '\n' ' ')
        [ -n "$inturn" ] || continue
        echo $inturn | tr ' ' '\n' | sort -n | awk -v part="$part" -v kind="$kind" -v inturn="$inturn" '
            { t[NR] = $1 }
            END { m = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2;
                  split(inturn, first, " ");
                  what = part == "ever" ? "first open ever" : part == "first" ? "first open since the launch" : "later open";
                  printf "%s, %s memo: median %.1f ms, slowest %.1f, first %.1f over %d opens (in turn: %s)\n",
                         what, kind == "long" ? "the long" : "a short", m, t[NR], first[1], NR, inturn }'
    done
done
