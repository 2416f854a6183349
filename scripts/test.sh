#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the headless unit tests and the window
# tests (under Xvfb) in a normal build, then the same tests in an address+undefined sanitizer build,
# then the search's tests (its worker threads) in a thread sanitizer build, then the fuzz targets
# (clang, build-fuzz): every kept failing input once, then 20 s of fuzzing each.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export NO_AT_BRIDGE=1 GDK_BACKEND=x11

bash scripts/build.sh build
(cd build && ctest --output-on-failure -j "$(nproc)")

# The sanitizer build: leaks inside GTK and fontconfig are not ours, so leak detection is off for
# the window tests only.
bash scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DVANTREL_SANITIZE=ON -DVANTREL_BENCH=OFF
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j "$(nproc)" -L unit)
if [ -x build-asan/window_tests ]; then
  (cd build-asan && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -L window)
fi

# The search's workers under ThreadSanitizer: only the unit tests, and of those the search's.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_THREAD_SANITIZE=ON \
  -DVANTREL_BENCH=OFF -DVANTREL_WINDOW_TESTS=OFF >/dev/null
cmake --build build-tsan -j "$(nproc)" --target unit_tests
(cd build-tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ./unit_tests --gtest_brief=1 --gtest_filter='Search*:RowMatcher*:BlockSearch*:LineReader*')

bash scripts/fuzz.sh --time "${VANTREL_FUZZ_SECONDS:-20}"
