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
# more: the first open ever or since the launch, then a later one. Each open is watched from the
# second click (bench/openframes.c) in two regions, the screen's header and its waveform strip:
# the first frame (the header region changing), the longest time between two frames until the
# screen stands whole (its header as it ends, its strip holding bars), the time to its first
# bars and to its finest (the strip's last change), and the strip's share of ink when whole. Its
# first bars are judged at each frame's own opacity through the fade (bench/openframes.c): the
# frame shows them when the strip reads as the page beneath mixed with the final bars, not with
# bare paper; "bars far from paper" is the same half read without the fade's opacity (a pixel
# counted only once it stands far from the paper, which through the fade is about 0.7 opaque).
# Prints, for each kind of open of the long memo and of the others, each figure's median and
# slowest in milliseconds, and the opens' longest gaps in the order they came: first on the
# machine as it is, then again beside a load of its own (four processes spinning, "load" cores,
# 4 unless told), as the app meets a machine at work.
# Goal: the first frame within 33 ms of the click and every later one within 33 ms of the one
# before until the screen is whole, a memo's first open ever too, quiet and beside the load; the
# strip's first bars in before the screen's 0.2 s fade is half done (first bars within 0.1 s of
# the first frame), never a whole screen with an empty strip.
# Usage: bench/memo_open_bench.sh [build folder] [rounds, 2 or more] [long memo's seconds] [load cores, 0: none]
# Needs Xvfb, openbox, xdotool, gcc, sox, ffmpeg and the X11 and XTest headers (Debian: xvfb
# openbox xdotool gcc sox ffmpeg libx11-dev libxtst-dev); the build folder's page_change_library
# and vellory-selftest.
set -eu
build=$(cd "${1:-build}" && pwd)
rounds=${2:-3}
seconds=${3:-449}
load=${4:-4}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/vellory-memo-open.XXXXXX)
library_seconds=$seconds
first_build_wait=300
. "$here/real_window_common.sh"
gcc -O2 -o "$work/openframes" "$here/openframes.c" -lX11 -lXtst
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
# On the memo screen: its title's stretch of the header, and the waveform's wave area.
header="185 160 700 55"
strip="195 250 1200 220"
: >"$work/times"
open_at() { # part, kind, row's y: a double click in the row's empty stretch between its date and length
    t=$("$work/openframes" 1300 $3 $header $strip 2000)
    echo "$1 $2 $t" >>"$work/times"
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
rounds_of_opens() {
    : >"$work/times"
    for n in $(seq "$rounds"); do
        rm -rf "$HOME"
        cp -a "$work/first-run-home" "$HOME"
        opens "$n" ever
        opens "$n" first
    done
}

# Fields of a line of times: part kind first whole gap bars finest ink frames fullink.
report() {
    for part in ever first later; do
        for kind in long short; do
            grep -q "^$part $kind " "$work/times" || continue
            what=$(case $part in ever) echo "first open ever";; first) echo "first open since the launch";; *) echo "later open";; esac)
            who=$([ $kind = long ] && echo "the long memo" || echo "a short memo")
            figure() { # field, name
                grep "^$part $kind " "$work/times" | cut -d' ' -f$1 | sort -n | awk -v name="$2" '
                    { t[NR] = $1 }
                    END { m = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2;
                          printf "%s median %.1f ms, slowest %.1f", name, m, t[NR] }'
            }
            inturn=$(grep "^$part $kind " "$work/times" | cut -d' ' -f5 | tr '\n' ' ')
            least=$(grep "^$part $kind " "$work/times" | cut -d' ' -f8 | sort -n | head -1)
            n=$(grep -c "^$part $kind " "$work/times")
            echo "$what, $who, over $n opens: $(figure 3 "first frame"); $(figure 5 "longest gap until whole"); $(figure 4 "whole"); $(figure 6 "first bars"); $(figure 10 "bars far from paper"); $(figure 7 "finest bars"); least ink when whole $least (gaps in turn: $inturn)"
        done
    done
}

echo "Quiet (the machine's load as it stood: $(cut -d' ' -f1-3 /proc/loadavg)):"
rounds_of_opens
report
[ "$load" -gt 0 ] || exit 0
spinners=
for i in $(seq "$load"); do
    sh -c 'while :; do :; done' &
    spinners="$spinners $!"
    pids="$pids $!"
done
sleep 2
echo "Beside a load of $load spinning processes (the machine's load then: $(cut -d' ' -f1-3 /proc/loadavg)):"
rounds_of_opens
for pid in $spinners; do kill "$pid" 2>/dev/null || true; done
report
