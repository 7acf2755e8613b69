#!/usr/bin/env bash
# Installs what is missing, builds everything (warnings are errors, in
# build-test/) and runs every test headless. Exits non-zero on any failure.
# The benchmarks are built, not run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"

"$root/scripts/install-deps.sh" --test
cmake -S "$root" -B "$root/build-test" -DCMAKE_BUILD_TYPE=Debug -DRUK_WERROR=ON -DRUK_TESTS=ON -DRUK_BENCH=ON
cmake --build "$root/build-test" -j"$jobs"

export QT_QPA_PLATFORM=offscreen
export LC_ALL=C.UTF-8
cd "$root/build-test"
ctest --output-on-failure --no-tests=error -j"$jobs"
