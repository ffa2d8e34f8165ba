# What the differential scripts share: lanes of generated drives played on one side or both, their
# call logs compared byte for byte, and the reports of a difference or a failed side. Sourced.
# shellcheck shell=bash
# shellcheck disable=SC2154 # gen, sim, out, module_side, host, module: the sourcing script's
#
# A lane works in a chunk folder: in/SEED.scn (the drives), native/SEED.log (the native build's
# call logs), and SIDE/SEED.log (the module's: SIDE is "wine" or "windows"); each side's output and
# messages in NAME.out and NAME.err, and "failed" naming the side that failed. A drive set is such
# chunks kept with the native side only, one folder each named after its first seed, and a file
# "seeds" with the first seed and the count; the comparing side reads a set from another machine.

# Set by the script that sources this: gen, sim (paths or names for messages), out (where a
# failure's files are kept), and for the module's side: module_side (wine or windows), host,
# module and runner (an array: the program that runs the host, empty on Windows).
runner=()

# Each lane in a process group of its own (job control), so that an interrupt can stop every lane
# with whatever it is running.
set -m
lanes=$(nproc)
pids=()
diff_stop_lanes() {
    local pid
    disown -a  # no "Terminated" line for each lane
    for pid in "${pids[@]}"; do
        kill -TERM -- "-$pid" 2>/dev/null
    done
    echo "differential: interrupted" >&2
    exit 130
}
trap diff_stop_lanes INT TERM

# A bad argument: one line on stderr and exit 2, as every command of the project does.
diff_usage_error() {
    echo "$(basename "$0"): $1 (try $0 --help)" >&2
    exit 2
}

# shellcheck source=SCRIPTDIR/differential_args.sh
source "$(dirname "${BASH_SOURCE[0]}")/differential_args.sh"
diff_check_count() {
    local problem
    problem=$(diff_count_problem "$1")
    [ -z "$problem" ] || diff_usage_error "$problem"
}
diff_check_seed() {
    local problem
    problem=$(diff_seed_problem "$1")
    [ -z "$problem" ] || diff_usage_error "$problem"
}

# Seeds SEED to SEED+COUNT-1 as chunks of up to 100, spread evenly over the lanes when there are
# fewer: sets chunk_first and chunk_count.
diff_plan_chunks() {
    local count=$1 seed=$2 per_lane done_count=0 n
    per_lane=$(((count + lanes - 1) / lanes))
    ((per_lane > 100)) && per_lane=100
    chunk_first=() chunk_count=()
    while [ "$done_count" -lt "$count" ]; do
        n=$((count - done_count < per_lane ? count - done_count : per_lane))
        chunk_first+=($((seed + done_count)))
        chunk_count+=("$n")
        done_count=$((done_count + n))
    done
}

# A lane's side may take this long at the most: far more than 100 drives of 30 s need, on any
# machine; a side that hangs (a module looping for ever) is reported as one that failed.
side_limit=600
# Runs one side of a lane, its output in DIR/NAME.out and .err; notes a failure in DIR/failed.
diff_side() {
    local dir=$1 name=$2 status
    shift 2
    # In the lane's process group (--foreground), so that stopping the lane stops it too.
    timeout --foreground -k 10 "$side_limit" "$@" >"$dir/$name.out" 2>"$dir/$name.err"
    status=$?
    if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
        echo "no answer after $side_limit s: it hung" >>"$dir/$name.err"
    fi
    if [ "$status" -ne 0 ]; then
        echo "$name" >"$dir/failed"
        echo "$status" >"$dir/$name.status"
    fi
    return "$status"
}

# The drives of seeds FIRST to FIRST+N-1 into DIR/in, and the native build's logs of them.
diff_generate() {
    local dir=$1 first=$2 n=$3
    mkdir -p "$dir/in" "$dir/native"
    diff_side "$dir" generator "$gen" --dir "$dir/in" --count "$n" "$first" || return
    diff_side "$dir" native "$sim" --batch "$dir/in" --log-dir "$dir/native"
}

# The module's side: the drives of REF/in through the host, their logs into DIR/$module_side.
diff_play() {
    local ref=$1 dir=$2
    mkdir -p "$dir/$module_side"
    diff_side "$dir" "$module_side" "${runner[@]}" "$host" --module "$module" --batch "$ref/in" \
        --log-dir "$dir/$module_side"
}

