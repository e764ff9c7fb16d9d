#!/bin/sh
# The memo screen at rest, as the user leaves it: the real app (its self-check build, which
# takes its Recordings folder from -devLibrary) on a virtual screen with a window manager, over
# the realistic generated library with one memo of several minutes more (7:29 unless told),
# sorted into songs through the first run by clicks. Each round launches the app again, opens
# the long memo's screen from All by a double click and reads the share of a core the app
# takes over 10 s (its user and system time from /proc) in turn: the screen over its memo never
# played; the same memo played 3 s with Space and paused with Space; then, the screen left with
# Escape, the page beneath (All), the memo paused and let go. Prints, for each, the median and
# the largest share over the rounds.
# Goal: the memo screen at rest costs what the page beneath does, its memo never played or paused.
# Usage: bench/memo_rest_bench.sh [build folder] [rounds] [long memo's seconds]
# Needs what memo_open_bench.sh needs.
set -eu
build=$(cd "${1:-build}" && pwd)
rounds=${2:-3}
seconds=${3:-449}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/vellory-memo-rest.XXXXXX)
library_seconds=$seconds
first_build_wait=300
. "$here/real_window_common.sh"
all="963 117"
click $all
sleep 1
click 1389 256 # All's sort direction: oldest first, which puts the long memo in its second row
sleep 1
quit

: >"$work/shares"
share() { # what, over 10 s
    a=$(awk '{print $14 + $15}' "/proc/$app/stat")
    sleep 10
    b=$(awk '{print $14 + $15}' "/proc/$app/stat")
    echo "$1 $(echo "$a $b $(getconf CLK_TCK)" | awk '{printf "%.4f", ($2 - $1) / $3 / 10}')" >>"$work/shares"
}
for n in $(seq "$rounds"); do
    launch
    waitFor "Library summary" 60
    sleep 3
    click $all
    sleep 1.5
    "$work/clickpaint" 0 1300 433 0 0 1 1 50 2 >/dev/null # the long memo's row, double clicked
    sleep 3
    share never
    xdotool key space
    sleep 3
    xdotool key space
    sleep 1
    share paused
    xdotool key Escape
    sleep 2
    share beneath
    quit
done

for what in never paused beneath; do
    grep "^$what " "$work/shares" | cut -d' ' -f2 | sort -n | awk -v what="$what" '
        { t[NR] = $1 }
        END { m = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2;
              name = what == "never" ? "the memo screen, its memo never played" : what == "paused" ? "the memo screen, its memo played and paused" : "the page beneath, the screen left with its memo paused";
              printf "%s: median %.4f of a core, most %.4f over %d rounds of 10 s\n", name, m, t[NR], NR }'
done
