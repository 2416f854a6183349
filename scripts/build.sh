#!/usr/bin/env bash
# Configures and builds into the folder given (default: build), with Ninja.
# Extra arguments go to cmake's configure step (e.g. -DVANTREL_SANITIZE=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
