#!/usr/bin/env bash
# vcc_screen_check refuses, with exit 1 and a line saying why, a picture that is not XML with one
# root element and no document type (a well-formed one gets as far as the picture's own checks),
# and inputs too large or not a call log, said in one short printable line.
# Usage: screen_check_refuses.sh SCREEN_CHECK WORK_DIR
set -u
check=$1 work=$2
mkdir -p "$work"
failed=0
printf 'frame 0 tick 0\n' >"$work/run.log"
# Each case: the document, then the words its refusal must hold.
cases=(
    '' 'not XML'
    '<svg>' 'not XML'
    '<svg></g>' 'not XML'
    '<svg x=1/>' 'not XML'
    '<svg/><svg/>' 'not XML: 2 root elements'
    '<!DOCTYPE svg><svg/>' 'a document type'
    '<svg/>' 'the root element lacks width="960"'
)
for ((i = 0; i < ${#cases[@]}; i += 2)); do
    printf '%s' "${cases[i]}" >"$work/picture.svg"
    out=$("$check" "$work/run.log" "$work/picture.svg" 0 never 2>&1)
    status=$?
    if [ "$status" != 1 ] || ! grep -qF -- "${cases[i + 1]}" <<<"$out"; then
        echo "FAIL: [${cases[i]}] gave exit $status and [$out], expected 1 and [${cases[i + 1]}]" >&2
        failed=1
    fi
done
# Inputs too large are refused from their size, a device's before it is read whole; a bad log line
# is echoed cut short and printable. Short and printable, that is, but for the paths of this work
# folder, which a clone in a deep folder of any letters makes long.
refused() {
    local expected=$1
    shift
    timeout 60 "$check" "$@" >/dev/null 2>"$work/err"
    local status=$?
    local shown
    shown=$(sed "s|$work|W|g" "$work/err")
    if [ "$status" != 1 ] || [ "$(wc -l <"$work/err")" != 1 ] ||
        ! grep -qF -- "$expected" "$work/err" || [ "$(wc -c <<<"$shown")" -gt 300 ] ||
        LC_ALL=C grep -q '[^[:print:]]' <<<"$shown"; then
        echo "FAIL: $*: exit $status, stderr [$(head -c 300 "$work/err")], expected 1 and one short line [$expected]" >&2
        failed=1
    fi
}
refused '/dev/zero is more than 200 KB' "$work/run.log" /dev/zero 0 never
refused '/dev/zero is more than 64 MB' /dev/zero "$work/picture.svg" 0 never
head -c 300000 /dev/zero | tr '\0' ' ' >"$work/large.svg"
refused "$work/large.svg is more than 200 KB" "$work/run.log" "$work/large.svg" 0 never
{
    printf 'frame 0 tick 0\n  '
    head -c 2000000 /dev/zero | tr '\0' 'x'
    printf '\001\377\n'
} >"$work/long.log"
refused 'line 2 of the call log is no call as the call formatter writes it:   xxxx' \
    "$work/long.log" "$work/picture.svg" 0 never
printf 'frame 0 tick 0\n\033[31m\001\n' >"$work/binary.log"
refused 'line 2 of the call log is no line a host writes: \x1b[31m\x01' \
    "$work/binary.log" "$work/picture.svg" 0 never

[ "$failed" = 0 ] && echo "screen check: $((${#cases[@]} / 2)) pictures and 5 inputs refused as they should be"
exit "$failed"
