#!/usr/bin/env bash
# Installs what is missing, checks that every source is formatted, builds
# everything (warnings are errors, in build-test/), links the program whole
# once more to find two types of one name (build-odr/) and runs every test
# headless. Exits non-zero on any failure.
# The benchmarks are built, not run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"

"$root/scripts/install-deps.sh" --test

# Every source as the committed .clang-format writes it.
git -C "$root" ls-files -z -- '*.cpp' '*.h' '*.c' | (cd "$root" && xargs -0 clang-format --dry-run -Werror)
# Checks and no optimisation as in a Debug build, without debug information:
# a test run reads none, and the build fits a small machine.
cmake -S "$root" -B "$root/build-test" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g0 -DCMAKE_C_FLAGS_DEBUG=-g0 \
  -DRUK_WERROR=ON -DRUK_TESTS=ON -DRUK_BENCH=ON
cmake --build "$root/build-test" -j"$jobs"

# The program linked whole with link-time optimisation: two different types
# of one name in two areas fail the build here, as the area tests cannot see.
cmake -S "$root" -B "$root/build-odr" -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="-O0 -g0" \
  -DRUK_ODR_CHECK=ON -DRUK_WERROR=ON -DRUK_TESTS=OFF -DRUK_BENCH=OFF
cmake --build "$root/build-odr" -j"$jobs" --target ruk

export QT_QPA_PLATFORM=offscreen
export LC_ALL=C.UTF-8
cd "$root/build-test"
ctest --output-on-failure --no-tests=error -j"$jobs"
