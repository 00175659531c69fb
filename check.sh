#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: in the normal build, there once
# more on sdl12-compat (SDL 1.2 over SDL2, scripts/check-sdl12-compat.sh), in a build by
# Clang, in an arm64 cross build under qemu (scripts/check-arm.sh), in a Debian 13 root
# with that release's compiler and its sdl12-compat (scripts/check-debian13.sh), and in a
# build with AddressSanitizer and UndefinedBehaviorSanitizer. Then the audio tests under
# ThreadSanitizer, every file reader briefly under libFuzzer, the game under a Wayland
# compositor without X (scripts/check-wayland.sh), and last the browser build in headless
# Chromium (web.sh --test). Any failure, sanitizer report or fuzz finding fails the run.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
. "$ROOT/scripts/common.sh"
install_packages

# The sanitizer trees build at -O1: several times faster to run than -O0, same reports.
LIGHT=(-DZESTREL_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DCMAKE_C_FLAGS_DEBUG="-g -O1")
FUZZ_SECONDS="${FUZZ_SECONDS:-20}"

echo "== normal build"
build "$ROOT/build" -DZESTREL_TESTS=ON
(cd "$ROOT/build" && ctest --output-on-failure -j "$(nproc)")
"$ROOT/scripts/check-package.sh" "$ROOT/build"
# The real game on a virtual X screen: moving the focus away pauses; stops and continues
# leave the sound playing.
"$ROOT/scripts/lookaway-x.sh" "$ROOT/build/run"
"$ROOT/scripts/stopcont-check.sh" "$ROOT/build/run"

# The game and its tests built by Clang as well: what only one compiler accepts is a
# fault waiting for a packager.
echo "== clang build"
CC=clang CXX=clang++ build "$ROOT/build-clang" -DZESTREL_TESTS=ON -DZESTREL_BENCH=OFF
(cd "$ROOT/build-clang" && ctest --output-on-failure -j "$(nproc)")

echo "== normal build's tests on sdl12-compat (SDL 1.2 over SDL2)"
"$ROOT/scripts/check-sdl12-compat.sh" "$ROOT/build"

# After the normal build: its data is what the ARM build's must equal.
echo "== arm64 cross build, tests under qemu"
"$ROOT/scripts/check-arm.sh" arm64

echo "== Debian 13 build (GCC 14, SDL 1.2 over SDL2), every test in a Debian 13 root"
"$ROOT/scripts/check-debian13.sh"

echo "== sanitizer build"
build "$ROOT/build-asan" -DZESTREL_SANITIZE=ON "${LIGHT[@]}"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
(cd "$ROOT/build-asan" && ctest --output-on-failure -j "$(nproc)")

echo "== thread-sanitizer build (audio tests)"
build "$ROOT/build-tsan" -DZESTREL_TSAN=ON "${LIGHT[@]}"
(cd "$ROOT/build-tsan" && TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
    ctest --output-on-failure -j "$(nproc)")

echo "== fuzzing every reader for ${FUZZ_SECONDS}s each"
CC=clang CXX=clang++ build "$ROOT/build-fuzz" -DZESTREL_FUZZ=ON "${LIGHT[@]}"
"$ROOT/fuzz/run-all.sh" "$ROOT/build-fuzz" "$FUZZ_SECONDS"

echo "== Wayland: the game through sdl12-compat and SDL2's Wayland driver under weston"
"$ROOT/scripts/check-wayland.sh" "$ROOT/build"

echo "== browser build and its test in headless Chromium"
"$ROOT/web.sh" --test
