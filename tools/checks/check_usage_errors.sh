#!/usr/bin/env bash
# What the commands say to a bad command line, case by case: the exit code and the one line on
# stderr, with ./run and scripts/preview refusing before they install or build (the tools that
# would are stand-ins here), an output into a missing folder among them, what scripts/preview
# writes guarded by the simulator that writes it, and
# scripts/fresh-machine refusing to run but as root. The simulator's own programs are checked
# beside them, in tools/sim/tests/.
# Usage: check_usage_errors.sh WORK_DIR SOURCE_DIR STAND_IN_TOOLS VCC_SIM
#   STAND_IN_TOOLS: the script that makes the stand-ins (cmake/stand_in_tools.sh)
#   VCC_SIM: the native simulator, which guards what scripts/preview writes
set -u
work=$1 src=$2 stand_ins=$3 sim=$4
rm -rf "$work"
# shellcheck source=SCRIPTDIR/../../cmake/stand_in_tools.sh
source "$stand_ins"
make_stand_in_tools "$work/tools" "$work/called" || exit 1
mkdir -p "$work/folder" "$work/one"
printf 'frames 1\n' >"$work/one/only.scn"
failed=0

# A folder or a missing file as the scenario: the simulator's wording, before anything is built.
for command in run scripts/preview; do
    name=$command
    [[ $name == */* ]] || name=./$name
    expect 2 "$name: $work/folder: is a folder, not a scenario file" \
        "$src/$command" --scenario "$work/folder"
    expect 2 "$name: $work/absent.scn: cannot open the scenario" \
        "$src/$command" --native --scenario "$work/absent.scn"
    expect 2 "$name: $work/folder: is a folder; --svg needs a file name" \
        "$src/$command" --svg "$work/folder"
    expect 2 "$name: --timeline needs a file name" "$src/$command" --timeline
    expect 2 "$name: $work/absent.asi: no such file (given to --module)" \
        "$src/$command" --module "$work/absent.asi"
done

# An output into a folder that is not there outside build/ (this work folder is inside it, the
# temporary one not): refused before anything is played or made.
outside=$(mktemp -d)
trap 'rm -rf "$outside"' EXIT
scenario=$work/one/only.scn
cp "$src/docs/screen.svg" "$work/screen-1.png"
for command in run scripts/preview; do
    name=$command
    [[ $name == */* ]] || name=./$name
    expect 2 "$name: --svg $outside/absent/x.svg: there is no folder $outside/absent (only folders under build/ are made)" \
        "$src/$command" --native --scenario "$scenario" --svg "$outside/absent/x.svg"
done
expect 2 "scripts/screen-shots: $outside/absent: no such folder for the shots (only folders under build/ are made)" \
    "$src/scripts/screen-shots" "$src/docs/screen.svg" "$outside/absent" 1
expect 2 "scripts/screen-shots: $work/screen-1.png is also a file this command reads: give another" \
    "$src/scripts/screen-shots" "$work/screen-1.png" "$work" 1
[ ! -e "$outside/absent" ] || bad "a refused output made the folder $outside/absent"

# An output over an input, two outputs in one file, or over a file of another kind (a tracked
# README among them, and the simulator itself): scripts/preview hands its outputs to the simulator,
# which refuses them before it plays, in its own words, the one guard there is; each file is left
# as it was. Over the simulator's own files a new run writes.
cp "$src/README.md" "$work/README.md"
own=(--svg "$work/own.svg" --screen "$work/own-screen.svg")
expect 2 "vcc_sim: --svg $scenario is the scenario it plays: give another file" \
    "$src/scripts/preview" --native --sim "$sim" --scenario "$scenario" --svg "$scenario" --screen "$work/own-screen.svg"
expect 2 "vcc_sim: --svg and --screen both name $work/x.svg: give each its own file" \
    "$src/scripts/preview" --native --sim "$sim" --scenario "$scenario" --svg "$work/x.svg" --screen "$work/x.svg"
for option in --svg --screen --timeline --log; do
    case $option in
        --svg) noun="picture" ;;
        --screen) noun="screen picture" ;;
        --timeline) noun="timeline" ;;
        --log) noun="call log" ;;
    esac
    args=("${own[@]}")
    [ "$option" = --svg ] && args=(--screen "$work/own-screen.svg")
    [ "$option" = --screen ] && args=(--svg "$work/own.svg")
    expect 2 "vcc_sim: $option $work/README.md holds something other than a $noun of the simulator: give a new file, or remove that one first" \
        "$src/scripts/preview" --native --sim "$sim" --scenario "$scenario" "${args[@]}" "$option" "$work/README.md"
done
cmp -s "$work/README.md" "$src/README.md" || bad "a refused output wrote over $work/README.md"
cmp -s "$scenario" <(printf 'frames 1\n') || bad "a refused output wrote over $scenario"
for run in first again; do
    "$src/scripts/preview" --native --sim "$sim" --scenario "$scenario" "${own[@]}" \
        --timeline "$work/own.txt" --log "$work/own.log" >/dev/null 2>"$work/err" \
        || bad "scripts/preview's $run run did not write over its own outputs: $(cat "$work/err")"
done
cp "$src/README.md" "$work/folder/screen-1.png"
expect 2 "scripts/screen-shots: $work/folder/screen-1.png holds something other than a PNG picture: give a new file, or remove that one first" \
    "$src/scripts/screen-shots" "$src/docs/screen.svg" "$work/folder" 1
cmp -s "$work/folder/screen-1.png" "$src/README.md" || bad "a refused shot wrote over $work/folder/screen-1.png"
rm "$work/folder/screen-1.png"

# Not root: scripts/fresh-machine says so before it makes, mounts or installs anything.
mkdir -p "$work/not-root"
printf '#!/bin/sh\necho 1000\n' >"$work/not-root/id"
chmod +x "$work/not-root/id"
expect 1 "error: scripts/fresh-machine must run as root: debootstrap, chroot and mount need it (try: sudo scripts/fresh-machine)" \
    env PATH="$work/not-root:$work/tools:$PATH" "$src/scripts/fresh-machine" --record
# The record is of both jobs: a run of one keeps none.
expect 2 "scripts/fresh-machine: --record keeps the figures of both jobs, not of --job release alone (try scripts/fresh-machine --help)" \
    "$src/scripts/fresh-machine" --record --job release

[ "$failed" = 0 ] && echo "usage errors: each case refused as expected"
exit "$failed"
