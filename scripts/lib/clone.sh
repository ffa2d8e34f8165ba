# What ./run and ./test check of the clone before they build anything: a path the build can take,
# a build tree this user can write, one of them at a time, and Ctrl-C stopping the whole run.
# Sourced by scripts/common.sh, not run.
# shellcheck shell=bash

# The characters a clone's path may not hold: the shells, CMake (whose lists split at ;), Ninja
# and Make each read one of them in a path as their own, and a control character prints as
# something else. Spaces and letters of any script are fine.
VCC_PATH_CHARACTERS="&()\$'\"\\;[]#\`|<>*?%=:"
# The longest path of the clone that works, in bytes (a letter beyond ASCII takes two or three,
# so a byte is never less than a character): Windows programs under Wine open at most 259
# characters of a path, Z: included. ./run's deepest such file is its module, 43 below the
# clone: a clone of 200 bytes plays, one of 235 does not. ./test's is the Unicode folder test's
# module, about 80 below: 170 passes, 200 does not. (dlltool, named in its own folder, no
# longer limits it.)
# shellcheck disable=SC2034 # for ./run and ./test
VCC_RUN_PATH_LIMIT=200 VCC_TEST_PATH_LIMIT=170

# The path of the clone, printable and cut short, for a message.
vcc_shown_path() {
    local path=${1//[^[:print:]]/?}
    [ ${#path} -le 100 ] || path="${path:0:60}...${path: -30}"
    printf '%s' "$path"
}

# Refuses, in one line with exit 2, a clone whose path the build cannot take: a character of
# VCC_PATH_CHARACTERS or a control character, or more than LIMIT bytes. Nothing is built or run
# from the path before this.
# Usage: vcc_check_clone_path LIMIT
vcc_check_clone_path() {
    local limit=$1 path=$VCC_ROOT i char bytes
    for ((i = 0; i < ${#VCC_PATH_CHARACTERS}; i++)); do
        char=${VCC_PATH_CHARACTERS:i:1}
        if [[ $path == *"$char"* ]]; then
            vcc_usage_error "the clone's path $(vcc_shown_path "$path") holds '$char', which the build cannot take in a path; move the clone to a folder without any of $VCC_PATH_CHARACTERS"
        fi
    done
    if [[ $path == *[[:cntrl:]]* ]]; then
        vcc_usage_error "the clone's path $(vcc_shown_path "$path") holds a control character (a tab or a line break); move the clone to a folder without one"
    fi
    bytes=$(LC_ALL=C; echo "${#path}")
    if [ "$bytes" -gt "$limit" ]; then
        vcc_usage_error "the clone's path is $bytes bytes long, over the $limit that $VCC_COMMAND can build in; move the clone to a shorter one"
    fi
}

# Refuses a build tree this user cannot write, as one left by a run through sudo is: names whose
# files they are and the command that gives them back. Before anything is built, since the build
# would fail deep inside with another tool's words.
vcc_check_build_writable() {
    [ -e "$VCC_BUILD" ] || return 0
    local first count owner me
    first=$(find "$VCC_BUILD" ! -writable -print -quit 2>/dev/null)
    [ -n "$first" ] || return 0
    count=$(find "$VCC_BUILD" ! -writable 2>/dev/null | wc -l)
    owner=$(stat -c %U -- "$first" 2>/dev/null || echo "another user")
    me=$(id -un 2>/dev/null || id -u)
    vcc_die "build/ holds $count files this user ($me) cannot write, owned by $owner (a run through sudo leaves them so); give them back with: sudo chown -R $(printf '%q' "$me"): $(printf '%q' "$VCC_BUILD")"
}

# One ./run or ./test at a time in a clone: the second says so and stops, since two builds of
# one tree break each other's files. The lock is on build/.lock, on file descriptor 8, which
# scripts/wine-run closes so that Wine's server, which outlives the run, does not keep it. A
# command that ./run or ./test starts in the same clone (a test of the commands) runs inside the
# lock its caller holds.
vcc_lock_build() {
    [ "${VCC_BUILD_LOCKED-}" != "$VCC_BUILD" ] || return 0
    vcc_make_dir "$VCC_BUILD"
    exec 8>>"$VCC_BUILD/.lock" || vcc_die "cannot open $VCC_BUILD/.lock"
    flock -n 8 || vcc_die "another ./run or ./test is running in this clone (it holds build/.lock); wait for it to finish, then run $VCC_COMMAND again"
    export VCC_BUILD_LOCKED=$VCC_BUILD
}

# Ctrl-C stops the command at once and says so, exit 130: the stage it is in gets the signal from
# the terminal and stops, and this shell, which gets it too, stops after it instead of going on.
vcc_stop_on_interrupt() {
    trap 'echo >&2; echo "$VCC_COMMAND: interrupted" >&2; exit 130' INT
    trap 'echo "$VCC_COMMAND: terminated" >&2; exit 143' TERM
}
