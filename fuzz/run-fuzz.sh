#!/usr/bin/env bash
# Builds the workbook fuzzer with clang and runs it for a bounded time on a
# seed corpus of the committed workbooks and the xlwt test workbooks.
#   fuzz/run-fuzz.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-fuzz}
seconds=${2:-60}

cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j4 >/dev/null

seeds="$build/seeds"
corpus="$build/corpus"
rm -rf "$seeds"
mkdir -p "$seeds" "$corpus"
cp "$root"/tests/fixtures/workbooks/*.xls "$seeds/"
/usr/bin/python3 "$root/tests/fixtures/workbooks/xlwt_workbooks.py" "$seeds"

# Findings land in the build folder; the working folder has no tmp/ for the
# reader's string dump. -timeout is there to catch hangs, not slowness: one
# input may take long on a busy machine.
cd "$build"
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=detect_leaks=1
log="$build/fuzz.log"
status=0
./workbook_fuzzer -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=1024 \
    -timeout=60 -max_len=65536 -print_final_stats=1 "$corpus" "$seeds" >"$log" 2>&1 || status=$?

# What tells the result, not whatever the output ends with (a memory
# profile's last lines look like a finding): a finding's report from its
# first line, with where its input went; else the run's figures. The whole
# output stays in the log.
finding='^==[0-9]*==ERROR\|deadly signal\|runtime error:\|^SUMMARY: '
if [ "$status" -ne 0 ] || grep -q "$finding" "$log"; then
  report=$(sed -n "/$finding/,\$p" "$log" | head -n 80 || true)
  [ -n "$report" ] || report=$(tail -n 25 "$log")
  echo "$report"
  case "$report" in
    *"Test unit written to"*) ;;
    *) grep -E 'Test unit written to' "$log" || true ;;
  esac
else
  grep -E '^INFO: Seed|^#[0-9]+[[:space:]]+DONE|^Done [0-9]+ runs|^stat::' "$log" || true
fi
echo "libFuzzer exit status $status; its whole output: $log"
exit "$status"
