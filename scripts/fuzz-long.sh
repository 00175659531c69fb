#!/usr/bin/env bash
# Fuzzes every reader for an hour each (or SECONDS each), for anyone who wants more than
# the short runs of check.sh. Needs clang; builds build-fuzz first.
# Usage: scripts/fuzz-long.sh [SECONDS [TARGET...]]   e.g. scripts/fuzz-long.sh 600 config_fuzz
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
. "$ROOT/scripts/common.sh"
install_packages
seconds="${1:-3600}"
shift || true
CC=clang CXX=clang++ build "$ROOT/build-fuzz" -DZESTREL_FUZZ=ON -DZESTREL_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DCMAKE_C_FLAGS_DEBUG="-g -O1"
exec "$ROOT/fuzz/run-all.sh" "$ROOT/build-fuzz" "$seconds" "$@"
