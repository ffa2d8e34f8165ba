# COUNT and SEED as every differential script takes them: what is wrong with one, or nothing.
# Sourced by tools/sim/tests/differential_lib.sh and by scripts/differential, which report it each in
# its own words.
# shellcheck shell=bash

# COUNT: a whole number from 1 to 10,000,000.
diff_count_problem() {
    if ! [[ $1 =~ ^[1-9][0-9]{0,7}$ ]] || [ "$1" -gt 10000000 ]; then
        echo "COUNT must be a whole number from 1 to 10000000, not '$1'"
    fi
}

# SEED: a whole number of up to 15 digits.
diff_seed_problem() {
    [[ $1 =~ ^[0-9]{1,15}$ ]] || echo "SEED must be a whole number of up to 15 digits, not '$1'"
}
