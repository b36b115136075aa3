#!/usr/bin/env bash
# Runs the fuzz targets of a libFuzzer build (tools/setup.sh --fuzz), each for so many seconds,
# from its seed corpus in fuzz/corpus/<target>, as many at once as there are cores.
#   fuzz/run.sh [BUILD-DIR] [SECONDS] [TARGET...]     (default: build-fuzz, 10 s, every target)
# The inputs a run finds go to BUILD-DIR/fuzz-corpus/<target> and are taken up by the next run;
# the repository's corpus is only read. An input that breaks a promise is kept as
# BUILD-DIR/fuzz-findings/<target>-crash-<hash>: the run fails and says so. Once the fault is
# mended, copy the input into fuzz/corpus/<target>/ so that every test run tries it again.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-fuzz}"
seconds="${2:-10}"
shift $(( $# < 2 ? $# : 2 ))
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(cd "$build/fuzz" && ls | grep '_fuzz$')
fi
rm -rf "$build/fuzz-findings"
mkdir -p "$build/fuzz-logs" "$build/fuzz-findings"

run_one() {
  local build="$1" seconds="$2" target="$3"
  mkdir -p "$build/fuzz-corpus/$target"
  "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/fuzz-findings/$target-" \
    "$build/fuzz-corpus/$target" "fuzz/corpus/$target" >"$build/fuzz-logs/$target.log" 2>&1
}
export -f run_one
echo "Fuzzing ${#targets[@]} targets for ${seconds} s each, $(nproc) at a time"
status=0
printf '%s\n' "${targets[@]}" |
  xargs -P "$(nproc)" -I{} bash -c 'run_one "$@"' _ "$build" "$seconds" {} || status=$?

failed=0
for target in "${targets[@]}"; do
  log="$build/fuzz-logs/$target.log"
  done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1 || true)
  runs=$(grep -oE '^Done [0-9]+ runs' "$log" | grep -oE '[0-9]+' || true)
  if [ -n "$runs" ]; then
    cov=$(echo "$done_line" | grep -oE 'cov: [0-9]+' || true)
    corp=$(echo "$done_line" | grep -oE 'corp: [0-9]+' || true)
    echo "fuzz $target: $runs runs in $seconds s, $cov, $corp inputs: no promise broken"
  else
    failed=$((failed + 1))
    echo "fuzz $target: FAILED" >&2
    tail -40 "$log" >&2
  fi
done
if [ "$failed" -gt 0 ] || [ "$status" -ne 0 ]; then
  echo "Fuzz run: $failed of ${#targets[@]} targets broke a promise; the inputs are in $build/fuzz-findings" >&2
  exit 1
fi
echo "Fuzz run: ${#targets[@]} targets, ${seconds} s each, no promise broken"
