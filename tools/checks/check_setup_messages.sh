#!/usr/bin/env bash
# What ./run says while it sets up a fresh machine: what it installs and that it takes minutes,
# before apt-get runs; and apt-get's and CMake's own errors on stderr when they fail, not hidden.
# The installer and CMake are stand-ins that fail the way the real ones do.
# Usage: check_setup_messages.sh SOURCE_DIR WORK_DIR
set -u
src=$1 work=$2
rm -rf "$work"
mkdir -p "$work/scripts" "$work/tools"
# A copy of the shared scripts, so that their logs land in WORK_DIR/build, not in the real tree.
cp -R "$src/scripts/common.sh" "$src/scripts/lib" "$work/scripts/" || exit 1
failed=0
bad() { echo "$*" >&2; failed=1; }

# Every package missing; root, so no sudo. apt-get fails its install as it does for a package
# the lists lack: the reason on stdout, the error on stderr. CMake fails to configure the same way.
tools=$work/tools out=$work/out
printf '#!/bin/sh\nexit 1\n' >"$tools/dpkg-query"
printf '#!/bin/sh\necho 0\n' >"$tools/id"
cat >"$tools/apt-get" <<TOOL
#!/bin/sh
grep -q 'a few minutes' "$out" || echo "apt-get ran before ./run said what it installs" >>"$work/early"
case " \$* " in
    *" update "*) echo "Reading package lists..."; exit 0 ;;
esac
echo "Package wine64 has no installation candidate"
echo "E: Package 'wine64' has no installation candidate" >&2
exit 100
TOOL
cat >"$tools/cmake" <<'TOOL'
#!/bin/sh
echo "-- Configuring incomplete, errors occurred!"
echo "CMake Error at CMakeLists.txt:3 (project): No CMAKE_CXX_COMPILER could be found." >&2
exit 1
TOOL
chmod +x "$tools"/*

# Runs FUNCTION of the shared script; stdout to $out, stderr to $err, the exit code in $status.
run() {
    err=$work/$1.err
    PATH=$tools:$PATH LANG=C bash -c 'source "$0/scripts/common.sh" && "$@"' "$work" "$@" \
        </dev/null >"$out" 2>"$err"
    status=$?
}

run vcc_install_packages
[ "$status" = 1 ] || bad "vcc_install_packages with a failing apt-get: exit $status, expected 1"
[ ! -e "$work/early" ] || bad "$(cat "$work/early")"
grep -q '^Installing [0-9]* Debian packages with apt-get' "$out" \
    || bad "vcc_install_packages does not say what it installs: [$(cat "$out")]"
grep -qw wine64 "$out" || bad "vcc_install_packages does not name the packages: [$(cat "$out")]"
for line in "Package wine64 has no installation candidate" "E: Package 'wine64' has no installation candidate"; do
    grep -qF -- "$line" "$err" || bad "apt-get's [$line] is not on stderr: [$(cat "$err")]"
done
[[ $(tail -n 1 "$err") == "error: apt-get install failed"* ]] \
    || bad "the last line on stderr is [$(tail -n 1 "$err")], expected apt-get's failure named"

run vcc_preset native
[ "$status" = 1 ] || bad "vcc_preset with a failing CMake: exit $status, expected 1"
for line in "-- Configuring incomplete, errors occurred!" "CMake Error at CMakeLists.txt:3 (project)"; do
    grep -qF -- "$line" "$err" || bad "CMake's [$line] is not on stderr: [$(cat "$err")]"
done
[[ $(tail -n 1 "$err") == "error: configuring the native tree failed"* ]] \
    || bad "the last line on stderr is [$(tail -n 1 "$err")], expected the configure's failure named"

[ "$failed" = 0 ] && echo "set-up messages: what is installed is said before apt-get runs; apt-get's and CMake's errors are shown"
exit "$failed"
