#!/usr/bin/env bash
# Refreshes the README's screenshots, docs/title-menu.png and docs/game-screen.png, from
# the game itself: the screenshots test draws them headless into BUILD/docs, and this
# copies them over the committed ones, which the same test then finds current.
# Usage: scripts/screenshots.sh [build folder, default build]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$(cd "${1:-$ROOT/build}" 2>/dev/null && pwd || true)"
if [ -z "$BUILD" ] || [ ! -f "$BUILD/CMakeCache.txt" ]; then
    BUILD="$(realpath -m "${1:-$ROOT/build}")"
    cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$BUILD" -j2 --target screenshots_test
# The first run fails while the committed copies are stale; it still writes the new ones.
(cd "$BUILD/run" && ../screenshots_test >/dev/null 2>&1) || true
for f in title-menu.png game-screen.png; do
    [ -f "$BUILD/docs/$f" ] || { echo "screenshots.sh: $BUILD/docs/$f was not made" >&2; exit 1; }
    cp "$BUILD/docs/$f" "$ROOT/docs/$f"
done
(cd "$BUILD/run" && ../screenshots_test --gtest_brief=1)
echo "docs/title-menu.png and docs/game-screen.png refreshed"
