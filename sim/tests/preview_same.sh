#!/usr/bin/env bash
# The preview's timeline is the same whether the default drive runs natively or under Wine, and
# docs/preview.svg is the picture the default drive under Wine draws now.
# Usage: preview_same.sh OUT_DIR DOCS_PREVIEW PREVIEW_COMMAND...
#   PREVIEW_COMMAND: scripts/preview with the programs it is to play (--sim, --host, --module)
set -u
out=$1 docs=$2
shift 2
preview=("$@")
mkdir -p "$out"
"${preview[@]}" --native --timeline "$out/native.timeline" --svg "$out/native.svg" --screen "$out/native.screen.svg" >/dev/null \
    || { echo "preview --native failed"; exit 1; }
"${preview[@]}" --timeline "$out/wine.timeline" --svg "$out/wine.svg" --screen "$out/wine.screen.svg" >/dev/null \
    || { echo "preview under Wine failed"; exit 1; }
if ! cmp -s "$out/native.timeline" "$out/wine.timeline"; then
    echo "the timelines differ:"
    diff "$out/native.timeline" "$out/wine.timeline" | head -6
    exit 1
fi
grep -q '</svg>' "$out/wine.svg" || { echo "no picture written"; exit 1; }
cmp -s "$docs" "$out/wine.svg" || { echo "$docs is not what the default drive draws now: copy build/preview.svg there after ./run"; exit 1; }
echo "preview: native and Wine timelines agree ($(wc -l <"$out/wine.timeline") lines)"
