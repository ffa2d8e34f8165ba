#!/usr/bin/env bash
# The Windows programs under Wine with every path in a folder of spaces and non-Latin letters: the
# module plays the scenario there as the native build does (the same call log and timeline), the
# soak loads it from there, and a message names such a path as it was given.
# Usage: unicode_folder.sh WORK_DIR SCENARIO SIM WINE_RUN HOST WINE_SOAK MODULE
set -u
work=$1 scenario=$2 sim=$3 wine_run=$4 host=$5 soak=$6 module=$7
folder="$work/my mods/Café/моды 日本"
rm -rf "$work"
mkdir -p "$folder"
cp "$scenario" "$folder/drive é.scn"
cp "$module" "$folder/Módulo 模块.asi"
failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}
wine() { timeout 120 "$wine_run" "$@"; }

"$sim" --log "$folder/native.log" "$folder/drive é.scn" >"$folder/native.txt" ||
    fail "the native build did not play $folder/drive é.scn"
wine "$host" --module "$folder/Módulo 模块.asi" --log "$folder/wine.log" --svg "$folder/wine.svg" \
    "$folder/drive é.scn" >"$folder/wine.txt" 2>"$work/err" ||
    fail "the module under Wine did not play $folder/drive é.scn: [$(cat "$work/err")]"
cmp -s "$folder/native.log" "$folder/wine.log" || fail "the call logs differ"
cmp -s "$folder/native.txt" "$folder/wine.txt" || fail "the printed timelines differ"
grep -q '^drive é\.scn at ' "$folder/wine.txt" || fail "the timeline does not name drive é.scn"
[ -s "$folder/wine.svg" ] || fail "no picture written"

# Each message names the path as given, in UTF-8.
expect() {
    local expected=$1
    shift
    wine "$@" >/dev/null 2>"$work/err"
    local status=$?
    if [ "$status" != 2 ] || [ "$(cat "$work/err")" != "$expected" ]; then
        fail "exit $status, stderr [$(cat "$work/err")], expected 2 and [$expected]"
    fi
}
expect "vcc_sim_host: --svg $folder/absent/x.svg: there is no folder $folder/absent to write it in" \
    "$host" --module "$folder/Módulo 模块.asi" --svg "$folder/absent/x.svg" "$folder/drive é.scn"
expect "vcc_sim_host: $folder/ausente é.scn: cannot open the scenario" \
    "$host" --module "$folder/Módulo 模块.asi" "$folder/ausente é.scn"

wine "$soak" "$folder/Módulo 模块.asi" reload 1 >"$work/soak.txt" 2>&1
status=$?
if [ "$status" != 0 ] || ! grep -q 'result: fresh state each load' "$work/soak.txt"; then
    fail "the soak did not load the module from $folder: exit $status, [$(cat "$work/soak.txt")]"
fi

[ "$failed" = 0 ] && echo "Wine: the module played, loaded and was named from $folder"
exit "$failed"
