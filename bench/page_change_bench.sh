#!/bin/sh
# A change of page as the user sees it: the real app (its self-check build, which takes its
# Recordings folder from -devLibrary) on a virtual screen with a window manager, over the
# realistic generated library, sorted into songs through the first run by clicks. Then the
# top bar's tabs are clicked through XTest, round Home, Songs and All each way, and the page's
# pixels are read without pause from the click until a read differs from the one before in a
# tenth of them or more: the first frame of the page coming, not a control of the page left
# redrawn as it goes. Prints, for each
# page, the median of those times in milliseconds over its clicks, and each click's time.
# Goal: 50 ms or less for every page.
# Usage: bench/page_change_bench.sh [build folder] [rounds, 8 or more]
# Needs Xvfb, openbox, gcc and the X11 and XTest headers (Debian: xvfb openbox gcc libx11-dev
# libxtst-dev); the build folder's page_change_library and vellory-selftest.
set -eu
build=$(cd "${1:-build}" && pwd)
rounds=${2:-8}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/vellory-page-change.XXXXXX)
pids=
finish() {
    for pid in $pids; do kill "$pid" 2>/dev/null || true; done
    for pid in $pids; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap finish EXIT INT TERM

gcc -O2 -o "$work/clickpaint" "$here/clickpaint.c" -lX11 -lXtst
# Made once per build folder and kept, as the road tests keep theirs.
library=$("$build/bin/page_change_library" "$build/fixture-cache/page-change-library")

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
"$build/bin/vellory-selftest" -devLibrary "$library" >"$work/app.log" 2>&1 &
pids="$pids $!"
waitFor() { # a line of the log, for up to $2 seconds
    n=0
    until grep -q "$1" "$work/app.log"; do
        n=$((n + 1))
        [ "$n" -le $(($2 * 10)) ] || { echo "the app never logged \"$1\"; its log: $work/app.log" >&2; cat "$work/app.log" >&2; exit 1; }
        sleep 0.1
    done
}
waitFor "Scan ok" 30
sleep 2
click 904 571 # the greeting's "Sort them into songs"
sleep 2
click 800 522 # "Skip them", for the memo in Recently Deleted
waitFor "Library summary" 120
sleep 2
click 416 628 # "Show me"
waitFor "First run: in after" 20
sleep 3
click 894 599 # "Skip" on "So what just happened?"
sleep 2

# The tabs, and the page's top left: every page's heading and first cards are in it.
home="629 117"
songs="698 117"
all="963 117"
region="180 160 820 300"
: >"$work/times"
time_to() { # page name, then the tab's x and y
    t=$("$work/clickpaint" 0 $2 $3 $region 600 0.1 | cut -d' ' -f1)
    echo "$1 $t" >>"$work/times"
    sleep 0.4
}
click $songs
sleep 1
for _ in $(seq "$rounds"); do
    time_to Home $home
    time_to Songs $songs
    time_to All $all
    time_to Songs $songs
    time_to Home $home
    time_to All $all
done
for page in Home Songs All; do
    grep "^$page " "$work/times" | cut -d' ' -f2 | sort -n | awk -v page="$page" '
        { t[NR] = $1; all = all sep $1; sep = " " }
        END { m = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2;
              printf "%s: median %.1f ms over %d clicks (%s)\n", page, m, NR, all }'
done
