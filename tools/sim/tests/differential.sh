#!/usr/bin/env bash
# Generated drives through the native build and through the real module under Wine, their call
# logs compared byte for byte. On the first difference, or a scenario that either side fails to
# run, it keeps the scenario in OUT_DIR, says on stderr what went wrong and exits 1.
# Seeds SEED to SEED+COUNT-1, in lanes of up to 100 scenarios, as many at once as there are
# processors: each lane generates its scenarios and plays them all in one native process and one
# Wine process, and its folder goes once it has been compared.
set -u
usage="usage: differential.sh GEN VCC_SIM WINE_RUN HOST_EXE MODULE OUT_DIR COUNT SEED"
case ${1:-} in -h | --help) echo "$usage"; exit 0 ;; esac
# shellcheck source=SCRIPTDIR/differential_lib.sh
source "$(dirname "$0")/differential_lib.sh"
[ $# -eq 8 ] || diff_usage_error "expected 8 arguments, got $#"
gen=$1 sim=$2 runner=("$3") host=$4 module=$5 out=$6 count=$7 seed=$8
module_side=wine
diff_check_count "$count"
diff_check_seed "$seed"
seed=$((10#$seed))

work=$out/work
rm -rf "$work"
rm -f "$out"/*.scn "$out"/*.log
mkdir -p "$work"
# What a failure shows is copied out of the lanes first.
trap 'rm -rf "$work"' EXIT

lane() {
    local first=${chunk_first[$1]}
    diff_generate "$work/$first" "$first" "${chunk_count[$1]}" && diff_play "$work/$first" "$work/$first"
}
check() {
    local dir=$work/${chunk_first[$1]}
    diff_check_compared "$dir" "$dir" || return
    rm -rf "$dir"
}
diff_plan_chunks "$count" "$seed"
diff_run_lanes lane check || exit 1
echo "differential: $(diff_count_of "$count" scenario) ($(diff_seeds "$seed" "$count"))," \
    "$(diff_count_of "$frames" frame) and $(diff_count_of "$calls" call) compared, 0 differences," \
    "$(diff_elapsed)"
