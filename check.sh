#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test twice: in the normal build and
# in a build with AddressSanitizer and UndefinedBehaviorSanitizer. Any failure or
# sanitizer finding fails the run.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
. "$ROOT/scripts/common.sh"
install_packages

echo "== normal build"
build "$ROOT/build"
(cd "$ROOT/build" && ctest --output-on-failure -j "$(nproc)")
"$ROOT/scripts/check-package.sh" "$ROOT/build"

echo "== sanitizer build"
build "$ROOT/build-asan" -DZESTREL_SANITIZE=ON -DZESTREL_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
(cd "$ROOT/build-asan" && ctest --output-on-failure -j "$(nproc)")
