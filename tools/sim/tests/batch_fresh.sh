#!/usr/bin/env bash
# A batch plays each scenario as a run of its own would: the shipped scenarios twice over, in one
# process, natively and under Wine, each log byte for byte the one its own run writes.
# Usage: batch_fresh.sh VCC_SIM WINE_RUN HOST_EXE MODULE SCENARIO_DIR OUT_DIR
set -u
sim=$1 wine_run=$2 host=$3 module=$4 scenarios=$5 out=$6
rm -rf "$out"
mkdir -p "$out/in" "$out/native" "$out/wine" "$out/alone"
count=0
for round in 1 2; do
    for scenario in "$scenarios"/*.scn; do
        name=$round-$(basename "$scenario")
        cp "$scenario" "$out/in/$name"
        "$sim" --quiet --log "$out/alone/${name%.scn}.log" "$scenario" \
            || { echo "batch: $scenario fails on its own" >&2; exit 1; }
        count=$((count + 1))
    done
done
"$sim" --quiet --batch "$out/in" --log-dir "$out/native" || { echo "batch: the native batch failed" >&2; exit 1; }
"$wine_run" "$host" --quiet --module "$module" --batch "$out/in" --log-dir "$out/wine" \
    || { echo "batch: the batch under Wine failed" >&2; exit 1; }
for side in native wine; do
    if ! diff -r "$out/alone" "$out/$side" >"$out/$side.diff"; then
        {
            echo "batch: a scenario in the $side batch did not play as it does alone:"
            head -8 "$out/$side.diff"
        } >&2
        exit 1
    fi
done
echo "batch: $count scenarios in one process, natively and under Wine, each as it plays alone"
