#!/bin/sh
# The memo screen opening as the user meets it: the real app (its self-check build, which takes
# its Recordings folder from -devLibrary) on a virtual screen with a window manager, over the
# realistic generated library with one memo of several minutes more (7:29 unless told), sorted
# into songs through the first run by clicks. All is sorted oldest first, which puts the long
# memo in its second row and takes of the songs under it. Then the app is ended and launched
# again, several times: after each launch has settled, All is clicked and each of five memos'
# rows is double clicked (the launches take them in turns from another one), the memo screen
# left with Escape, and the row double clicked once more. The first is that memo's first open
# since the launch, the second a later one. Each is timed as page_change_bench.sh times a
# click: from the second click until the memo screen's first frame changes a tenth or more of
# the page's top left. Prints, for first and later opens of the long memo and of the others,
# the median, least and most in milliseconds, and each open's.
# Goal: 33 ms or less for every open, a memo's first open too.
# Usage: bench/memo_open_bench.sh [build folder] [relaunches, 3 or more] [long memo's seconds]
# Needs Xvfb, openbox, xdotool, gcc, sox, ffmpeg and the X11 and XTest headers (Debian: xvfb
# openbox xdotool gcc sox ffmpeg libx11-dev libxtst-dev); the build folder's page_change_library
# and vellory-selftest.
set -eu
build=$(cd "${1:-build}" && pwd)
relaunches=${2:-4}
seconds=${3:-449}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/vellory-memo-open.XXXXXX)
pids=
finish() {
    for pid in $pids; do kill "$pid" 2>/dev/null || true; done
    for pid in $pids; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap finish EXIT INT TERM

gcc -O2 -o "$work/clickpaint" "$here/clickpaint.c" -lX11 -lXtst
# Made once per build folder and kept, as the road tests keep theirs.
library=$("$build/bin/page_change_library" "$build/fixture-cache/page-change-library" "$seconds")

export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config" \
    XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/run"
unset QT_QPA_PLATFORM QT_SCALE_FACTOR
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export DISPLAY=":$((400 + $$ % 500))"
Xvfb "$DISPLAY" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
pids="$pids $!"
sleep 1
openbox >/dev/null 2>&1 &
pids="$pids $!"
sleep 0.5

# Where things are on the 1600 × 1000 screen: the window opens 1280 × 820 at 160, 90.
click() { "$work/clickpaint" 0 "$1" "$2" 0 0 1 1 50 >/dev/null; }
app=
launch() { # the app, logging to app.log afresh
    "$build/bin/vellory-selftest" -devLibrary "$library" >"$work/app.log" 2>&1 &
    app=$!
    pids="$pids $app"
}
quit() { # as the session ends it, and it saves what it keeps
    kill -TERM "$app"
    wait "$app" 2>/dev/null || true
}
waitFor() { # a line of the log, for up to $2 seconds
    n=0
    until grep -q "$1" "$work/app.log"; do
        n=$((n + 1))
        [ "$n" -le $(($2 * 10)) ] || { echo "the app never logged \"$1\"; its log: $work/app.log" >&2; cat "$work/app.log" >&2; exit 1; }
        sleep 0.1
    done
}
launch
waitFor "Scan ok" 30
sleep 2
click 904 571 # the greeting's "Sort them into songs"
sleep 2
click 800 522 # "Skip them", for the memo in Recently Deleted
waitFor "Library summary" 300
sleep 2
click 416 628 # "Show me"
waitFor "First run: in after" 300
sleep 3
click 894 599 # "Skip" on "So what just happened?"
sleep 2
all="963 117"
click $all
sleep 1
click 1389 256 # All's sort direction: oldest first, kept from launch to launch
sleep 1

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
for n in $(seq "$relaunches"); do
    quit
    launch
    waitFor "Library summary" 60
    sleep 3
    click $all
    sleep 1.5
    for i in 1 2 3 4 5; do
        k=$(( (i + n - 2) % 5 + 1 ))
        y=$(echo $rows | cut -d' ' -f$k)
        kind=$(echo $names | cut -d' ' -f$k)
        open_at first $kind $y
        open_at later $kind $y
    done
done

for part in first later; do
    for kind in long short; do
        grep "^$part $kind " "$work/times" | cut -d' ' -f3 | sort -n | awk -v part="$part" -v kind="$kind" '
            { t[NR] = $1; all = all sep $1; sep = " " }
            END { if (NR == 0) exit;
                  m = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2;
                  printf "%s open, %s memo: median %.1f ms, least %.1f, most %.1f over %d opens (%s)\n",
                         part, kind == "long" ? "the long" : "a short", m, t[1], t[NR], NR, all }'
    done
done
