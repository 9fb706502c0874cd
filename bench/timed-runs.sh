#!/bin/sh
# Whole-process figures of the game: launch to first picture in a window, a level opened in a
# window and headless, each with its peak memory (whole runs, exit included), and the moments from
# launch to the window's first picture and to the game's first frame (exit not included). Medians of several runs, since the machine is
# shared. Needs a display for the window runs (for example `Xvfb :92 &` and DISPLAY=:92).
#   bench/timed-runs.sh [RUNS] [LEVEL...]     defaults: 7 runs, levels 0 10 20
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
exe=${VW_EXE:-$here/build/release/src/app/veilwood}
runs=${1:-7}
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

if [ -n "${DISPLAY:-}" ]; then
  moments "window: launch to" --frames 1
  for l in $levels; do moments "window: level $l, launch to" --level "$l" --frames 1; done
  measure "window: launch to first picture" --frames 1
  for l in $levels; do measure "window: level $l opened, first frame" --level "$l" --frames 1; done
  for l in $levels; do measure "window: level $l, 300 frames" --level "$l" --frames 300; done
fi
for l in $levels; do measure "headless: level $l opened, first frame" --headless --level "$l" --frames 1; done
