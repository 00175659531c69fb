#!/usr/bin/env bash
# Installs what is missing, builds the game and its data, and starts it.
# Arguments pass through to the game, e.g. ./play.sh -x2
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
. "$ROOT/scripts/common.sh"
install_packages $PLAY_PACKAGES
echo "== Building the game and its data in build/ (about a minute the first time)"
# A fresh tree is set up without the tests; one that ./check.sh made is kept as it is,
# so nothing it built is built again.
if [ ! -f "$ROOT/build/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZESTREL_TESTS=OFF >/dev/null
fi
cmake --build "$ROOT/build" -j "$(nproc)" --target zestrel gamedata
echo "== Starting Zestrel"
cd "$ROOT/build/run"
exec ./zestrel "$@"
