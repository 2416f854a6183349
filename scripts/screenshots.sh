#!/usr/bin/env bash
# Makes the pictures of the window: the window after a search (the README's picture) and each
# menu of the menu bar open, as the window tests see them under Xvfb.
#   bash scripts/screenshots.sh [FOLDER]      (default: docs/images)
# Run it again whenever the window changes, and look at the pictures before committing them.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/images}
bash scripts/install-deps.sh
bash scripts/build.sh build
mkdir -p "$out"
out=$(cd "$out" && pwd)
export NO_AT_BRIDGE=1 GDK_BACKEND=x11 VANTREL_SCREENSHOTS="$out"
xvfb-run -a -s "-screen 0 1280x1024x24" ./build/window_tests --gtest_filter='MenuPopupTest.*' 2>/dev/null
ls -l "$out"
