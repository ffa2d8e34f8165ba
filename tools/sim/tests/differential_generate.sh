#!/usr/bin/env bash
# The generating side of a differential run on two machines: COUNT drives (seeds SEED to
# SEED+COUNT-1) and the native build's call logs of them, kept in SET_DIR as a drive set for
# differential_compare.sh to play through the module elsewhere. A drive that the native build
# cannot run is reported on stderr, kept in SET_DIR, and the exit code is 1; a set is complete
# only once SET_DIR/seeds is written, last.
set -u
usage="usage: differential_generate.sh GEN VCC_SIM SET_DIR COUNT SEED"
case ${1:-} in -h | --help) echo "$usage"; exit 0 ;; esac
# shellcheck source=SCRIPTDIR/differential_lib.sh
source "$(dirname "$0")/differential_lib.sh"
[ $# -eq 5 ] || diff_usage_error "expected 5 arguments, got $#"
gen=$1 sim=$2 set=$3 count=$4 seed=$5
diff_check_count "$count"
diff_check_seed "$seed"
seed=$((10#$seed))
# Only a folder that is empty or holds an older set is emptied: never one given by mistake.
if [ -e "$set" ] && [ ! -f "$set/seeds" ] && [ -n "$(ls -A "$set" 2>/dev/null)" ]; then
    diff_usage_error "$set holds something other than a drive set; give a new or empty folder"
fi
rm -rf "$set"
mkdir -p "$set" || exit 1
out=$set

lane() {
    diff_generate "$set/${chunk_first[$1]}" "${chunk_first[$1]}" "${chunk_count[$1]}"
}
check() {
    local dir=$set/${chunk_first[$1]}
    diff_check_generated "$dir" || return
    diff_add_summary "$dir/native.out" || return
    rm -f "$dir"/generator.out "$dir"/generator.err "$dir"/native.err
}
diff_plan_chunks "$count" "$seed"
diff_run_lanes lane check || exit 1
echo "$seed $count" >"$set/seeds"
echo "differential: $(diff_count_of "$count" drive) ($(diff_seeds "$seed" "$count")) and the native" \
    "build's call logs in $set, $(diff_count_of "$frames" frame) and $(diff_count_of "$calls" call)," \
    "$(diff_elapsed)"
