#!/usr/bin/env bash
# What the commands say to a bad command line, case by case: the exit code and the one line on
# stderr, with ./run and scripts/preview refusing before they install or build (the tools that
# would are stand-ins here), an output over an input or into a missing folder among them, and
# scripts/fresh-machine refusing to run but as root. The simulator's own programs are checked
# beside them, in tools/sim/tests/.
# Usage: check_usage_errors.sh WORK_DIR SOURCE_DIR STAND_IN_TOOLS
#   STAND_IN_TOOLS: the script that makes the stand-ins (cmake/stand_in_tools.sh)
set -u
work=$1 src=$2 stand_ins=$3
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

# An output over an input, two outputs in one file, or an output into a folder that is not there
# outside build/ (this work folder is inside it, the temporary one not): refused before anything
# is played or made.
outside=$(mktemp -d)
trap 'rm -rf "$outside"' EXIT
scenario=$work/one/only.scn
cp "$src/docs/screen.svg" "$work/screen-1.png"
for command in run scripts/preview; do
    name=$command
    [[ $name == */* ]] || name=./$name
    expect 2 "$name: --svg $scenario is also a file this command reads: give another" \
        "$src/$command" --native --scenario "$scenario" --svg "$scenario"
    expect 2 "$name: --log $scenario is also a file this command reads: give another" \
        "$src/$command" --native --scenario "$scenario" --log "$scenario"
    expect 2 "$name: --svg and --screen both name $work/x.svg: give each its own file" \
        "$src/$command" --native --scenario "$scenario" --svg "$work/x.svg" --screen "$work/x.svg"
    expect 2 "$name: --svg $outside/absent/x.svg: there is no folder $outside/absent (only folders under build/ are made)" \
        "$src/$command" --native --scenario "$scenario" --svg "$outside/absent/x.svg"
done
expect 2 "scripts/screen-shots: $outside/absent: no such folder for the shots (only folders under build/ are made)" \
    "$src/scripts/screen-shots" "$src/docs/screen.svg" "$outside/absent" 1
expect 2 "scripts/screen-shots: $work/screen-1.png is also a file this command reads: give another" \
    "$src/scripts/screen-shots" "$work/screen-1.png" "$work" 1
[ ! -e "$outside/absent" ] || bad "a refused output made the folder $outside/absent"
cmp -s "$scenario" <(printf 'frames 1\n') || bad "a refused output wrote over $scenario"

# An output over a file of another kind, a tracked README among them, is refused before anything
# is built, and the file is left as it was; a picture of the simulator may be written anew.
cp "$src/README.md" "$work/README.md"
for command in run scripts/preview; do
    name=$command
    [[ $name == */* ]] || name=./$name
    for option in --svg --screen --timeline --log; do
        case $option in
            --svg) noun="picture of the simulator" ;;
            --screen) noun="screen picture of the simulator" ;;
            --timeline) noun="timeline of the simulator" ;;
            --log) noun="call log of the simulator" ;;
        esac
        expect 2 "$name: $option $work/README.md holds something other than a $noun: give a new file, or remove that one first" \
            "$src/$command" --native --scenario "$scenario" "$option" "$work/README.md"
    done
done
cmp -s "$work/README.md" "$src/README.md" || bad "a refused output wrote over $work/README.md"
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
