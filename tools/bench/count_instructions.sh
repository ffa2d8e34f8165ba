#!/usr/bin/env bash
# Counts the instructions per frame of every frame kind, the plug-in's and its floor's, under
# callgrind, twice, and fails unless both runs agree (and, with --max-ratio, unless every kind
# stays within that many times its floor).
set -euo pipefail
usage="usage: count_instructions.sh VALGRIND FRAME_COUNT [--frames N] [--max-ratio R]"
help() {
    echo "$usage"
    echo "Runs FRAME_COUNT (tools/bench/frame_count) under VALGRIND's callgrind, N frames of each kind"
    echo "(1000 by default, at most what FRAME_COUNT --max-frames says), and prints one"
    echo "tab-separated line per kind: id, name, instructions per frame, its floor's, and their"
    echo "ratio. With --max-ratio, fails if a kind costs more than R times its floor."
}
die_usage() {
    echo "count_instructions: $1 (try $0 --help)" >&2
    exit 2
}
for arg in "$@"; do
    case $arg in -h | --help) help; exit 0 ;; esac
done
case ${1:-} in
    --frames | --max-ratio) die_usage "VALGRIND and FRAME_COUNT come before $1" ;;
    -*) die_usage "unknown option '$1'" ;;
esac
[ $# -ge 2 ] || die_usage "expected VALGRIND and FRAME_COUNT"
valgrind=$1 driver=$2
shift 2
frames=1000 max_ratio=
while [ $# -gt 0 ]; do
    case $1 in
    --frames | --max-ratio) [ $# -ge 2 ] || die_usage "$1 needs a value" ;;&
    --frames) frames=$2; shift 2 ;;
    --max-ratio) max_ratio=$2; shift 2 ;;
    -*) die_usage "unknown option '$1'" ;;
    *) die_usage "unexpected argument '$1'" ;;
    esac
done
[[ $frames =~ ^[1-9][0-9]*$ ]] || die_usage "--frames takes a whole number above 0, not '$frames'"
[[ -z $max_ratio || $max_ratio =~ ^[0-9]+(\.[0-9]+)?$ ]] \
    || die_usage "--max-ratio takes a number such as 2 or 1.5, not '$max_ratio'"
command -v "$valgrind" >/dev/null || die_usage "no valgrind at '$valgrind'"
[ -x "$driver" ] || die_usage "no frame_count program at '$driver'"
# The bound is the driver's own, so that a count it would refuse is refused here, before valgrind.
max_frames=$("$driver" --max-frames) || max_frames=
if ! [[ $max_frames =~ ^[1-9][0-9]*$ ]]; then
    die_usage "'$driver' does not say how many frames it runs at most: is it frame_count?"
fi
if [ "${#frames}" -gt "${#max_frames}" ] || [ "$frames" -gt "$max_frames" ]; then
    die_usage "--frames takes at most $max_frames, the most frame_count runs, not '$frames'"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Only runFrame and the floor frames are collected; the driver dumps one part per run of frames.
count() {
    "$valgrind" --tool=callgrind --instr-atstart=no --combine-dumps=yes \
        --toggle-collect='runFrame()' --toggle-collect='*floorFrame*' \
        --callgrind-out-file="$1" "$driver" "$frames" >"$1.log" 2>&1 \
        || { cat "$1.log" >&2; echo "count_instructions: callgrind failed" >&2; exit 1; }
    # "desc: Trigger: Client Request: plugin off" then "totals: N", for each part.
    awk '/^desc: Trigger: Client Request: / {side = $5; id = $6}
         /^totals: / && side != "" {print side, id, $2; side = ""}' "$1"
}
count "$work/first" >"$work/first.txt"
count "$work/second" >"$work/second.txt"
cmp -s "$work/first.txt" "$work/second.txt" || {
    echo "count_instructions: two runs counted differently:" >&2
    paste "$work/first.txt" "$work/second.txt" >&2
    exit 1
}

# The kinds' names, as the driver lists them: "id<TAB>name".
names=$("$driver" --list)

awk -v frames="$frames" -v max="$max_ratio" -v names="$names" '
    BEGIN { n = split(names, lines, "\n"); for (i = 1; i <= n; ++i) { split(lines[i], f, "\t"); name[f[1]] = f[2] } }
    function perFrame(total) { v = total / frames; return v == int(v) ? sprintf("%d", v) : sprintf("%.1f", v) }
    $1 == "plugin" { plugin[$2] = $3; order[++kinds] = $2 }
    $1 == "floor" { floor_[$2] = $3 }
    END {
        if (kinds == 0) { print "count_instructions: nothing counted" > "/dev/stderr"; exit 1 }
        bad = 0
        for (k = 1; k <= kinds; ++k) {
            id = order[k]
            if (!(id in floor_) || floor_[id] == 0) { print "count_instructions: no floor for " id > "/dev/stderr"; exit 1 }
            ratio = plugin[id] / floor_[id]
            printf "%s\t%s\t%s\t%s\t%.2f\n", id, (id in name ? name[id] : id), perFrame(plugin[id]), perFrame(floor_[id]), ratio
            if (max != "" && ratio > max + 0) {
                printf "count_instructions: %s costs %.2f times its floor, more than %s\n", id, ratio, max > "/dev/stderr"
                bad = 1
            }
        }
        exit bad
    }' "$work/first.txt"
