#!/usr/bin/env bash
# Runs the whole-program soak for ten hours of game time (about two minutes on the
# virtual clock) and prints its memory figures. Needs a built tree: ./check.sh or
# cmake --build build. Usage: scripts/soak-long.sh [minutes of game time]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT/build/run"
ZESTREL_SOAK_MINUTES="${1:-600}" ../soak_test --gtest_filter='Soak.*'
