#!/usr/bin/env bash
# Copies a PE image with its COFF machine field rewritten, to make a module for another processor.
# Usage: set_machine.sh IN OUT MACHINE_HEX (e.g. aa64 for ARM64)
set -euo pipefail
in=$1 out=$2 machine=$3
# e_lfanew, at byte 0x3C, is the offset of "PE\0\0"; the machine field follows it.
lfanew=$(od -An -tu4 -j60 -N4 "$in" | tr -d ' ')
cp "$in" "$out.tmp"
printf '%b' "\\x${machine:2:2}\\x${machine:0:2}" | dd of="$out.tmp" bs=1 seek=$((lfanew + 4)) conv=notrunc status=none
mv "$out.tmp" "$out"
