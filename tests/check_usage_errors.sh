#!/usr/bin/env bash
# What the commands say to a bad command line, case by case: the exit code and the one line on
# stderr, with ./run and scripts/preview refusing before they install or build (the tools that
# would are stand-ins here). The simulator's own programs are checked beside them, in sim/tests/.
# Usage: check_usage_errors.sh WORK_DIR SOURCE_DIR STAND_IN_TOOLS
#   STAND_IN_TOOLS: the script that makes the stand-ins (testing/stand_in_tools.sh)
set -u
work=$1 src=$2 stand_ins=$3
rm -rf "$work"
# shellcheck source=SCRIPTDIR/../testing/stand_in_tools.sh
source "$stand_ins"
make_stand_in_tools "$work/tools" "$work/called" || exit 1
mkdir -p "$work/folder"
failed=0

# Runs COMMAND, which must exit with STATUS and print LINE alone on stderr, calling no stand-in.
expect() {
    stand_in_expect "$work" "$@" || failed=1
}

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

[ "$failed" = 0 ] && echo "usage errors: each case refused as expected"
exit "$failed"
