#!/usr/bin/env bash
# Installs what is missing, builds Ruk (Release, in build/) and starts it.
#   scripts/run.sh [--data DIR]     any argument goes to the program
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DRUK_TESTS=OFF -DRUK_BENCH=OFF
cmake --build "$root/build" --target ruk -j"$(nproc)"
exec "$root/build/app/ruk" "$@"
