# Sourced by the benches that click the real window (page_change_bench.sh, memo_open_bench.sh),
# with build, here and work set, and library_seconds (the long memo's, or empty) and
# first_build_wait (seconds): the screen with its window manager, the helpers click, launch,
# quit and waitFor, and the app launched over the generated library and sorted into songs
# through the first run by clicks, the recap skipped.
pids=
finish() {
    for pid in $pids; do kill "$pid" 2>/dev/null || true; done
    for pid in $pids; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap finish EXIT INT TERM

gcc -O2 -o "$work/clickpaint" "$here/clickpaint.c" -lX11 -lXtst
# Made once per build folder and kept, as the road tests keep theirs.
library=$("$build/bin/page_change_library" "$build/fixture-cache/page-change-library" $library_seconds)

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
launch() { # the app, logging to app.log afresh; its deep pass goes on however busy the machine is
    "$build/bin/vellory-selftest" -devLibrary "$library" -deepPassNeverWaits YES >"$work/app.log" 2>&1 &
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
waitFor "Library summary" "$first_build_wait"
sleep 2
click 416 628 # "Show me"
waitFor "First run: in after" "$first_build_wait"
sleep 3
click 894 599 # "Skip" on "So what just happened?"
sleep 2
