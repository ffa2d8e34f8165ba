# Stand-ins for the tools that install and build, for a command that must not reach them: each
# notes its call in a log and fails. Sourced by the command-line checks.
# shellcheck shell=bash

# Fills DIR with the stand-ins; each appends "TOOL ARGS" to LOG when called.
make_stand_in_tools() {
    local dir=$1 log=$2 tool
    mkdir -p "$dir" || return 1
    for tool in apt apt-get dpkg dpkg-query sudo cmake ctest ninja make git npm node c++ g++ \
        clang++ clang++-14 x86_64-w64-mingw32-g++ valgrind shellcheck clang-format-14 zip; do
        printf '#!/bin/sh\necho "%s $*" >>"%s"\nexit 1\n' "$tool" "$log" >"$dir/$tool"
        chmod +x "$dir/$tool"
    done
}
