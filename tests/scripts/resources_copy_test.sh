#!/usr/bin/env bash
# The build's copy of the resources (cmake/copy_resources.cmake) on folders made here: it holds
# what setup's folder and the source tree's hold, their newest bytes, and nothing else.
# $1: the source root, $2: cmake.
set -uo pipefail
src=$1
cmake=${2:-cmake}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

setup=$work/deps/resources tree=$work/resources to=$work/build/resources
mkdir -p "$setup/models/whisper-tiny" "$setup/fonts" "$tree" "$to/models/wav2vec2-base-960h/sub" "$to/models/whisper-tiny" "$to/fonts"
echo tiny >"$setup/models/whisper-tiny/model.bin"
echo font >"$setup/fonts/a.otf"
echo guide >"$tree/guide.json"
echo "setup's" >"$setup/both.txt"
echo "the tree's" >"$tree/both.txt"
# What an earlier setup and build left.
echo old >"$to/models/wav2vec2-base-960h/model.bin"
echo old >"$to/models/wav2vec2-base-960h/sub/vocab.json"
echo "old bytes" >"$to/models/whisper-tiny/model.bin"
echo gone >"$to/fonts/gone.otf"
echo gone >"$to/old-guide.png"

if ! "$cmake" -DSETUP="$setup" -DTREE="$tree" -DTO="$to" -P "$src/cmake/copy_resources.cmake" >"$work/out" 2>&1; then
  fail "the copy failed: $(cat "$work/out")"
fi

# path | what it holds afterwards ("-" for nothing there)
while IFS='|' read -r what path holds; do
  if [ "$holds" = "-" ]; then
    [ -e "$to/$path" ] && fail "$what: $path is still there"
  else
    [ "$(cat "$to/$path" 2>/dev/null)" = "$holds" ] || fail "$what: $path holds '$(cat "$to/$path" 2>/dev/null)'"
  fi
done <<'CASES'
a model setup no longer keeps (the report's case)|models/wav2vec2-base-960h|-
a file setup keeps, its new bytes|models/whisper-tiny/model.bin|tiny
a font setup keeps|fonts/a.otf|font
a font setup no longer keeps|fonts/gone.otf|-
a file of the source tree|guide.json|guide
a file the source tree no longer holds|old-guide.png|-
a name both hold|both.txt|the tree's
CASES

# Setup not run yet: the source tree's files still come in.
rm -rf "$work/deps" "$to"
"$cmake" -DSETUP="$setup" -DTREE="$tree" -DTO="$to" -P "$src/cmake/copy_resources.cmake" >"$work/out" 2>&1 ||
  fail "without setup's folder the copy failed: $(cat "$work/out")"
[ "$(cat "$to/guide.json" 2>/dev/null)" = guide ] || fail "without setup's folder the tree's files are missing"

[ "$failures" -eq 0 ] && echo "all held"
exit $((failures > 0))
