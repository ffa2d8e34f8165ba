#!/usr/bin/env bash
# One command's command line, as every command here behaves: -h and --help print the usage to
# stdout, nothing to stderr, and exit 0; an unknown option, and each usage error given, is refused
# in one line on stderr (the unknown option named in it), nothing on stdout, with exit 2. None of
# them may install or build anything: the installers and build tools on PATH are stand-ins that
# note any call and fail it, so a command that would build before reading its arguments is caught
# at its first step.
# Usage: check_command_line.sh WORK_DIR COMMAND [ARGS...] [-- BAD_ARGS...]...
#        check_command_line.sh --table TABLE WORK_DIR
#   ARGS: what goes before the option, e.g. the program that scripts/wine-run runs
#   BAD_ARGS: the arguments of one more usage error, after its own --
#   TABLE: one command a line, its fields separated by tabs: a NAME, then the arguments above;
#          each is checked in WORK_DIR/NAME, and every one is checked whatever the others give
set -u
if [ "${1-}" = --table ]; then
    table=$2 work=$3 failed=0 rows=0
    [ -f "$table" ] || { echo "check_command_line.sh: no table at $table" >&2; exit 2; }
    while IFS= read -r line || [ -n "$line" ]; do
        [ -n "$line" ] || continue
        mapfile -t -d $'\t' fields < <(printf '%s' "$line")
        rows=$((rows + 1))
        "$0" "$work/${fields[0]}" "${fields[@]:1}" || { failed=1; echo "FAILED: the command line of ${fields[0]}" >&2; }
    done <"$table"
    [ "$rows" -gt 0 ] || { echo "check_command_line.sh: $table holds no command" >&2; exit 1; }
    [ "$failed" = 0 ] && echo "command lines: all $rows commands as every command here behaves"
    exit "$failed"
fi
work=$1
shift
command=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    command+=("$1")
    shift
done
rm -rf "$work"
called=$work/called
# shellcheck source=SCRIPTDIR/stand_in_tools.sh
source "$(dirname "$0")/stand_in_tools.sh"
make_stand_in_tools "$work/tools" "$called" || exit 1
failed=0

# Runs the command with ARGS; its output lands in $out and $err, its exit code in $status.
run() {
    out=$work/$runs.out err=$work/$runs.err
    runs=$((runs + 1))
    : >"$called"
    PATH=$work/tools:$PATH "${command[@]}" "$@" </dev/null >"$out" 2>"$err"
    status=$?
    if [ -s "$called" ]; then
        bad "$*: it ran '$(head -1 "$called" | cut -c1-80)' before reading its arguments"
    fi
}
shown() { head -c 600 "$1" | sed 's/^/    /'; }
runs=0

run --help
help=$out
[ "$status" = 0 ] || bad "--help: exit $status, expected 0"
[ -s "$out" ] || bad "--help printed nothing to stdout"
[ ! -s "$err" ] || bad "--help printed to stderr:"$'\n'"$(shown "$err")"

run -h
[ "$status" = 0 ] || bad "-h: exit $status, expected 0"
cmp -s "$out" "$help" || bad "-h did not print what --help prints"
[ ! -s "$err" ] || bad "-h printed to stderr:"$'\n'"$(shown "$err")"

# A usage error: exit 2, one line on stderr that holds NAMED (if given), nothing on stdout.
usage_error() {
    local what=$1 named=$2 lines
    [ "$status" = 2 ] || bad "$what: exit $status, expected 2"
    lines=$(wc -l <"$err")
    if [ "$lines" != 1 ]; then
        bad "$what: $lines lines on stderr, expected one:"$'\n'"$(shown "$err")"
    elif [ -n "$named" ] && ! grep -qF -- "$named" "$err"; then
        bad "$what: the error does not name $named: $(cat "$err")"
    fi
    [ ! -s "$out" ] || bad "$what: printed to stdout:"$'\n'"$(shown "$out")"
}
run --no-such-option
usage_error --no-such-option --no-such-option
first_error=$(cat "$err")

cases=1
while [ $# -gt 0 ]; do
    shift  # the --
    args=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        args+=("$1")
        shift
    done
    run "${args[@]}"
    usage_error "[${args[*]}]" ""
    cases=$((cases + 1))
done

if [ "$failed" = 0 ]; then
    echo "${command[*]}: --help and -h print the usage; $cases usage errors, each one line and exit 2"
    echo "  $(head -1 "$help")"
    echo "  $first_error"
fi
exit "$failed"
