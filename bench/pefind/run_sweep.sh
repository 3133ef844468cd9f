#!/usr/bin/env bash
# Times `surpen TREE/* /s /n /wOUT` against the minimal baseline (open, read 64 bytes, close
# every file) on the 100,000-file tree, alternating runs in one session, and prints the ratio of
# the medians, and the median and spread of the ratios of neighbouring runs, which a machine
# shared with others disturbs less. Usage: run_sweep.sh BUILD_DIR [TREE_DIR] [RUNS]
# PEFIND_FLOOR=openat takes the lower floor, which opens each file beside its listed directory.
set -euo pipefail
build=$(realpath "$1")
tree=${2:-${TMPDIR:-/tmp}/quorvex-pefind-tree}
runs=${3:-5}
here=$(dirname "$(realpath "$0")")
floor=()
[ "${PEFIND_FLOOR:-}" = openat ] && floor=(--openat)

[ -d "$tree" ] || python3 "$here/make_tree.py" "$tree"
out=$(mktemp)
trap 'rm -f "$out"' EXIT

milliseconds() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

# One untimed run each, so that both find the tree in the page cache.
"$build/bin/surpen" "$tree/*" /s /n "/w$out"
"$build/bench/pefind_baseline" "${floor[@]}" "$tree" >/dev/null
surpen_times=()
baseline_times=()
for _ in $(seq "$runs"); do
  surpen_times+=("$(milliseconds "$build/bin/surpen" "$tree/*" /s /n "/w$out")")
  baseline_times+=("$(milliseconds "$build/bench/pefind_baseline" "${floor[@]}" "$tree")")
done
surpen=$(printf '%s\n' "${surpen_times[@]}" | median)
baseline=$(printf '%s\n' "${baseline_times[@]}" | median)
echo "found: $(tail -n 1 "$out")"
echo "surpen   median ${surpen} ms  (${surpen_times[*]})"
echo "baseline median ${baseline} ms  (${baseline_times[*]})"
awk -v s="$surpen" -v b="$baseline" 'BEGIN {printf "ratio %.2f (goal: at most 1.4 against the openat floor)\n", s / b}'
pairs=()
for index in "${!surpen_times[@]}"; do
  pairs+=("$(awk -v s="${surpen_times[$index]}" -v b="${baseline_times[$index]}" \
    'BEGIN {printf "%.2f", s / b}')")
done
sorted=$(printf '%s\n' "${pairs[@]}" | sort -n)
echo "pair ratios median $(echo "$sorted" | median), from $(echo "$sorted" | head -n 1)" \
  "to $(echo "$sorted" | tail -n 1)  (${pairs[*]})"
