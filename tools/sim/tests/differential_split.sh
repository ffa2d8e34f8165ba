#!/usr/bin/env bash
# The differential run split over two machines, both halves here: a drive set written with the
# native build's logs, then played through the module under Wine and as CI's Windows side plays it
# (the host run directly, here a wrapper that starts it under Wine); sets of one and two drives
# counted in full. A set with a native log changed, or cut short, must fail with the first frame
# that differs, or say what is missing; one with a drive the module's side cannot read, name it.
# Usage: differential_split.sh GEN VCC_SIM WINE_RUN HOST_EXE MODULE OUT_DIR
set -u
gen=$1 sim=$2 wine_run=$3 host=$4 module=$5 out=$6
here=$(dirname "$0")
generate=$here/differential_generate.sh compare=$here/differential_compare.sh
rm -rf "$out"
mkdir -p "$out"
failed=0
bad() { echo "FAIL: $*" >&2; failed=1; }
# On Windows the host runs as it is; this stands in for that with Wine inside.
windows_host=$out/windows_host
printf '#!/bin/sh\nexec "%s" "%s" "$@"\n' "$wine_run" "$host" >"$windows_host"
chmod +x "$windows_host"

# RUN EXPECTED_STATUS ERR_PATTERN COMMAND...: the status, and a line of stderr matching the pattern.
run() {
    local status=$1 pattern=$2 got
    shift 2
    "$@" >"$out/run.out" 2>"$out/run.err"
    got=$?
    [ "$got" = "$status" ] || bad "exit $got, expected $status: $* ($(head -3 "$out/run.err"))"
    [ -z "$pattern" ] || grep -qE -- "$pattern" "$out/run.err" \
        || bad "stderr of $* lacks /$pattern/: [$(head -3 "$out/run.err")]"
}

set=$out/set
run 0 "" "$generate" "$gen" "$sim" "$set" 30 500
[ "$(cat "$set/seeds" 2>/dev/null)" = "500 30" ] || bad "the set's seeds file is [$(cat "$set/seeds")], expected [500 30]"
grep -q '^differential: 30 drives (seeds 500 to 529)' "$out/run.out" || bad "generating said [$(cat "$out/run.out")]"
run 0 "" "$compare" --wine "$wine_run" "$host" "$module" "$set" "$out/wine"
grep -q '^differential: 30 scenarios (seeds 500 to 529), [0-9]* frames and [0-9]* calls compared, 0 differences' \
    "$out/run.out" || bad "comparing under Wine said [$(cat "$out/run.out")]"
run 0 "" "$compare" "$windows_host" "$module" "$set" "$out/windows"
grep -q ', 0 differences' "$out/run.out" || bad "comparing as on Windows said [$(cat "$out/run.out")]"

# A chunk of one drive counts its frames and calls too: one drive alone, and two on a lane each
# (where there are two processors or more), then the one drive compared.
for n in 1 2; do
    small=$out/small$n
    run 0 "" "$generate" "$gen" "$sim" "$small" "$n" 7
    frames=$(cat "$small"/*/native/*.log | grep -c '^frame ')
    calls=$(cat "$small"/*/native/*.log | grep -c '^  ')
    drives="1 drive (seed 7)"
    [ "$n" = 2 ] && drives="2 drives (seeds 7 to 8)"
    said="differential: $drives and the native build's call logs in $small, $frames frames and $calls calls, "
    grep -qF -- "$said" "$out/run.out" || bad "generating $n said [$(cat "$out/run.out")], expected [$said...]"
done
run 0 "" "$compare" --wine "$wine_run" "$host" "$module" "$out/small1" "$out/small1.wine"
said="differential: 1 scenario (seed 7), $(cat "$out/small1"/*/native/*.log | grep -c '^frame ') frames and"
grep -qF -- "$said" "$out/run.out" || bad "comparing 1 drive said [$(cat "$out/run.out")], expected [$said...]"

# One line of one native log changed: reported at its frame, with both logs and the drive kept.
changed=$out/changed
cp -r "$set" "$changed"
chunk=$(find "$changed" -mindepth 1 -maxdepth 1 -type d | sort | head -1)
log=$(find "$chunk/native" -name '*.log' | sort | sed -n 2p)
seed=$(basename "$log" .log)
line=$(grep -n '^frame 40 ' "$log" | cut -d: -f1)
sed -i "$((line + 1))s/\$/ changed/" "$log"
run 1 "^first frame that differs: 40; native build, then the module on Windows:$" \
    "$compare" "$windows_host" "$module" "$changed" "$out/found"
grep -q "^differential: FAILED: the call logs of seed $seed differ" "$out/run.err" \
    || bad "the report names another seed than $seed: [$(head -1 "$out/run.err")]"
for file in "$seed.scn" "$seed.native.log" "$seed.windows.log"; do
    [ -f "$out/found/$file" ] || bad "the report kept no $file"
done
grep -q "^  Windows: " "$out/run.err" || bad "the report does not show the module's line"

# A drive the module's side cannot read: the host's message names it, and the report keeps it.
broken=$out/broken
cp -r "$set" "$broken"
scn=$(find "$broken" -path '*/in/*.scn' | sort | sed -n 3p)
seed=$(basename "$scn" .scn)
echo "jump 5" >>"$scn"
run 1 "^scenario \(seed $seed\): $out/unread/$seed.scn$" "$compare" "$windows_host" "$module" "$broken" "$out/unread"
grep -q "^  vcc_sim_host: $scn:[0-9]*: unknown command 'jump'" "$out/run.err" \
    || bad "the report does not quote the host's message: [$(head -3 "$out/run.err")]"
[ -f "$out/unread/$seed.scn" ] || bad "the report kept no $seed.scn"

# Sets that a download could have cut short, and arguments either half must refuse.
cut=$out/cut
cp -r "$set" "$cut"
rm "$(find "$cut" -path '*/native/*.log' | sort | tail -1)"
run 1 "incomplete: no native call log of seed 529 in" "$compare" "$windows_host" "$module" "$cut" "$out/cut.out"
rm "$cut/seeds"
run 1 "incomplete: no file seeds" "$compare" "$windows_host" "$module" "$cut" "$out/cut.out"
mkdir -p "$out/other" && touch "$out/other/precious"
run 2 "holds something other than a drive set" "$generate" "$gen" "$sim" "$out/other" 5 1
[ -f "$out/other/precious" ] || bad "generating into a folder that held something else removed it"
for script in "$here/differential.sh" "$generate" "$compare"; do
    run 0 "" "$script" --help
    grep -q '^usage: ' "$out/run.out" || bad "$script --help printed [$(cat "$out/run.out")]"
done
run 2 "COUNT must be a whole number" "$generate" "$gen" "$sim" "$out/zero" 0 1
run 2 "SEED must be a whole number" "$generate" "$gen" "$sim" "$out/zero" 5 x
run 2 "unknown option '--bogus'" "$compare" --bogus "$windows_host" "$module" "$set" "$out/x"
run 2 "no module at" "$compare" "$windows_host" "$out/absent.asi" "$set" "$out/x"
run 2 "expected 8 arguments" "$here/differential.sh" "$gen" "$sim"
[ "$(wc -l <"$out/run.err")" = 1 ] || bad "a usage error took more than one line: [$(cat "$out/run.err")]"

[ "$failed" = 0 ] && echo "differential split: a set written here and compared under Wine and as on Windows agrees; a changed log, a cut set and bad arguments are refused"
exit "$failed"
