#!/usr/bin/env bash
# Installs what is missing, checks that every source is formatted, builds
# everything (warnings are errors, in build-test/), links the program whole
# once more from the same objects to find two types of one name (ruk_odr)
# and runs every test headless. Exits non-zero on any failure.
# The benchmarks are built, not run.
#   RUK_JOBS=N scripts/test.sh     N builds and tests at a time (default: every core)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${RUK_JOBS:-$(nproc)}"
case "$jobs" in
  '' | *[!0-9]* | 0*) echo "RUK_JOBS must be a whole number from 1: '$jobs'" >&2; exit 2 ;;
esac

"$root/scripts/install-deps.sh" --test

# Every source as the committed .clang-format writes it, on every core.
git -C "$root" ls-files -z -- '*.cpp' '*.h' '*.c' | (cd "$root" && xargs -0 -n 64 -P "$jobs" clang-format --dry-run -Werror)
# Checks and no optimisation as in a Debug build, without debug information
# (a test run reads none, and the build fits a small machine) but in the
# areas' libraries, whose definitions the name check places by it. RUK_ODR_CHECK
# adds ruk_odr, the program linked whole with link-time optimisation: two
# different types of one name in two areas fail the build there, as the
# area tests cannot see.
# Built to fit a small machine: Ninja (for a new tree; one a developer made
# keeps its generator), each target's sources compiled in batches (unity
# build) and the links but ruk_odr's by lld.
CMAKE_GENERATOR="${CMAKE_GENERATOR:-Ninja}" \
  cmake -S "$root" -B "$root/build-test" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g0 -DCMAKE_C_FLAGS_DEBUG=-g0 \
  -DRUK_WERROR=ON -DRUK_TESTS=ON -DRUK_BENCH=ON -DRUK_ODR_CHECK=ON -DCMAKE_UNITY_BUILD=ON -DRUK_LINKER=lld
cmake --build "$root/build-test" -j"$jobs"

export QT_QPA_PLATFORM=offscreen
export LC_ALL=C.UTF-8
cd "$root/build-test"
rc=0
ctest --output-on-failure --no-tests=error -j"$jobs" || rc=$?
# The cases by program, the skipped ones counted: an entry whose cases
# partly skipped passes in ctest's count.
python3 "$root/tests/tools/casi-saltati.py" "$root/build-test" || true
exit "$rc"