diff_who() {
    case $1 in
        native) echo "the native build" ;;
        wine) echo "the module under Wine" ;;
        windows) echo "the module on Windows" ;;
        *) echo "the generator" ;;
    esac
}

diff_replay() {
    local scenario=$1
    echo "replay: $sim --log native.log $scenario"
    echo "        ${runner[*]}${runner[*]:+ }$host --module $module --log $module_side.log $scenario"
}

# A side failed in DIR (drives and native logs in REF): which scenario, and what it said.
diff_report_failure() {
    local ref=$1 dir=$2 side what scenario name seed log from
    side=$(cat "$dir/failed")
    what=$(head -3 "$dir/$side.err")
    # How it ended, and its own words; a signal's number is past 128.
    echo "differential: FAILED: $(diff_who "$side") could not run a scenario" \
        "(exit status $(cat "$dir/$side.status" 2>/dev/null || echo unknown)):"
    echo "  ${what:-(nothing on stderr; its standard output ends with: $(tail -c 300 "$dir/$side.out" 2>/dev/null | tr '\n' ' '))}"
    # Either program's message: "vcc_sim: FILE.scn: ..." or "vcc_sim_host: FILE.scn: ...".
    scenario=$(sed -n 's/^vcc_sim\(_host\)\{0,1\}: \(.*\.scn\):.*/\2/p' <<<"$what" | head -1)
    if [ -n "$scenario" ] && [ -f "$scenario" ]; then
        name=$(basename "$scenario")
        seed=${name%.scn}
        cp "$scenario" "$out/$name"
        echo "scenario (seed $seed): $out/$name"
        # The call logs as far as each side got (a failed run writes its log too).
        for log in native "$module_side"; do
            from=$dir/$log/$seed.log
            [ "$log" = native ] && from=$ref/native/$seed.log
            if [ -f "$from" ]; then
                cp "$from" "$out/$seed.$log.log"
                echo "$log call log: $out/$seed.$log.log"
            fi
        done
        diff_replay "$out/$name"
    fi
}

# The lines of frame N of a log, with their line numbers (frame -1: what comes before frame 0).
diff_frame_lines() {
    awk -v n="$2" '/^frame / { f = $2 + 0 } BEGIN { f = -1 } f == n { printf "%7d  %s\n", NR, $0 }' "$1" \
        | head -40
}

