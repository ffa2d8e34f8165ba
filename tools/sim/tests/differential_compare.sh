#!/usr/bin/env bash
# The comparing side of a differential run on two machines: plays a drive set that
# differential_generate.sh wrote (perhaps on another machine) through the real module, and
# compares every call log byte for byte with the native build's in the set. On Windows the host
# runs directly (MSYS2's bash will do); on Linux, --wine WINE_RUN runs it under Wine. The first
# difference, or a drive the module fails to run, is kept in OUT_DIR with both logs and reported
# on stderr as differential.sh does, and the exit code is 1.
# --sim names the native build in the replay command that a report gives.
set -u
usage="usage: differential_compare.sh [--wine WINE_RUN] [--sim VCC_SIM] HOST_EXE MODULE SET_DIR OUT_DIR"
case ${1:-} in -h | --help) echo "$usage"; exit 0 ;; esac
# shellcheck source=SCRIPTDIR/differential_lib.sh
source "$(dirname "$0")/differential_lib.sh"
module_side=windows sim=vcc_sim
while [ $# -gt 0 ]; do
    case $1 in
        --wine)
            [ $# -ge 2 ] || diff_usage_error "--wine needs the program that runs Windows programs"
            runner=("$2") module_side=wine
            shift 2
            ;;
        --sim)
            [ $# -ge 2 ] || diff_usage_error "--sim needs the native build's vcc_sim"
            sim=$2
            shift 2
            ;;
        -*) diff_usage_error "unknown option '$1'" ;;
        *) break ;;
    esac
done
[ $# -eq 4 ] || diff_usage_error "expected HOST_EXE MODULE SET_DIR OUT_DIR, got $# arguments"
host=$1 module=$2 set=$3 out=$4
[ -f "$host" ] || diff_usage_error "no host program at $host"
[ -f "$module" ] || diff_usage_error "no module at $module"

# The set must hold every drive it names, each with its native log: a download cut short must
# not pass for a shorter run.
incomplete() {
    echo "differential: FAILED: the drive set in $set is incomplete: $*" >&2
    exit 1
}
# Read no more than a line of it, and show it cut short and printable: it may be any bytes.
[ -f "$set/seeds" ] || incomplete "no file seeds (differential_generate.sh writes it last)"
said=$(head -c 200 -- "$set/seeds" | head -n 1 | tr -d '\n' | tr -c '[:print:]' '?' | cut -c1-60)
read -r seed count extra <<<"$said"
[[ ${seed-} =~ ^[0-9]{1,15}$ && ${count-} =~ ^[0-9]{1,8}$ && -z ${extra-} ]] \
    || incomplete "its seeds file should say SEED COUNT, but says '$said'"
chunk_first=() chunk_count=()
next=$seed
while read -r first; do
    [ "$first" = "$next" ] || incomplete "its drives go on at seed $first, not at $next"
    n=$(find "$set/$first/in" -name '*.scn' | wc -l)
    for ((s = first; s < first + n; s++)); do
        [ -f "$set/$first/in/$s.scn" ] || incomplete "no drive of seed $s in $set/$first/in"
        [ -f "$set/$first/native/$s.log" ] || incomplete "no native call log of seed $s in $set/$first/native"
    done
    [ -f "$set/$first/native.out" ] || incomplete "no $set/$first/native.out"
    chunk_first+=("$first") chunk_count+=("$n")
    next=$((first + n))
done < <(find "$set" -mindepth 1 -maxdepth 1 -type d -regex '.*/[0-9]+' -printf '%f\n' | sort -n)
[ "$next" = $((seed + count)) ] || incomplete "it holds seeds $seed to $((next - 1)), but names $count from $seed"

work=$out/work
rm -rf "$work"
mkdir -p "$work" || exit 1
rm -f "$out"/*.scn "$out"/*.log
trap 'rm -rf "$work"' EXIT

lane() {
    mkdir -p "$work/${chunk_first[$1]}"
    diff_play "$set/${chunk_first[$1]}" "$work/${chunk_first[$1]}"
}
check() {
    diff_check_compared "$set/${chunk_first[$1]}" "$work/${chunk_first[$1]}" || return
    rm -rf "${work:?}/${chunk_first[$1]}"
}
echo "Playing $(diff_count_of "$count" drive) ($(diff_seeds "$seed" "$count")) through $module, $(diff_who "$module_side" | sed 's/^the module //')..."
diff_run_lanes lane check || exit 1
echo "differential: $(diff_count_of "$count" scenario) ($(diff_seeds "$seed" "$count"))," \
    "$(diff_count_of "$frames" frame) and $(diff_count_of "$calls" call) compared, 0 differences," \
    "$(diff_elapsed)"
