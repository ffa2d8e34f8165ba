# Shared by ./run, ./test and the scripts: the clone's folders, and the helpers in scripts/lib/,
# one file for each job. Sourced, not run.
# shellcheck shell=bash

VCC_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
VCC_BUILD=$VCC_ROOT/build
# The native preset's tree, and the Windows tree it builds inside itself: the module and the
# Windows tools.
VCC_NATIVE=$VCC_BUILD/native
VCC_WINDOWS=$VCC_NATIVE/windows
# shellcheck disable=SC2034 # for the scripts that source this
VCC_MODULE=$VCC_WINDOWS/VehicleColorCycle.asi

# shellcheck source=SCRIPTDIR/lib/cli.sh
source "$VCC_ROOT/scripts/lib/cli.sh"
# shellcheck source=SCRIPTDIR/lib/outputs.sh
source "$VCC_ROOT/scripts/lib/outputs.sh"
# shellcheck source=SCRIPTDIR/lib/apt.sh
source "$VCC_ROOT/scripts/lib/apt.sh"
# shellcheck source=SCRIPTDIR/lib/presets.sh
source "$VCC_ROOT/scripts/lib/presets.sh"
# shellcheck source=SCRIPTDIR/lib/checkout.sh
source "$VCC_ROOT/scripts/lib/checkout.sh"
# shellcheck source=SCRIPTDIR/lib/record.sh
source "$VCC_ROOT/scripts/lib/record.sh"
# shellcheck source=SCRIPTDIR/lib/clone.sh
source "$VCC_ROOT/scripts/lib/clone.sh"
