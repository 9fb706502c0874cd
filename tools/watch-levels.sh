#!/usr/bin/env bash
# Plays each level's solution in a real window at the game's own speed, as a player would see it,
# and says whether it won (the run must end in the next level). Each run has a private Xvfb display:
# windows sharing a display take the focus from each other, and losing the focus pauses a level.
# A screenshot every 10 s of play lands in the output folder, to look through.
#   tools/watch-levels.sh [-j JOBS] [-o DIR] [LEVEL...]   defaults: 1 job, a temporary folder, every level
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
exe=${VW_EXE:-$here/build/release/src/app/veilwood}
jobs=1
out=
while [ $# -gt 0 ]; do
  case $1 in
    -j) jobs=$2; shift 2 ;;
    -o) out=$2; shift 2 ;;
    *) break ;;
  esac
done
[ -n "$out" ] || out=$(mktemp -d)
mkdir -p "$out"
levels=$*
if [ -z "$levels" ]; then
  levels=$(ls "$here/content/solutions" | sed -n 's/^Level\([0-9]*\)\.txt$/\1/p' | sort -n)
fi
command -v Xvfb >/dev/null || { echo "watch-levels: needs Xvfb" >&2; exit 2; }
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
displays=$(( $$ % 300 + 400 ))
export exe out here displays

# One level: its run in the window, a screenshot every 600 frames, the scene it ends in.
watch_one() {
  n=$1
  script="$here/content/solutions/Level$n.txt"
  frames=$(sed -n 's/^#! frames \([0-9]*\).*/\1/p' "$script" | tail -n 1)
  shots=
  f=600
  while [ "$f" -lt "$frames" ]; do
    shots="$shots --screenshot $f:$out/level$n-$f.png"
    f=$((f + 600))
  done
  dir=$(mktemp -d)
  display=:$((displays + n))
  Xvfb "$display" -screen 0 1280x720x24 >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
  DISPLAY=$display "$exe" --level "$n" --input "$script" --frames "$frames" --data-dir "$dir" --log "$out/level$n.log" \
    --dump "$frames:$out/level$n-end.json" $shots >/dev/null 2>&1 || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$dir"
  ended=$(sed -n 's/.*"buildIndex": *\([0-9]*\).*/\1/p' "$out/level$n-end.json" 2>/dev/null | head -n 1)
  deaths=$(grep -c "the girl dies by" "$out/level$n.log" 2>/dev/null || true)
  if [ "${ended:-}" = "$((n + 3))" ] && [ "${deaths:-0}" = 0 ]; then
    echo "level $n: won in $frames frames"
  else
    echo "level $n: NOT won (ended in build index ${ended:-?}, ${deaths:-0} deaths)"
  fi
}
export -f watch_one

results="$out/results.txt"
: >"$results"
for n in $levels; do echo "$n"; done |
  xargs -P "$jobs" -I{} bash -c 'watch_one {}' >>"$results"
sort -n -k2 "$results"
echo "screenshots and logs: $out"
! grep -q "NOT won" "$results"
