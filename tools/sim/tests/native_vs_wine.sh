#!/usr/bin/env bash
# Plays one scenario through the native build and through the real module under Wine; both must
# pass the scenario's own checks and write the same call log and timeline, byte for byte, with no
# mark against the plug-in's rule in it.
# Usage: native_vs_wine.sh VCC_SIM WINE_RUN HOST_EXE MODULE SCENARIO OUT_DIR
set -u
# shellcheck source=SCRIPTDIR/timeline_marks.sh
source "$(dirname "$0")/timeline_marks.sh"
sim=$1 wine_run=$2 host=$3 module=$4 scenario=$5 out=$6
name=$(basename "$scenario" .scn)
mkdir -p "$out"
n=$out/$name.native w=$out/$name.wine
# A run that dies before writing must not leave the last run's files to be compared.
rm -f "$n.log" "$n.timeline" "$w.log" "$w.timeline"

"$sim" --quiet --log "$n.log" --timeline "$n.timeline" "$scenario" \
    || { echo "e2e $name: the native build failed the scenario" >&2; exit 1; }
"$wine_run" "$host" --quiet --module "$module" --log "$w.log" --timeline "$w.timeline" "$scenario" \
    || { echo "e2e $name: the module under Wine failed the scenario" >&2; exit 1; }

for kind in log timeline; do
    if ! cmp -s "$n.$kind" "$w.$kind"; then
        {
            echo "e2e $name: the ${kind}s differ (native $n.$kind, Wine $w.$kind); first difference:"
            diff "$n.$kind" "$w.$kind" | head -6
        } >&2
        exit 1
    fi
done
# The plug-in keeps its own rule, and draws nothing the pictures cannot draw.
no_marks "e2e $name" "$n.timeline" || exit 1
echo "e2e $name: native and Wine agree: $(wc -l <"$n.log") log lines, $(grep -c '^frame ' "$n.log") frames"
