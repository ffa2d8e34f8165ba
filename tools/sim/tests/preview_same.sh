#!/usr/bin/env bash
# The preview's timeline is the same whether a drive runs natively or under Wine, for the default
# drive and for one in which the window in front changes (where each press of F12 is told by what
# the module saw of it), with no mark against the plug-in's rule, and docs/preview.svg is the
# picture the default drive under Wine draws now.
# Usage: preview_same.sh OUT_DIR DOCS_PREVIEW FOCUS_SCENARIO PREVIEW_COMMAND...
#   PREVIEW_COMMAND: scripts/preview with the programs it is to play (--sim, --host, --module)
set -u
# shellcheck source=SCRIPTDIR/timeline_marks.sh
source "$(dirname "$0")/timeline_marks.sh"
out=$1 docs=$2 focus_scenario=$3
shift 3
preview=("$@")
mkdir -p "$out"
lines=''
for drive in default focus; do
    options=()
    [ "$drive" = focus ] && options=(--scenario "$focus_scenario")
    rm -f "$out/$drive".*
    "${preview[@]}" "${options[@]}" --native --timeline "$out/$drive.native.timeline" --svg "$out/$drive.native.svg" \
        --screen "$out/$drive.native.screen.svg" >/dev/null \
        || { echo "preview --native of the $drive drive failed" >&2; exit 1; }
    "${preview[@]}" "${options[@]}" --timeline "$out/$drive.wine.timeline" --svg "$out/$drive.wine.svg" \
        --screen "$out/$drive.wine.screen.svg" >/dev/null \
        || { echo "preview under Wine of the $drive drive failed" >&2; exit 1; }
    if ! cmp -s "$out/$drive.native.timeline" "$out/$drive.wine.timeline"; then
        {
            echo "the $drive drive's timelines differ:"
            diff "$out/$drive.native.timeline" "$out/$drive.wine.timeline" | head -6
        } >&2
        exit 1
    fi
    grep -q '</svg>' "$out/$drive.wine.svg" || { echo "no picture written for the $drive drive" >&2; exit 1; }
    lines+="${lines:+, }$drive $(wc -l <"$out/$drive.wine.timeline")"
done
no_marks "the drives" "$out/default.wine.timeline" "$out/focus.wine.timeline" || exit 1
grep -q 'game not in front: ignored' "$out/focus.wine.timeline" \
    || { echo "the focus drive's timeline shows no ignored press" >&2; exit 1; }
cmp -s "$docs" "$out/default.wine.svg" || { echo "$docs is not what the default drive draws now: copy build/preview.svg there after ./run" >&2; exit 1; }
echo "preview: native and Wine timelines agree (lines: $lines)"
