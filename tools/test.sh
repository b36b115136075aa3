#!/usr/bin/env bash
# Sets up, builds and runs every test.
#   tools/test.sh                  build/: every test
#   tools/test.sh --sanitize       build-sanitize/: every test again under AddressSanitizer and
#                                  UndefinedBehaviorSanitizer; any report of any process fails it
#   tools/test.sh --fuzz [seconds] build-fuzz/: each fuzz target for so many seconds (default 10)
#                                  from the seed corpus in fuzz/corpus; skipped without clang
set -euo pipefail
cd "$(dirname "$0")/.."

# What the disk fault, kill and power loss tests tried, from the log of the test run in build
# directory $1.
reliability_figures() {
  local log="$1/Testing/Temporary/LastTest.log"
  [ -f "$log" ] || return 0
  awk '
    /failure points tried/ { paths++; points += $2 }
    /kill points at its calls/ { kills++; calls += $2; random += $8; seed = $13; sub(";", "", seed) }
    /power cut points/ { cuts++; cutPoints += $2; states += $6; different = $12; sub("[(]", "", different); judged += different }
    END {
      if (paths) printf "Disk faults: %d failure points tried in %d write paths\n", points, paths
      if (kills) printf "Kill points: %d at the calls and %d at random moments in %d write paths (seed %s)\n", calls, random, kills, seed
      if (cuts) printf "Power loss: %d states a cut may leave (%d different, each judged) at %d points in %d write paths\n", states, judged, cutPoints, cuts
    }' "$log"
}

case "${1:-}" in
  --sanitize)
    tools/setup.sh --sanitize
    reports=build-sanitize/sanitizer-reports
    rm -rf "$reports"
    mkdir -p "$reports"
    status=0
    ctest --test-dir build-sanitize --output-on-failure -j "$(nproc)" || status=$?
    reliability_figures build-sanitize
    # A process that the kill tests end while its leak check stops its threads leaves this one
    # line and nothing else: no report of a fault, so it is set aside.
    for f in "$reports"/*; do
      [ -f "$f" ] || continue
      if ! grep -qv 'Unable to get registers from thread' "$f"; then rm -f "$f"; fi
    done
    if [ -n "$(ls -A "$reports")" ]; then
      echo "The sanitizers reported faults:" >&2
      for f in "$reports"/*; do echo "--- $f" >&2; cat "$f" >&2; done
      status=1
    else
      echo "Sanitizer run: no reports"
    fi
    exit "$status" ;;
  --fuzz)
    status=0
    tools/setup.sh --fuzz || status=$?
    if [ "$status" -eq 3 ]; then echo "Fuzz run skipped: clang++ is not installed"; exit 0; fi
    [ "$status" -eq 0 ] || exit "$status"
    exec fuzz/run.sh build-fuzz "${2:-10}" ;;
esac

tools/setup.sh
status=0
ctest --test-dir build --output-on-failure -j "$(nproc)" || status=$?
reliability_figures build
exit "$status"
