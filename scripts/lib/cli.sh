# The commands' command lines: their help, usage errors and failures, and --record. Sourced by scripts/common.sh, not run.
# shellcheck shell=bash

# The command as it was started (./run, scripts/preview), for its messages and help.
VCC_COMMAND=${0#"$VCC_ROOT"/}
[[ $VCC_COMMAND == */* ]] || VCC_COMMAND=./$VCC_COMMAND

# The command line as it was started, for the figures a run records: sourced without arguments,
# this file sees the script's own.
VCC_COMMAND_LINE=$VCC_COMMAND
[ $# -eq 0 ] || VCC_COMMAND_LINE+=$(printf ' %q' "$@")

# A failure: one line on stderr, exit 1.
vcc_die() {
    echo "error: $*" >&2
    exit 1
}

# A bad command line: one line on stderr, exit 2, before anything is installed or built.
vcc_usage_error() {
    echo "$VCC_COMMAND: $*" >&2
    exit 2
}

# An option the command does not know.
vcc_unknown_option() {
    vcc_usage_error "unknown option '$1' (try $VCC_COMMAND --help)"
}

# For -h and --help: prints the command's opening comment, its purpose and usage, to stdout. The
# comment is the one place that states the usage.
vcc_help() {
    sed -n '2,/^[^#]\|^$/{/^#/!d; /^# shellcheck /d; s/^# \{0,1\}//; p}' "$0"
}

# For a command that takes no arguments: help, or a usage error for anything else.
vcc_no_arguments() {
    [ $# -gt 0 ] || return 0
    case $1 in
        -h | --help) vcc_help; exit 0 ;;
        -*) vcc_unknown_option "$1" ;;
        *) vcc_usage_error "takes no arguments, but was given '$1' (try $VCC_COMMAND --help)" ;;
    esac
}

# The argument of the commands that record their figures: takes --record (once at most) out of the
# command line. VCC_RECORD is then yes or no, and VCC_ARGS holds the other arguments in order.
# -h and --help print the help and any other option is unknown, unless --own-options comes first:
# then the command reads its options itself from VCC_ARGS.
# Usage: vcc_take_record [--own-options] "$@"
vcc_take_record() {
    local own=no arg
    if [ "${1-}" = --own-options ]; then
        own=yes
        shift
    fi
    VCC_RECORD=no VCC_ARGS=()
    for arg in "$@"; do
        if [ "$arg" = --record ]; then
            [ "$VCC_RECORD" = no ] || vcc_usage_error "--record given twice (try $VCC_COMMAND --help)"
            VCC_RECORD=yes
        elif [ "$own" = no ] && [[ $arg == -* ]]; then
            case $arg in
                -h | --help) vcc_help; exit 0 ;;
                *) vcc_unknown_option "$arg" ;;
            esac
        else
            VCC_ARGS+=("$arg")
        fi
    done
}
