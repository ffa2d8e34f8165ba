#!/usr/bin/env bash
# Checks the built module the way the game's loader sees it: its DLL imports, the five hook
# functions by their decorated names, no exports, and the security flags.
# Usage: check_module_pe.sh OBJDUMP MODULE IMPORTS
#   IMPORTS: the list of what the module may import (testing/module_imports.txt), which every check
#   of its import table reads
set -u
objdump=$1 module=$2 imports=$3
fail=0
problem() { echo "module check: $*" >&2; fail=1; }
listed() { sed -n "s/^$1 //p" "$imports" | sort; }

[ -f "$module" ] || { echo "module check: no module at $module" >&2; exit 1; }
dump=$("$objdump" -p "$module") || { echo "module check: $objdump cannot read $module" >&2; exit 1; }
# A native Windows objdump (MSYS2's) ends its lines with CR LF.
dump=${dump//$'\r'/}

grep -q 'file format pei-x86-64' <<<"$dump" || problem "not a 64-bit (PE32+, x86-64) image"
grep -qx 'Magic[[:space:]]*020b[[:space:]]*(PE32+)' <<<"$dump" || problem "optional header is not PE32+"
sed -n '/^Characteristics/,/^$/p' <<<"$dump" | grep -qx '[[:space:]]*DLL' || problem "the image is not marked as a DLL"

# Which DLLs it needs: exactly these, case as the linker writes them.
dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$dump" | sort)
expected_dlls=$( (listed dll; listed mingw-dll) | sort)
[ "$dlls" = "$expected_dlls" ] || problem "imports from DLLs [${dlls//$'\n'/ }], expected [${expected_dlls//$'\n'/ }]"

# What it takes from the hook library: exactly the five decorated names.
hook=$(awk '/DLL Name: ScriptHookV.dll/{on=1; next} /DLL Name:/{on=0} on && NF==3 && $1 ~ /^[0-9a-f]+$/ {print $3}' <<<"$dump" | sort)
expected_hook=$(listed hook)
[ "$hook" = "$expected_hook" ] || problem "imports from ScriptHookV.dll [${hook//$'\n'/ }], expected [${expected_hook//$'\n'/ }]"

user32=$(awk '/DLL Name: USER32.dll/{on=1; next} /DLL Name:/{on=0} on && NF==3 && $1 ~ /^[0-9a-f]+$/ {print $3}' <<<"$dump" | sort)
expected_user32=$(listed user32)
[ "$user32" = "$expected_user32" ] || problem "imports from USER32.dll [${user32//$'\n'/ }], expected [${expected_user32//$'\n'/ }]"
for function in $(listed kernel32); do
    awk -v f="$function" '/DLL Name: KERNEL32.dll/{on=1; next} /DLL Name:/{on=0} on && $3==f {found=1} END{exit !found}' <<<"$dump" \
        || problem "does not import $function from KERNEL32.dll"
done

# No exports. GNU ld writes an export directory even for a DLL that exports nothing; it must
# count no functions and no names. Without the two counts there is nothing to judge, which fails.
counts=$(sed -n '/^Number in:/,/^Table Addresses/p' <<<"$dump" | awk '/Table/ && $NF ~ /^[0-9a-f]+$/ {print $NF}')
if [ "$(wc -w <<<"$counts")" != 2 ]; then
    problem "objdump shows no export directory's two counts (no \"Number in:\" block): the exports cannot be checked"
fi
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
