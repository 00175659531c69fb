#!/usr/bin/env bash
# Installs what is missing, builds the game and its data, and starts it.
# Arguments pass through to the game, e.g. ./play.sh -x2
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
. "$ROOT/scripts/common.sh"
install_packages
build "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cd "$ROOT/build/run"
exec ./zestrel "$@"