# The logs of SEED differ: keep them, and show the first frame that differs on both sides.
diff_report_difference() {
    local ref=$1 dir=$2 seed=$3 native theirs side from at line frame label width
    native=$out/$seed.native.log theirs=$out/$seed.$module_side.log
    cp "$ref/in/$seed.scn" "$out/$seed.scn"
    for side in native "$module_side"; do
        from=$dir/$side/$seed.log
        [ "$side" = native ] && from=$ref/native/$seed.log
        if ! cp "$from" "$out/$seed.$side.log" 2>/dev/null; then
            echo "differential: FAILED: the $side side wrote no call log for seed $seed; it said:"
            [ -f "$dir/$side.err" ] && sed 's/^/  /' "$dir/$side.err" | head -5
            echo "scenario: $out/$seed.scn"
            diff_replay "$out/$seed.scn"
            return
        fi
    done
    [ "$module_side" = wine ] && label=Wine || label=Windows
    width=$((${#label} + 1 > 7 ? ${#label} + 1 : 7))
    at=$(cmp "$native" "$theirs" 2>&1)
    line=$(sed -n 's/.*line \([0-9]*\).*/\1/p' <<<"$at")
    frame=$(head -n "${line:-1}" "$native" | awk '/^frame / { f = $2 } END { print f == "" ? -1 : f }')
    echo "differential: FAILED: the call logs of seed $seed differ ($at)"
    if [ "$frame" = -1 ]; then
        echo "they differ before the first frame, in what the module did as it loaded; native build, then $(diff_who "$module_side"):"
    else
        echo "first frame that differs: $frame; native build, then $(diff_who "$module_side"):"
    fi
    echo "--- native ($native)"
    diff_frame_lines "$native" "$frame"
    echo "--- $label ($theirs)"
    diff_frame_lines "$theirs" "$frame"
    echo "first differing line $line:"
    printf "  %-${width}s %s\n" "native:" "$(sed -n "${line}p" "$native")"
    printf "  %-${width}s %s\n" "$label:" "$(sed -n "${line}p" "$theirs")"
    echo "scenario: $out/$seed.scn"
    diff_replay "$out/$seed.scn"
}

# The generating side of chunk DIR ran: 0 when it did, or its report on stderr.
diff_check_generated() {
    local dir=$1
    if [ -f "$dir/failed" ]; then
        diff_report_failure "$dir" "$dir" >&2
        return 1
    fi
}

# The frames and calls of a batch's summary in FILE ("batch: 1 scenario, 1 frame, 9 calls", in the
# singular where a count is 1), added to the totals; 1, with the report on stderr, if it has none.
frames=0 calls=0
diff_add_summary() {
    local f c
    read -r f c < <(sed -n 's/^batch: [0-9]* scenarios\{0,1\}, \([0-9]*\) frames\{0,1\}, \([0-9]*\) calls\{0,1\}$/\1 \2/p' \
        "$1")
    if [ -z "${c:-}" ]; then
        echo "differential: FAILED: no batch summary in $1: [$(head -3 "$1")]" >&2
        return 1
    fi
    frames=$((frames + f)) calls=$((calls + c))
}

# "1 drive", "2 drives": the shell's form of the tools' countOf (proof/model/count_of.h), same rule.
diff_count_of() {
    if [ "$1" = 1 ]; then echo "1 $2"; else echo "$1 $2s"; fi
}
# "seed 7", "seeds 7 to 9": the COUNT seeds from SEED.
diff_seeds() {
    if [ "$2" = 1 ]; then echo "seed $1"; else echo "seeds $1 to $(($1 + $2 - 1))"; fi
}

# Both sides ran, the drives and native logs in REF and the module's in DIR: 0 when they agree
# (adding the chunk's frames and calls to the totals), or the report on stderr.
diff_check_compared() {
    local ref=$1 dir=$2 differing
    if [ -f "$dir/failed" ]; then
        diff_report_failure "$ref" "$dir" >&2
        return 1
    fi
    differing=$(diff -rq "$ref/native" "$dir/$module_side" | sed -E -n 's/.*[/ ]([0-9]+)\.log.*/\1/p' \
        | sort -n | head -1)
    if [ -n "$differing" ]; then
        diff_report_difference "$ref" "$dir" "$differing" >&2
        return 1
    fi
    if ! cmp -s "$ref/native.out" "$dir/$module_side.out"; then
        {
            echo "differential: FAILED: the same logs, but the two sides counted differently:"
            cat "$ref/native.out" "$dir/$module_side.out"
        } >&2
        return 1
    fi
    diff_add_summary "$ref/native.out"
}

# Runs LANE_FN INDEX for every chunk, up to one a processor at once, then CHECK_FN INDEX for each
# chunk of that round in order; stops at the first check that fails (its status is returned).
# Progress shows after each round but the last.
diff_start=$(date +%s%N)
diff_run_lanes() {
    local lane_fn=$1 check_fn=$2 total=0 done_count=0 next=0 i round elapsed_ms
    for i in "${chunk_count[@]}"; do total=$((total + i)); done
    while [ "$next" -lt "${#chunk_first[@]}" ]; do
        pids=() round=()
        for ((i = 0; i < lanes && next < ${#chunk_first[@]}; i++, next++)); do
            "$lane_fn" "$next" &
            pids+=($!)
            round+=("$next")
        done
        wait "${pids[@]}"
        for i in "${round[@]}"; do
            "$check_fn" "$i" || return
            done_count=$((done_count + chunk_count[i]))
        done
        elapsed_ms=$((($(date +%s%N) - diff_start) / 1000000))
        if [ "$done_count" -lt "$total" ]; then
            echo "  $done_count of $total scenarios, $((done_count * 1000 / (elapsed_ms + 1))) a second"
        fi
    done
}

# "in 2.3 s on 8 cores", since the script started.
diff_elapsed() {
    local elapsed_ms=$((($(date +%s%N) - diff_start) / 1000000))
    printf 'in %d.%01d s on %d cores' $((elapsed_ms / 1000)) $((elapsed_ms % 1000 / 100)) "$(nproc)"
}
