#!/bin/sh
# Whole-process figures of the game: launch to first picture in a window, a level opened in a
# window and headless, each with its peak memory (whole runs, exit included), the moments from
# launch to the window's first picture and to the game's first frame (exit not included), and the
# window's frame time in each level (the story screen closed, she stands in the start; the runner's
# --frame-times). Medians of several runs, since the machine is shared. Needs a display for the
# window runs (for example `Xvfb :92 &` and DISPLAY=:92); LP_NUM_THREADS=2 limits Mesa's llvmpipe to
# two threads.
#   bench/timed-runs.sh [RUNS] [LEVEL...]     defaults: 7 runs, levels 0 10 20
#   bench/timed-runs.sh --startup [RUNS]      only launch to the menu's first picture (default 15
#                                             runs), quick enough to compare builds (VW_EXE=...)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
exe=${VW_EXE:-$here/build/release/src/app/veilwood}
startup_only=
if [ "${1:-}" = "--startup" ]; then
  startup_only=1
  shift
  runs=${1:-15}
else
  runs=${1:-7}
fi
[ $# -gt 0 ] && shift
levels=${*:-0 10 20}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

# Prints "NAME: median S s, peak RSS KB" over $runs runs of the game with the given arguments.
measure() {
  name=$1
  shift
  i=0
  : >"$data/times"
  while [ "$i" -lt "$runs" ]; do
    /usr/bin/time -f "%e %M" -o "$data/one" "$exe" --data-dir "$data/d" "$@" >/dev/null 2>&1 || true
    cat "$data/one" >>"$data/times"
    i=$((i + 1))
  done
  sort -n "$data/times" | awk -v n="$name" '{t[NR]=$1; m[NR]=$2} END {k=int((NR+1)/2); printf "%s: median %.3f s, peak RSS %d KB\n", n, t[k], m[k]}'
}

# Prints the medians over $runs runs of the time from launch to each moment the game reports
# (VW_STARTUP_REPORT: "window-shown", the window's first black picture; "first-frame", the
# first frame of the game drawn and shown). Process exit is not counted.
moments() {
  name=$1
  shift
  i=0
  : >"$data/moments"
  while [ "$i" -lt "$runs" ]; do
    start=$(date +%s%N)
    VW_STARTUP_REPORT=1 "$exe" --data-dir "$data/d" "$@" 2>"$data/err" >/dev/null || true
    awk -v s="$start" '$1 == "startup:" {printf "%s %.0f\n", $2, ($3 - s) / 1e6}' "$data/err" >>"$data/moments"
    i=$((i + 1))
  done
  for m in window-shown first-frame; do
    grep "^$m " "$data/moments" | awk '{print $2}' | sort -n |
      awk -v n="$name" -v m="$m" '{t[NR]=$1} END {if (NR) printf "%s: %s median %d ms\n", n, m, t[int((NR+1)/2)]}'
  done
}

# Prints "window: level L frame time: median M ms" over $runs runs, each run's own median of 300
# frames taken, and the median of those.
frame_times() {
  level=$1
  printf '5 key tap space\n' >"$data/stand.txt"
  i=0
  : >"$data/frames"
  while [ "$i" -lt "$runs" ]; do
    "$exe" --data-dir "$data/d" --level "$level" --input "$data/stand.txt" --frames 300 --frame-times 2>/dev/null |
      sed -n 's/^frame time: median \([0-9.]*\) ms.*/\1/p' >>"$data/frames"
    i=$((i + 1))
  done
  sort -n "$data/frames" | awk -v l="$level" '{t[NR]=$1} END {k=int((NR+1)/2); printf "window: level %s frame time: median %.2f ms\n", l, t[k]}'
}

if [ -n "$startup_only" ]; then
  [ -n "${DISPLAY:-}" ] || { echo "timed-runs.sh --startup needs a display" >&2; exit 1; }
  moments "window: launch to" --frames 1
  exit 0
fi
if [ -n "${DISPLAY:-}" ]; then
  moments "window: launch to" --frames 1
  for l in $levels; do moments "window: level $l, launch to" --level "$l" --frames 1; done
  for l in $levels; do frame_times "$l"; done
  measure "window: launch to first picture" --frames 1
  for l in $levels; do measure "window: level $l opened, first frame" --level "$l" --frames 1; done
  for l in $levels; do measure "window: level $l, 300 frames" --level "$l" --frames 300; done
fi
for l in $levels; do measure "headless: level $l opened, first frame" --headless --level "$l" --frames 1; done
