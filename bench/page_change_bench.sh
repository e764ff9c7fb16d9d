#!/bin/sh
# A change of page as the user sees it: the real app (its self-check build, which takes its
# Recordings folder from -devLibrary) on a virtual screen with a window manager, over the
# realistic generated library, sorted into songs through the first run by clicks. Then the
# top bar's tabs are clicked through XTest, round Home, Songs and All each way, and the page's
# pixels are read without pause from the click until a read differs from the one before in a
# tenth of them or more: the first frame of the page coming, not a control of the page left
# redrawn as it goes. Then the app is ended and launched again over the same library, several
# times: after each launch has settled, the first click on Songs and on All (each launch takes
# them in another order) is that page's first visit. Last, as many times, the app is launched
# again after the listening results have been thrown away, so the launch hears every memo
# again, and the pages are clicked while it does: their first visits, then changes round Home,
# Songs and All until the heavy listen is over (a click counts only when it was still on
# after it). Prints, for each
# part and page, the median, least and most of those times in milliseconds, and each click's.
# Goal: 50 ms or less for every click.
# Usage: bench/page_change_bench.sh [build folder] [rounds, 8 or more] [relaunches, 3 or more]
# Needs Xvfb, openbox, gcc and the X11 and XTest headers (Debian: xvfb openbox gcc libx11-dev
# libxtst-dev); the build folder's page_change_library and vellory-selftest.
set -eu
build=$(cd "${1:-build}" && pwd)
rounds=${2:-8}
relaunches=${3:-3}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/vellory-page-change.XXXXXX)
library_seconds=
first_build_wait=120
. "$here/real_window_common.sh"

# The tabs, and the page's top left: every page's heading and first cards are in it.
home="629 117"
songs="698 117"
all="963 117"
region="180 160 820 300"
: >"$work/times"
time_to() { # part, page name, then the tab's x and y
    t=$("$work/clickpaint" 0 $3 $4 $region 600 0.1 | cut -d' ' -f1)
    echo "$1 $2 $t" >>"$work/times"
    sleep 0.4
}
click $songs
sleep 1
for _ in $(seq "$rounds"); do
    time_to walk Home $home
    time_to walk Songs $songs
    time_to walk All $all
    time_to walk Songs $songs
    time_to walk Home $home
    time_to walk All $all
done

# First visits: every launch opens on Home, its Songs and All pages not yet shown.
for n in $(seq "$relaunches"); do
    quit
    launch
    waitFor "Library summary" 60
    sleep 3
    if [ $((n % 2)) -eq 1 ]; then
        time_to first Songs $songs
        time_to first All $all
    else
        time_to first All $all
        time_to first Songs $songs
    fi
done

# While the launch hears the library again: its listening results gone, the sort kept.
data="$XDG_DATA_HOME/Vellory-selftest"
for n in $(seq "$relaunches"); do
    quit
    rm -rf "$data/stems"
    for kept in labels analysis stems lyrics melody chords besttakes features junk styles; do
        rm -f "$data/$kept.json"
    done
    launch
    waitFor "Labels loaded: 0 to listen to: [1-9]" 60
    waitFor "Keys and tempos finished" 30
    sleep 1
    hearing() { ! grep -q "Heavy listen finished" "$work/app.log"; }
    during() { # a click counts only when the heavy listen was still on after it
        t=$("$work/clickpaint" 0 $3 $4 $region 600 0.1 | cut -d' ' -f1)
        hearing && echo "$1 $2 $t" >>"$work/times"
        sleep 0.4
    }
    if [ "$n" -eq 1 ]; then
        during hearing-first Songs $songs
        during hearing-first All $all
    else
        during hearing-first All $all
        during hearing-first Songs $songs
    fi
    while hearing; do
        during hearing Home $home
        during hearing Songs $songs
        during hearing All $all
    done
    waitFor "Library summary" 120
done

for part in walk first hearing-first hearing; do
    for page in Home Songs All; do
        grep "^$part $page " "$work/times" | cut -d' ' -f3 | sort -n | awk -v part="$part" -v page="$page" '
            { t[NR] = $1; all = all sep $1; sep = " " }
            END { if (NR == 0) exit;
                  m = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2;
                  printf "%s %s: median %.1f ms, least %.1f, most %.1f over %d clicks (%s)\n",
                         part, page, m, t[1], t[NR], NR, all }'
    done
done
