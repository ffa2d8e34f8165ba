#!/usr/bin/env bash
# Checks a program against the command-line rules every program here keeps: -h and --help print
# the usage to stdout and exit 0; each usage error prints one line to stderr, nothing to stdout,
# and exits 2.
# Usage: usage_rules.sh COMMAND... [-- BAD_ARGS...]...
#   COMMAND...   the program, with what runs it (e.g. scripts/wine-run PROGRAM.exe)
#   BAD_ARGS...  the arguments of one usage error, after its own --; none at all is one too
set -u
command=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    command+=("$1")
    shift
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failed=0
bad() {
    echo "FAIL: $*" >&2
    sed 's/^/  stdout: /' "$out/stdout" >&2
    sed 's/^/  stderr: /' "$out/stderr" >&2
    failed=1
}
run() { "${command[@]}" "$@" >"$out/stdout" 2>"$out/stderr"; }

for flag in -h --help; do
    run "$flag"
    status=$?
    if [ "$status" -ne 0 ] || ! grep -q '^usage: ' "$out/stdout" || [ -s "$out/stderr" ]; then
        bad "${command[*]} $flag: exit $status; expected the usage on stdout, nothing on stderr, exit 0"
    fi
done

cases=0
while [ $# -gt 0 ]; do
    shift  # the --
    args=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        args+=("$1")
        shift
    done
    cases=$((cases + 1))
    run "${args[@]}"
    status=$?
    lines=$(wc -l <"$out/stderr")
    if [ "$status" -ne 2 ] || [ "$lines" -ne 1 ] || [ -s "$out/stdout" ]; then
        bad "${command[*]} ${args[*]}: exit $status, $lines lines on stderr; expected a usage error:" \
            "one line on stderr, nothing on stdout, exit 2"
    fi
done
[ "$failed" = 0 ] && echo "${command[*]}: help on stdout, $cases usage errors each one line and exit 2"
exit "$failed"
