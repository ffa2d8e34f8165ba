#!/usr/bin/env bash
# One command's command line, as every command here behaves: -h and --help print the usage to
# stdout, nothing to stderr, and exit 0; an unknown option is refused in one line on stderr that
# names it, with exit 2. Neither may install or build anything: the installers and build tools on
# PATH are stand-ins that note any call and fail it, so a command that would build before reading
# its arguments is caught at its first step.
# Usage: check_command_line.sh WORK_DIR COMMAND [ARGS...]
#   ARGS: what goes before the option, e.g. the program that scripts/wine-run runs
set -u
work=$1
shift
rm -rf "$work"
called=$work/called
# shellcheck source=SCRIPTDIR/stand_in_tools.sh
source "$(dirname "$0")/stand_in_tools.sh"
make_stand_in_tools "$work/tools" "$called" || exit 1
failed=0
bad() {
    echo "$*"
    failed=1
}

# Runs the command with OPTION; its output lands in $work/OPTION.out and .err.
run() {
    local option=$1
    out=$work/$option.out err=$work/$option.err
    : >"$called"
    PATH=$work/tools:$PATH "${command[@]}" "$option" </dev/null >"$out" 2>"$err"
    status=$?
    if [ -s "$called" ]; then
        bad "$option: it ran '$(head -1 "$called" | cut -c1-80)' before reading its arguments"
    fi
}
shown() { head -c 600 "$1" | sed 's/^/    /'; }

command=("$@")
run --help
help=$out
[ "$status" = 0 ] || bad "--help: exit $status, expected 0"
[ -s "$out" ] || bad "--help printed nothing to stdout"
[ ! -s "$err" ] || bad "--help printed to stderr:"$'\n'"$(shown "$err")"

run -h
[ "$status" = 0 ] || bad "-h: exit $status, expected 0"
cmp -s "$out" "$help" || bad "-h did not print what --help prints"
[ ! -s "$err" ] || bad "-h printed to stderr:"$'\n'"$(shown "$err")"

run --no-such-option
[ "$status" = 2 ] || bad "--no-such-option: exit $status, expected 2"
lines=$(wc -l <"$err")
if [ "$lines" != 1 ]; then
    bad "--no-such-option: $lines lines on stderr, expected one:"$'\n'"$(shown "$err")"
elif ! grep -qF -- --no-such-option "$err"; then
    bad "--no-such-option: the error does not name the option: $(cat "$err")"
fi

if [ "$failed" = 0 ]; then
    echo "${command[*]}: --help and -h print the usage, an unknown option is one line and exit 2"
    echo "  $(head -1 "$help")"
    echo "  $(cat "$err")"
fi
exit "$failed"
