#!/usr/bin/env bash
# The app installed as a desktop app: cmake --install into a prefix made here puts the app alone
# with its resources, desktop entry, icon (every size drawn for itself) and metainfo (the two
# validators pass them); the installed copy, moved elsewhere, starts offscreen with fresh home
# folders and reads its fonts, guide and speech model from where it is installed, not from the
# build (a model taken out of the installed copy is reported missing although the build holds
# it); uninstalling removes exactly what was installed and leaves the user's data folder.
# $1: the source root, $2: the build folder, $3: cmake.
set -uo pipefail
src=$1
build=$2
cmake=${3:-cmake}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
id=local.vellory.Vellory
sizes="16 24 32 48 64 128 256" # the icon's, each drawn for itself

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! "$cmake" --install "$build" --prefix "$work/installed" >"$work/install.out" 2>&1; then
  echo "FAIL: the install failed: $(tail -5 "$work/install.out")"
  exit 1
fi
prefix=$work/installed

# What the prefix holds: the app alone, its entry, icon and metainfo, and the build's resources.
for file in bin/vellory share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
  share/icons/hicolor/scalable/apps/$id.svg share/vellory/guide.json share/vellory/install_manifest.txt; do
  [ -f "$prefix/$file" ] || fail "$file was not installed"
done
[ "$(ls "$prefix/bin")" = vellory ] || fail "bin holds more than the app: $(ls "$prefix/bin" | tr '\n' ' ')"
(cd "$build/resources" && find . -type f | sort) >"$work/resources"
(cd "$prefix/share/vellory" && find . -type f ! -name install_manifest.txt | sort) >"$work/shipped"
diff -u "$work/resources" "$work/shipped" >"$work/diff" || fail "share/vellory differs from the build's resources: $(head -20 "$work/diff")"
# The icon theme gets every size, each the rendering of its own drawing at that size (a PNG's
# size stands at bytes 16 to 23 of its header); the largest drawing is the scalable one.
for size in $sizes; do
  png=$prefix/share/icons/hicolor/${size}x$size/apps/$id.png
  if [ ! -f "$png" ]; then
    fail "share/icons/hicolor/${size}x$size/apps/$id.png was not installed"
    continue
  fi
  [ "$(od -An -tx1 -j16 -N8 "$png" | tr -d ' \n')" = "$(printf '%08x%08x' "$size" "$size")" ] ||
    fail "the ${size}x$size icon is not $size by $size pixels"
  perl "$src/scripts/render-icon" --check "$src/desktop/icon/${size}x$size.svg" "$png" ||
    fail "the ${size}x$size icon is not its drawing's rendering"
done
cmp -s "$src/desktop/icon/256x256.svg" "$prefix/share/icons/hicolor/scalable/apps/$id.svg" ||
  fail "the scalable icon is not the largest drawing"
installed=$(cd "$prefix/share/icons/hicolor" && find . -type f | sort | tr '\n' ' ')
wanted=$( (for size in $sizes; do echo "./${size}x$size/apps/$id.png"; done; echo "./scalable/apps/$id.svg") | sort | tr '\n' ' ')
[ "$installed" = "$wanted" ] || fail "the icon theme holds $installed"
# The check tells a drawing from its rendering with one pixel changed.
sed 's#</svg>#<rect x="0" y="0" width="1" height="1" fill="\#F5EEDD"/></svg>#' "$src/desktop/icon/16x16.svg" >"$work/dotted.svg"
if perl "$src/scripts/render-icon" --check "$work/dotted.svg" "$src/desktop/icon/16x16.png" 2>/dev/null; then
  fail "render-icon takes the 16 pixel icon for its drawing with a dot added in a corner"
fi

# The entry and the metainfo pass their validators; the entry starts the installed binary.
entry=$prefix/share/applications/$id.desktop
desktop-file-validate "$entry" >"$work/validate" 2>&1 || fail "desktop-file-validate: $(cat "$work/validate")"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >"$work/appstream" 2>&1 ||
  fail "appstreamcli validate: $(cat "$work/appstream")"
