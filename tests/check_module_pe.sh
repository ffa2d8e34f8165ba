#!/usr/bin/env bash
# Checks the built module the way the game's loader sees it: its DLL imports, the five hook
# functions by their decorated names, no exports, and the security flags.
# Usage: check_module_pe.sh OBJDUMP MODULE
set -u
objdump=$1 module=$2
fail=0
problem() { echo "module check: $*" >&2; fail=1; }
# A list, one a line, on one line.
words() { tr '\n' ' ' <<<"$1" | sed 's/ $//'; }

[ -f "$module" ] || { echo "module check: no module at $module" >&2; exit 1; }
dump=$("$objdump" -p "$module") || { echo "module check: $objdump cannot read $module" >&2; exit 1; }

grep -q 'file format pei-x86-64' <<<"$dump" || problem "not a 64-bit (PE32+, x86-64) image"
grep -qx 'Magic[[:space:]]*020b[[:space:]]*(PE32+)' <<<"$dump" || problem "optional header is not PE32+"
sed -n '/^Characteristics/,/^$/p' <<<"$dump" | grep -qx '[[:space:]]*DLL' || problem "the image is not marked as a DLL"

# Which DLLs it needs: exactly these, case as the linker writes them.
dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$dump" | sort)
expected_dlls=$(printf '%s\n' KERNEL32.dll ScriptHookV.dll USER32.dll msvcrt.dll | sort)
[ "$dlls" = "$expected_dlls" ] || problem "imports from DLLs [$(words "$dlls")], expected [$(words "$expected_dlls")]"

# What it takes from the hook library: exactly the five decorated names.
hook=$(awk '/DLL Name: ScriptHookV.dll/{on=1; next} /DLL Name:/{on=0} on && NF==3 && $1 ~ /^[0-9a-f]+$/ {print $3}' <<<"$dump" | sort)
expected_hook=$(printf '%s\n' \
    '?scriptRegister@@YAXPEAUHINSTANCE__@@P6AXXZ@Z' '?scriptWait@@YAXK@Z' \
    '?nativeInit@@YAX_K@Z' '?nativePush64@@YAX_K@Z' '?nativeCall@@YAPEA_KXZ' | sort)
[ "$hook" = "$expected_hook" ] || problem "imports from ScriptHookV.dll [$(words "$hook")], expected [$(words "$expected_hook")]"

# From USER32.dll exactly the key state and which window is in front; from KERNEL32.dll (which
# the C++ runtime uses too) at least the tick and the game's own process id.
user32=$(awk '/DLL Name: USER32.dll/{on=1; next} /DLL Name:/{on=0} on && NF==3 && $1 ~ /^[0-9a-f]+$/ {print $3}' <<<"$dump" | sort)
expected_user32=$(printf '%s\n' GetAsyncKeyState GetForegroundWindow GetWindowThreadProcessId | sort)
[ "$user32" = "$expected_user32" ] || problem "imports from USER32.dll [$(words "$user32")], expected [$(words "$expected_user32")]"
for function in GetTickCount GetCurrentProcessId; do
    awk -v f="$function" '/DLL Name: KERNEL32.dll/{on=1; next} /DLL Name:/{on=0} on && $3==f {found=1} END{exit !found}' <<<"$dump" \
        || problem "does not import $function from KERNEL32.dll"
done

# No exports. GNU ld writes an export directory even for a DLL that exports nothing; it must
# count no functions and no names.
counts=$(sed -n '/^Number in:/,/^Table Addresses/p' <<<"$dump" | awk '/Table/ && $NF ~ /^[0-9a-f]+$/ {print $NF}')
for count in $counts; do
    [ "$((16#$count))" = 0 ] || problem "exports $((16#$count)) entries, expected none"
done

for flag in DYNAMIC_BASE NX_COMPAT HIGH_ENTROPY_VA; do
    sed -n '/^DllCharacteristics/,/^[A-Z]/p' <<<"$dump" | grep -qw "$flag" || problem "DllCharacteristics lacks $flag"
done

if [ "$fail" = 0 ]; then
    echo "module check: $module loads as expected (imports, no exports, flags)"
fi
exit "$fail"
