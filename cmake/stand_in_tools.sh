# Stand-ins for the tools that install, build or make a root to run in, for a command that must
# not reach them: each notes its call in a log and fails. Sourced by the command-line checks.
# shellcheck shell=bash

# Fills DIR with the stand-ins; each appends "TOOL ARGS" to LOG when called.
make_stand_in_tools() {
    local dir=$1 log=$2 tool
    mkdir -p "$dir" || return 1
    for tool in apt apt-get dpkg dpkg-query sudo cmake ctest ninja make git npm node c++ g++ \
        clang++ clang++-14 x86_64-w64-mingw32-g++ valgrind shellcheck clang-format-14 zip debootstrap \
        chroot mount; do
        printf '#!/bin/sh\necho "%s $*" >>"%s"\nexit 1\n' "$tool" "$log" >"$dir/$tool"
        chmod +x "$dir/$tool"
    done
}

# Runs COMMAND... with WORK/tools (made by make_stand_in_tools WORK/tools WORK/called) first on
# PATH: it must exit with STATUS and print LINE alone on stderr, calling no stand-in. Otherwise
# says what differs on stderr and returns 1.
stand_in_expect() {
    local work=$1 status=$2 line=$3 got result=0
    shift 3
    : >"$work/called"
    PATH=$work/tools:$PATH "$@" </dev/null >/dev/null 2>"$work/err"
    got=$?
    if [ "$got" != "$status" ] || [ "$(cat "$work/err")" != "$line" ]; then
        echo "$*: exit $got, expected $status with [$line]; stderr:"$'\n'"$(head -5 "$work/err")" >&2
        result=1
    fi
    if [ -s "$work/called" ]; then
        echo "$*: ran '$(head -1 "$work/called")' before reading its arguments" >&2
        result=1
    fi
    return "$result"
}

# For a script of cases: the caller sets work (the folder of make_stand_in_tools) and failed=0.
# bad MESSAGE... says what is wrong on stderr and marks the run failed; expect STATUS LINE
# COMMAND... runs one case as stand_in_expect does and marks the run failed if it differs.
# shellcheck disable=SC2034 # failed is the caller's
bad() {
    echo "$*" >&2
    failed=1
}
# shellcheck disable=SC2034 # failed is the caller's
expect() {
    stand_in_expect "$work" "$@" || failed=1
}
