#!/usr/bin/env bash
# scripts/fetch-resources on a hub model of two small files served from a folder: fetched and
# checked, quiet once there (but for the stem model this hub refuses), taken from the hub cache, and refused when a file's hash differs;
# the folders of models it no longer fetches go.
# $1: the source root. The npm tarballs come from its .deps/npm, so nothing is downloaded.
set -uo pipefail
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rev=0123456789abcdef0123456789abcdef01234567
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkdir -p "$work/tree/scripts" "$work/tree/.deps/npm" "$work/served/test/tiny/resolve/$rev"
cp "$src"/.deps/npm/*.tgz "$work/tree/.deps/npm/"
awk -v rev="$rev" '/^hub_models=\(/ {print; print "  \"test/tiny|" rev "|a.json b.bin\""; skip=1; next}
  skip && /^\)/ {skip=0} !skip' "$src/scripts/fetch-resources" >"$work/tree/scripts/fetch-resources"
chmod +x "$work/tree/scripts/fetch-resources"
printf '{"a": 1}\n' >"$work/served/test/tiny/resolve/$rev/a.json"
head -c 5000 /dev/zero >"$work/served/test/tiny/resolve/$rev/b.bin"
{
  grep -v ' resources/models/whisper-' "$src/scripts/resources.sha256"
  (cd "$work/served/test/tiny/resolve/$rev" && sha256sum a.json b.bin | sed 's#  #  resources/models/tiny/#')
} >"$work/tree/scripts/resources.sha256"
good_b=$(sha256sum "$work/served/test/tiny/resolve/$rev/b.bin" | cut -d' ' -f1)
kept="$work/tree/.deps/resources/models/tiny"

# Runs the script with the served folder as the hub; its output in $work/out, status in $rc.
run() {
  env -u HF_HUB_OFFLINE HF_ENDPOINT="file://$work/served" HF_HUB_CACHE="$work/cache" "$@" \
    "$work/tree/scripts/fetch-resources" >"$work/out" 2>&1
  rc=$?
}

run
[ $rc = 0 ] || fail "first fetch failed: $(cat "$work/out")"
# This hub has no stem model: setup says so in one line and goes on.
[ "$(grep -c 'stems are split by the stand-in$' "$work/out")" = 1 ] || fail "the stem model's refusal was not one line: $(cat "$work/out")"
cmp -s "$kept/b.bin" "$work/served/test/tiny/resolve/$rev/b.bin" || fail "b.bin not kept"
[ -f "$work/tree/.deps/resources/models/basic-pitch/model.json" ] || fail "the npm part was not kept"

run
[ $rc = 0 ] && [ -z "$(grep -v 'stems are split by the stand-in$' "$work/out")" ] || fail "a second run was not quiet: $(cat "$work/out")"

# Folders of models setup no longer fetches (left by an earlier setup) go with their stamps, a
# linked one as the link alone; the models it fetches stay.
models="$work/tree/.deps/resources/models"
mkdir -p "$models/gone" "$work/elsewhere"
printf 'weights' >"$models/gone/model.safetensors"
printf 'stamp' >"$work/tree/.deps/checked/gone"
printf 'theirs' >"$work/elsewhere/model.safetensors"
ln -s "$work/elsewhere" "$models/linked"
run
[ $rc = 0 ] && [ ! -e "$models/gone" ] && [ ! -e "$work/tree/.deps/checked/gone" ] && [ ! -L "$models/linked" ] \
  || fail "a model setup no longer fetches was kept: $(cat "$work/out")"
[ -f "$work/elsewhere/model.safetensors" ] || fail "the folder a linked model named was emptied"
[ -f "$kept/b.bin" ] && [ -f "$models/basic-pitch/model.json" ] || fail "a model setup fetches went with those it no longer fetches"
[ "$(grep -c '^setup: removed .deps/resources/models/\(gone\|linked\): the app no longer runs it$' "$work/out")" = 2 ] \
  || fail "the removed folders were not named: $(cat "$work/out")"

printf 'changed' >>"$kept/b.bin"
run
[ $rc = 0 ] && [ "$(sha256sum "$kept/b.bin" | cut -d' ' -f1)" = "$good_b" ] || fail "an altered kept file was not fetched again"

# The hub serves an altered file: refused, nothing kept.
rm -rf "$kept" "$work/tree/.deps/checked"
printf 'tampered' >>"$work/served/test/tiny/resolve/$rev/b.bin"
run
[ $rc = 1 ] || fail "an altered download was accepted"
grep -q 'test/tiny/b.bin does not match its recorded SHA-256' "$work/out" || fail "no clear refusal: $(cat "$work/out")"
[ ! -e "$kept/b.bin" ] && [ ! -e "$kept/b.bin.part" ] || fail "the altered download was left in place"

# The right file in the hub cache, linked to its blob as the hub's clients do: taken from there.
mkdir -p "$work/cache/models--test--tiny/snapshots/$rev" "$work/cache/models--test--tiny/blobs"
head -c 5000 /dev/zero >"$work/cache/models--test--tiny/blobs/$good_b"
ln -s "../../blobs/$good_b" "$work/cache/models--test--tiny/snapshots/$rev/b.bin"
cp "$work/served/test/tiny/resolve/$rev/a.json" "$work/cache/models--test--tiny/snapshots/$rev/"
run
[ $rc = 0 ] && [ "$(sha256sum "$kept/b.bin" | cut -d' ' -f1)" = "$good_b" ] || fail "the hub cache's file was not taken: $(cat "$work/out")"
[ -L "$kept/b.bin" ] && fail "a link into the hub cache was kept instead of the file"

# An altered file in the hub cache is not taken either; offline, nothing else is tried.
rm -rf "$kept" "$work/tree/.deps/checked"
printf 'tampered' >>"$work/cache/models--test--tiny/blobs/$good_b"
run HF_HUB_OFFLINE=1
[ $rc = 1 ] && [ ! -e "$kept/b.bin" ] && grep -q 'test/tiny/b.bin is not in the hub cache and HF_HUB_OFFLINE is set' "$work/out" \
  || fail "an altered cache file or an offline fetch was not refused: $(cat "$work/out")"

[ $failures = 0 ] && echo "fetch-resources: all cases hold"
exit $((failures > 0))
