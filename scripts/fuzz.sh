#!/usr/bin/env bash
# Builds the libFuzzer targets (tests/fuzz) with clang into build-fuzz and runs them:
#   1. every input kept under tests/fuzz/regressions/TARGET is run once (a plain replay);
#   2. each target fuzzes for --time seconds (default 20) from its seeds (tests/fuzz/seeds/TARGET)
#      and its working corpus (build-fuzz/corpus/TARGET, kept between runs), with its dictionary.
# Targets run side by side, --jobs at a time (default: the number of cores). An input that makes a
# target fail is copied into tests/fuzz/regressions/TARGET, so that every later run replays it:
# commit it with the fix.
#
#   bash scripts/fuzz.sh                          # all targets, 20 s each (what scripts/test.sh runs)
#   bash scripts/fuzz.sh --time 3600 split_csv    # one target for an hour
#   bash scripts/fuzz.sh --time 0                 # the replay alone
# Extra libFuzzer options go after "--": bash scripts/fuzz.sh split_csv -- -max_len=100000
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=20
jobs=$(nproc)
targets=()
extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --time) seconds=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --) shift; extra=("$@"); break ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done

bash scripts/build.sh build-fuzz -DVANTREL_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
bin=$root/build-fuzz/fuzz
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$bin"/fuzz_*; do targets+=("${f##*/fuzz_}"); done
fi
mkdir -p build-fuzz/logs

# Runs one target; prints one line of outcome, the log's tail on failure; exit status 1 on failure.
run_one() {
  local t=$1 exe=$bin/fuzz_$1 log=$root/build-fuzz/logs/$1.log
  local keep=$root/tests/fuzz/regressions/$1 art=$root/build-fuzz/artifacts/$1/
  local work=$root/build-fuzz/corpus/$1 seeds=$root/tests/fuzz/seeds/$1 dict=$root/tests/fuzz/dict/$1.dict
  [ -x "$exe" ] || { echo "FAIL $t: no such target"; return 1; }
  mkdir -p "$keep" "$art" "$work"
  : >"$log"
  local cases=()
  while IFS= read -r -d '' f; do cases+=("$f"); done < <(find "$keep" -type f ! -name '.*' -print0 | sort -z)
  if [ ${#cases[@]} -gt 0 ] && ! "$exe" -timeout=30 "${cases[@]}" >>"$log" 2>&1; then
    echo "FAIL $t: a kept regression input fails again (log: $log)"
    grep -aE "^(check failed: |detail: |==.*ERROR|SUMMARY|Running:|.*runtime error)" "$log" | tail -20
    return 1
  fi
  if [ "$seconds" -gt 0 ]; then
    local opts=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
                -artifact_prefix="$art")
    [ -f "$dict" ] && opts+=(-dict="$dict")
    [ -d "$seeds" ] || seeds=
    if ! "$exe" "${opts[@]}" "${extra[@]}" "$work" $seeds >>"$log" 2>&1; then
      local found=0
      for a in "$art"*; do
        [ -f "$a" ] || continue
        cp "$a" "$keep/" && rm -f "$a" && found=1
        echo "FAIL $t: kept the failing input as tests/fuzz/regressions/$t/${a##*/}"
      done
      [ $found -eq 1 ] || echo "FAIL $t: the fuzzer stopped without an input to keep (log: $log)"
      grep -aE "^(check failed: |detail: |==.*ERROR|SUMMARY|.*runtime error|    #[0-9] |Base64: )" "$log" | head -24
      return 1
    fi
  fi
  echo "ok   $t ($(grep -a -m1 -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' || echo 0) runs, ${#cases[@]} kept inputs replayed)"
}
export -f run_one
export bin root seconds
export extra_text="${extra[*]-}"

rm -f build-fuzz/logs/*.result
printf '%s\n' "${targets[@]}" |
  xargs -P "$jobs" -I{} bash -c 'extra=($extra_text); run_one "$1" >"$root/build-fuzz/logs/$1.result" 2>&1 || true' _ {}
failed=0
passed=0
for t in "${targets[@]}"; do
  cat "build-fuzz/logs/$t.result"
  if grep -q '^ok' "build-fuzz/logs/$t.result"; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
