# What a timeline says when the module broke the plug-in's rule or drew what the pictures cannot:
# a test of the plug-in itself finds none. Sourced, not run.
# shellcheck shell=bash

# no_marks WHAT TIMELINE...: nothing if no TIMELINE has a mark or a note; else says so under WHAT,
# with the first three such lines, on stderr, and fails.
no_marks() {
    local what=$1 pattern='!!|  the picture (cannot|has no)'
    shift
    grep -qE "$pattern" "$@" || return 0
    {
        echo "$what: the timeline marks the plug-in against its own rule, or what it drew:"
        grep -m3 -E "$pattern" "$@"
    } >&2
    return 1
}
