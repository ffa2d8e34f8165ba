#!/usr/bin/env bash
# Generated drives through the native build and through the real module under Wine, their call
# logs compared byte for byte. On the first difference, or a scenario that either side fails to
# run, it keeps the scenario in OUT_DIR, says what went wrong and exits non-zero.
# Usage: differential.sh GEN VCC_SIM WINE_RUN HOST_EXE MODULE OUT_DIR COUNT SEED
# Seeds SEED to SEED+COUNT-1, in lanes of up to 100 scenarios, as many at once as there are
# processors: each lane generates its scenarios and plays them all in one native process and one
# Wine process.
set -u
gen=$1 sim=$2 wine_run=$3 host=$4 module=$5 out=$6 count=$7 seed=$8

# Each lane in a process group of its own (job control), so that an interrupted run can stop
# every lane with whatever it is running.
set -m
lanes=$(nproc)
# Up to 100 a lane, spread evenly when there are fewer.
per_lane=$(((count + lanes - 1) / lanes))
((per_lane > 100)) && per_lane=100
work=$out/work
rm -rf "$work"
rm -f "$out"/*.scn "$out"/*.log
mkdir -p "$work"
# What a failure shows is copied out of the lanes first.
trap 'rm -rf "$work"' EXIT
pids=()
stop_lanes() {
    local pid
    disown -a  # no "Terminated" line for each lane
    for pid in "${pids[@]}"; do
        kill -TERM -- "-$pid" 2>/dev/null
    done
    echo "differential: interrupted"
    exit 130
}
trap stop_lanes INT TERM

# A lane's side may take this long at the most: far more than 100 drives of 30 s need, on any
# machine; a side that hangs (a module looping for ever) is reported as one that failed.
side_limit=600
# Runs one side of a lane, its output in DIR/SIDE.out and .err; notes a failure in DIR/failed.
side() {
    local dir=$1 name=$2 status
    shift 2
    # In the lane's process group (--foreground), so that stopping the lane stops it too.
    timeout --foreground -k 10 "$side_limit" "$@" >"$dir/$name.out" 2>"$dir/$name.err"
    status=$?
    if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
        echo "no answer after $side_limit s: it hung" >>"$dir/$name.err"
    fi
    [ "$status" -eq 0 ] || echo "$name" >"$dir/failed"
    return "$status"
}

# Plays seeds FIRST to FIRST+N-1 in DIR on both sides; DIR/failed names the side that failed.
lane() {
    local dir=$1 first=$2 n=$3
    mkdir -p "$dir/in" "$dir/native" "$dir/wine"
    side "$dir" generator "$gen" --dir "$dir/in" --count "$n" "$first" || return
    side "$dir" native "$sim" --batch "$dir/in" --log-dir "$dir/native" || return
    side "$dir" wine "$wine_run" "$host" --module "$module" --batch "$dir/in" --log-dir "$dir/wine"
}

replay() {
    local scenario=$1
    echo "replay: $sim --log native.log $scenario"
    echo "        $wine_run $host --module $module --log wine.log $scenario"
}

# A side failed: which scenario, and what it said.
report_failure() {
    local dir=$1 side who what scenario name log
    side=$(cat "$dir/failed")
    case $side in
        native) who="the native build" ;;
        wine) who="the module under Wine" ;;
        *) who="the generator" ;;
    esac
    what=$(head -3 "$dir/$side.err")
    echo "differential: FAILED: $who could not run a scenario:"
    echo "  ${what:-(no message)}"
    scenario=$(sed -n 's/^vcc_sim: \(.*\.scn\):.*/\1/p' <<<"$what" | head -1)
    if [ -n "$scenario" ] && [ -f "$scenario" ]; then
        name=$(basename "$scenario")
        cp "$scenario" "$out/$name"
        echo "scenario (seed ${name%.scn}): $out/$name"
        # The call logs as far as each side got (a failed run writes its log too).
        for log in native wine; do
            if [ -f "$dir/$log/${name%.scn}.log" ]; then
                cp "$dir/$log/${name%.scn}.log" "$out/${name%.scn}.$log.log"
                echo "$log call log: $out/${name%.scn}.$log.log"
            fi
        done
        replay "$out/$name"
    fi
}

