#!/usr/bin/env bash
# Runs one fuzz target over its corpora.
#   fuzz/run.sh regression BINARY NAME   a short seeded pass (ctest runs this)
#   fuzz/run.sh long BINARY NAME [SECONDS] a long search (default an hour); new finds go to
#                                        fuzz/corpus/NAME, crashes to crash-* in the work folder
set -euo pipefail
mode=$1 bin=$2 name=$3
src=$(cd "$(dirname "$0")/.." && pwd)
work=${VW_FUZZ_WORK:-$(dirname "$bin")/work}
mkdir -p "$work"
# The seeds: the target's own corpus (crashes once found, hand-made cases), then real content.
seeds=("$src/fuzz/corpus/$name")
case $name in
  scene) seeds+=("$src/content/scenes" "$src/content/prefabs") ;;
  po) seeds+=("$src/content/locales") ;;
  input_script) seeds+=("$src/content/solutions" "$src/tests/player/scripts") ;;
esac
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
common=(-artifact_prefix="$work/$name-" -max_len=65536 -timeout=10 -rss_limit_mb=2048)
if [ "$mode" = regression ]; then
  # New inputs go to a scratch folder, so the pass never changes the tree.
  scratch=$(mktemp -d "$work/$name-XXXXXX")
  trap 'rm -rf "$scratch"' EXIT
  "$bin" "${common[@]}" -seed=1 -runs=3000 "$scratch" "${seeds[@]}"
else
  "$bin" "${common[@]}" -max_total_time="${4:-3600}" "${seeds[@]}"
fi
