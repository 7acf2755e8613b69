#!/usr/bin/env bash
# Installs what is missing, builds Ruk (Release, in build/) and starts it.
#   scripts/run.sh [--data DIR]     any argument goes to the program
#   RUK_JOBS=N scripts/run.sh       N compilers at a time (default: every core)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${RUK_JOBS:-$(nproc)}"
case "$jobs" in
  '' | *[!0-9]* | 0*) echo "RUK_JOBS must be a whole number from 1: '$jobs'" >&2; exit 2 ;;
esac

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DRUK_TESTS=OFF -DRUK_BENCH=OFF
cmake --build "$root/build" --target ruk -j"$jobs"
exec "$root/build/app/ruk" "$@"