# The lines of frame N of a log, with their line numbers (frame -1: what comes before frame 0).
frame_lines() {
    awk -v n="$2" '/^frame / { f = $2 + 0 } BEGIN { f = -1 } f == n { printf "%7d  %s\n", NR, $0 }' "$1" \
        | head -40
}

# The logs of SEED differ: keep them, and show the first frame that differs on both sides.
report_difference() {
    local dir=$1 seed=$2 native wine side at line frame
    native=$out/$seed.native.log wine=$out/$seed.wine.log
    cp "$dir/in/$seed.scn" "$out/$seed.scn"
    for side in native wine; do
        if ! cp "$dir/$side/$seed.log" "$out/$seed.$side.log" 2>/dev/null; then
            echo "differential: FAILED: the $side side wrote no call log for seed $seed; it said:"
            sed 's/^/  /' "$dir/$side.err" | head -5
            echo "scenario: $out/$seed.scn"
            replay "$out/$seed.scn"
            return
        fi
    done
    at=$(cmp "$native" "$wine" 2>&1)
    line=$(sed -n 's/.*line \([0-9]*\).*/\1/p' <<<"$at")
    frame=$(head -n "${line:-1}" "$native" | awk '/^frame / { f = $2 } END { print f == "" ? -1 : f }')
    echo "differential: FAILED: the call logs of seed $seed differ ($at)"
    echo "first frame that differs: $frame; native build, then the module under Wine:"
    echo "--- native ($native)"
    frame_lines "$native" "$frame"
    echo "--- Wine ($wine)"
    frame_lines "$wine" "$frame"
    echo "first differing line $line:"
    echo "  native: $(sed -n "${line}p" "$native")"
    echo "  Wine:   $(sed -n "${line}p" "$wine")"
    echo "scenario: $out/$seed.scn"
    replay "$out/$seed.scn"
}

start=$(date +%s%N)
done_count=0 frames=0 calls=0
while [ "$done_count" -lt "$count" ]; do
    pids=()
    dirs=()
    for ((i = 0; i < lanes && done_count < count; i++)); do
        n=$((count - done_count < per_lane ? count - done_count : per_lane))
        dir=$work/$((seed + done_count))
        lane "$dir" $((seed + done_count)) "$n" &
        pids+=($!)
        dirs+=("$dir")
        done_count=$((done_count + n))
    done
    wait "${pids[@]}"
    for dir in "${dirs[@]}"; do
        if [ -f "$dir/failed" ]; then
            report_failure "$dir"
            exit 1
        fi
        differing=$(diff -rq "$dir/native" "$dir/wine" | sed -E -n 's/.*[/ ]([0-9]+)\.log.*/\1/p' | sort -n | head -1)
        if [ -n "$differing" ]; then
            report_difference "$dir" "$differing"
            exit 1
        fi
        if ! cmp -s "$dir/native.out" "$dir/wine.out"; then
            echo "differential: FAILED: the same logs, but the two sides counted differently:"
            cat "$dir/native.out" "$dir/wine.out"
            exit 1
        fi
        read -r f c < <(sed -n 's/^batch: [0-9]* scenarios\{0,1\}, \([0-9]*\) frames\{0,1\}, \([0-9]*\) calls\{0,1\}$/\1 \2/p' "$dir/native.out")
        frames=$((frames + f)) calls=$((calls + c))
        rm -rf "$dir"
    done
    elapsed_ms=$((($(date +%s%N) - start) / 1000000))
    if [ "$done_count" -lt "$count" ]; then
        echo "  $done_count of $count scenarios, $((done_count * 1000 / (elapsed_ms + 1))) a second"
    fi
done
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
printf 'differential: %d scenarios (seeds %d to %d), %d frames and %d calls compared, 0 differences, in %d.%01d s on %d cores\n' \
    "$count" "$seed" $((seed + count - 1)) "$frames" "$calls" $((elapsed_ms / 1000)) $((elapsed_ms % 1000 / 100)) "$(nproc)"