grep -qxF "Exec=$prefix/bin/vellory" "$entry" || fail "the entry does not start $prefix/bin/vellory: $(grep ^Exec "$entry")"
for line in Name=Vellory Icon=$id "Categories=AudioVideo;Audio;Music;" StartupNotify=true StartupWMClass=Vellory; do
  grep -qxF "$line" "$entry" || fail "the entry lacks $line"
done

# Starts the copy at $1 offscreen with fresh home folders and no hub settings; its log in $2.
launch() {
  local home=$work/home-$RANDOM
  mkdir -p "$home"
  env -i PATH=/usr/bin:/bin HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
    XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home" QT_QPA_PLATFORM=offscreen \
    timeout 60 "$1/bin/vellory" -firstPaintQuits YES >"$2" 2>&1 || fail "the app at $1 did not start: $(tail -5 "$2")"
}
expect() { # log, line wanted (a fixed string), what it shows
  grep -qF -- "$2" "$1" || fail "$3: no line \"$2\" in: $(grep -F '[access]' "$1" | head -8)"
}

# Moved away from where it was installed, the copy finds its resources beside its bin/.
moved=$work/moved
mv "$prefix" "$moved"
launch "$moved" "$work/log"
expect "$work/log" "first paint" "it opened"
expect "$work/log" "Resources read from $moved/share/vellory" "it reads its installed resources"
expect "$work/log" "Fonts registered: 5 of 5" "its fonts are registered"
grep -qE "Guide: [1-9][0-9]* sections" "$work/log" || fail "its guide has no sections: $(grep Guide "$work/log")"
tiny=models/whisper-tiny
if [ -f "$build/resources/$tiny/model.safetensors" ]; then
  expect "$work/log" "Speech model openai/whisper-tiny found in resources ($moved/share/vellory/$tiny)" "its speech model is found"
  # Taken out of the installed copy, the model is missing, although the build still holds it.
  rm -rf "${moved:?}/share/vellory/$tiny"
  launch "$moved" "$work/log-missing"
  expect "$work/log-missing" "Speech model openai/whisper-tiny: no on-device English speech model on this computer" \
    "a missing model is reported"
else
  echo "setup fetched no openai/whisper-tiny: only its missing line is checked"
  expect "$work/log" "Speech model openai/whisper-tiny: no on-device English speech model on this computer" \
    "a missing model is reported"
fi
mv "$moved" "$prefix"

# Uninstalling removes what was installed and leaves the user's data and other files, and what
# a folder turned into a link leads to.
mkdir -p "$prefix/share/Vellory" "$prefix/share/applications"
echo state >"$prefix/share/Vellory/songs.json"
echo other >"$prefix/share/applications/other.desktop"
mv "$prefix/share/vellory/fonts" "$work/own-fonts"
ln -s "$work/own-fonts" "$prefix/share/vellory/fonts"
fonts=$(cd "$work/own-fonts" && find . -type f | wc -l)
# A list that names files outside the prefix (one a sibling whose name begins as the prefix's,
# one reached by climbing out of it) leaves each where it is.
outside=("$work/outside/keep.txt" "$prefix-other/twin.txt" "$prefix/../beside.txt")
for file in "${outside[@]}"; do
  mkdir -p "$(dirname "$file")"
  echo keep >"$file"
  echo "$file" >>"$prefix/share/vellory/install_manifest.txt"
done
if ! "$cmake" -DPREFIX="$prefix" -P "$src/cmake/uninstall.cmake" >"$work/uninstall.out" 2>&1; then
  fail "the uninstall failed: $(cat "$work/uninstall.out")"
fi
left=$(cd "$prefix" && find . ! -type d | sort | tr '\n' ' ')
[ "$left" = "./share/Vellory/songs.json ./share/applications/other.desktop ./share/vellory/fonts " ] ||
  fail "after uninstalling, the prefix holds: $left"
[ "$(cd "$work/own-fonts" && find . -type f | wc -l)" -eq "$fonts" ] && [ "$fonts" -gt 0 ] ||
  fail "uninstalling went through the link into $work/own-fonts"
for file in "${outside[@]}"; do
  [ -f "$file" ] || fail "uninstalling removed $file, which the list named outside the prefix"
done

[ "$failures" -eq 0 ] && echo "install test: all cases hold"
exit $((failures > 0))
