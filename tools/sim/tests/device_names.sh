#!/usr/bin/env bash
# A scenario or an output named like a Windows device (any case, any extension) is refused in one
# line, exit 2, and never hangs: Windows and Wine open the device in place of such a file, and a
# serial port waits for ever. Names that only begin like one play.
# Usage: device_names.sh WORK_DIR SCENARIO PROGRAM [ARGS...]
#   PROGRAM [ARGS...]: the simulator as it is run, e.g. vcc_sim, or wine-run vcc_sim_host --module M
set -u
work=$1 scenario=$2
shift 2
rm -rf "$work"
mkdir -p "$work/batch" "$work/logs"
failed=0
# Each run is bounded, so that a hang is a failure and not a stuck test.
run() { timeout 60 "$@" >/dev/null 2>"$work/err"; }
program=$(basename "$1" .exe)
[[ $program == wine-run ]] && program=$(basename "$2" .exe)

refused() {
    local name=$1 device=$2
    shift 2
    run "$@"
    local status=$?
    if [ "$status" != 2 ] || [ "$(wc -l <"$work/err")" != 1 ] ||
        ! grep -qF "$name is named like the Windows device $device," "$work/err"; then
        echo "FAIL: $name: exit $status, stderr [$(cat "$work/err")], expected 2 and the device $device" >&2
        failed=1
    fi
}
for pair in aux.scn:AUX com1.scn:COM1 nul.scn:NUL con.scn:CON prn.scn:PRN lpt1.scn:LPT1 \
    Aux.txt:AUX NUL.SCN:NUL lpt9.drive.scn:LPT9; do
    name=${pair%:*}
    cp "$scenario" "$work/$name"
    refused "$work/$name" "${pair#*:}" "$@" "$work/$name"
done
for pair in nul.log:NUL COM3.log:COM3; do
    refused "$work/${pair%:*}" "${pair#*:}" "$@" --log "$work/${pair%:*}" "$scenario"
done
refused "$work/con.txt" CON "$@" --timeline "$work/con.txt" "$scenario"
cp "$scenario" "$work/batch/1.scn"
cp "$scenario" "$work/batch/com2.scn"
refused "$work/batch/com2.scn" COM2 "$@" --batch "$work/batch" --log-dir "$work/logs"
[ -z "$(ls -A "$work/logs")" ] || { echo "FAIL: the refused batch wrote a log" >&2; failed=1; }

# Only the whole name before the first dot is a device's.
for name in auxiliary.scn com10.scn console.scn nul_drive.scn; do
    cp "$scenario" "$work/$name"
    run "$@" --log "$work/${name%.scn}.log" "$work/$name"
    status=$?
    if [ "$status" != 0 ] || [ ! -s "$work/${name%.scn}.log" ]; then
        echo "FAIL: $name did not play: exit $status, stderr [$(cat "$work/err")]" >&2
        failed=1
    fi
done
[ "$failed" = 0 ] && echo "$program: names of Windows devices refused, the others played"
exit "$failed"
