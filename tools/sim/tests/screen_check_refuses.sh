#!/usr/bin/env bash
# vcc_screen_check refuses, with exit 1 and a line saying why, a picture that is not XML with one
# root element and no document type; a well-formed one gets as far as the picture's own checks.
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
[ "$failed" = 0 ] && echo "screen check: $((${#cases[@]} / 2)) pictures refused as they should be"
exit "$failed"
