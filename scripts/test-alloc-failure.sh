#!/usr/bin/env bash
# The allocation-failure test over the real programs: builds what it needs in the linux preset's
# build (the programs, the selection generator and the LD_PRELOAD library alloc_fail_shim.so), then
# runs m264 --yes, jgdata rewrite, entities --out and build with the Nth malloc, anonymous mmap or
# pthread_create failed, for every N on small selection files and sampled N on a large one,
# helpers on and off (tests/alloc/alloc_failure_e2e.py). Prints a table per program and file and
# one summary line; fails on any crash, hang, wrong file, silent failure or file left behind.
#   scripts/test-alloc-failure.sh [--samples N] [--entities N] [--jobs N] [--only PROGRAM] [--keep DIR]
#   M264_ALLOC_BUILD names another build folder, which is then used as it is.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
if [ -n "${M264_ALLOC_BUILD:-}" ]; then
    build=$M264_ALLOC_BUILD
else
    build=$root/build/linux
    [ -f "$build/CMakeCache.txt" ] || cmake --preset linux
    cmake --build --preset linux --target m264 jgdata e2e_gen_selection alloc_fail_shim
fi
exec python3 "$root/tests/alloc/alloc_failure_e2e.py" --build "$build" --source "$root" "$@"
