#!/usr/bin/env bash
# Headless screenshots of every level at several moments, the menus, the story and closing scenes
# and the samples, for comparing the pictures of two builds pixel for pixel:
#   bench/shot-compare.sh shoot DIR [EXE]    writes DIR/*.png (EXE: build/release/src/app/veilwood)
#   bench/shot-compare.sh compare DIR1 DIR2  decodes both sets and lists every picture that differs
# Drawing changes must leave every decoded picture the same; the files themselves may differ.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-}
case $mode in
  shoot)
    out=$2
    exe=${3:-$here/build/release/src/app/veilwood}
    mkdir -p "$out"
    data=$(mktemp -d)
    trap 'rm -rf "$data"' EXIT
    jobs=()
    # A level: its solution played, pictures at the story screen and through the run.
    for sol in "$here"/content/solutions/Level*.txt; do
      name=$(basename "$sol" .txt)
      level=$(sed -n 's/^Level\([0-9]*\).*/\1/p' <<<"$name")
      frames=$(sed -n 's/^#! frames \([0-9]*\).*/\1/p' "$sol")
      shots=""
      for f in 1 90 400 900 1600 2400; do
        [ "$f" -le "$frames" ] && shots="$shots --screenshot $f:$out/$name-$f.png"
      done
      jobs+=("--level $level --input $sol --frames $frames $shots")
    done
    # The menus played into level 1, and the scenes opened alone.
    sol=$here/content/solutions/FromMenuThroughLevel1.txt
    frames=$(sed -n 's/^#! frames \([0-9]*\).*/\1/p' "$sol")
    jobs+=("--scene Menus --input $sol --frames $frames --screenshot 1:$out/menu-1.png --screenshot 60:$out/menu-60.png --screenshot 300:$out/menu-300.png --screenshot 700:$out/menu-700.png")
    for scene in Menus GameIntro Ending RenderSample UiSample Sample EngineSample; do
      jobs+=("--scene $scene --frames 400 --screenshot 2:$out/$scene-2.png --screenshot 150:$out/$scene-150.png --screenshot 400:$out/$scene-400.png")
    done
    n=0
    for j in "${jobs[@]}"; do
      n=$((n + 1))
      echo "--headless --seed 1 --data-dir $data/$n $j"
    done | xargs -P 4 -L 1 nice "$exe" >/dev/null 2>&1 || true
    echo "$(ls "$out"/*.png | wc -l) pictures in $out"
    ;;
  compare)
    a=$2
    b=$3
    same=0
    differ=0
    for f in "$a"/*.png; do
      g=$b/$(basename "$f")
      if [ ! -f "$g" ]; then
        echo "missing: $(basename "$f")"
        differ=$((differ + 1))
      elif [ "$(convert "$f" ppm:- | md5sum)" = "$(convert "$g" ppm:- | md5sum)" ]; then
        same=$((same + 1))
      else
        echo "differs: $(basename "$f")"
        differ=$((differ + 1))
      fi
    done
    echo "$same the same, $differ different or missing"
    [ "$differ" -eq 0 ]
    ;;
  *)
    sed -n '2,6p' "$0"
    exit 2
    ;;
esac
