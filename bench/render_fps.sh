#!/bin/sh
# Frame rate of the school in a 1280x720 window under Xvfb (software GL).
#
#   bench/render_fps.sh [options]
#     --bin PATH        the game (default build/default/afterhours)
#     --place P         spawn (where the level starts the player, looking as it
#                       starts), corridor (down corridor 1 from its east end,
#                       the teacher in view) or both (default)
#     --quality "Q..."  quality levels (default "1 2 3 4 5")
#     --seconds N       seconds measured per run, after a 30-frame warm-up (default 5)
#     --runs N          runs per cell; the cell is their median (default 3)
#
# One place and one level prints the median fps alone; otherwise a Markdown
# table. Each run's own line (its fps, and the CPU time a frame took over all
# threads, which a busy machine moves less than the wall clock) goes to stderr. LP_NUM_THREADS (llvmpipe's rasteriser threads) is passed through, as
# are AH_DEPTH_PREPASS=0, AH_STATIC_BATCHING=0, AH_OCCLUSION=0, AH_HOLD_FRAMES=0 (switches for a run),
# AH_STDERR=FILE (the game's own stderr, else dropped) and
# AH_RENDER_TIMING=1 (each run also prints where its milliseconds went, to
# stderr).
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
bin=$here/build/default/afterhours
place=both
levels="1 2 3 4 5"
seconds=5
runs=3
while [ $# -gt 0 ]; do
    case $1 in
        --bin) bin=$2; shift 2 ;;
        --place) place=$2; shift 2 ;;
        --quality) levels=$2; shift 2 ;;
        --seconds) seconds=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        *) echo "render_fps.sh: unknown option $1" >&2; exit 2 ;;
    esac
done
case $place in spawn|corridor) places=$place ;; both) places="spawn corridor" ;;
    *) echo "render_fps.sh: --place is spawn, corridor or both" >&2; exit 2 ;; esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export MESA_GL_VERSION_OVERRIDE=${MESA_GL_VERSION_OVERRIDE:-3.3}

common='ads fail-load interstitial
seed 1
level 0
mode Normal
call @Menu#ScenManagers.ScenLoad 1
frames 2
call @Settings#SettingMainMusic.SkipStartText
wait 1.8
call @Hints/Bubbles.SetActive false
set @player#PlayerSystem.chek true
set @Teacher#MonsterSystem.state "idles"
set @Teacher#MonsterSystem.wait 1000'
printf '%s\nframes 30\nframe-rate %ss\n' "$common" "$seconds" > "$work/spawn.scn"
printf '%s\nteleport @player 80 29.9 -38.5\nframes 2\nlook-at @Teacher\nframes 30\nframe-rate %ss\n' \
    "$common" "$seconds" > "$work/corridor.scn"

rate() {  # place level -> fps of one run
    xvfb-run -a -s "-screen 0 1280x720x24" "$bin" --window --quality "$2" --scenario "$work/$1.scn" \
        --root "$here" 2>"${AH_STDERR:-/dev/null}" > "$work/out"
    sed -n 's/^frame-\(rate\|ms\): /  '"$1 q$2"': /p' "$work/out" >&2
    sed -n 's/^frame-rate: \([0-9.]*\) fps.*/\1/p' "$work/out"
}
median() { sort -n | awk '{v[NR] = $1} END {if (NR) print v[int((NR + 1) / 2)]}'; }
cell() { for i in $(seq "$runs"); do rate "$1" "$2"; done | median; }

set -- $levels
if [ "$place" != both ] && [ $# -eq 1 ]; then
    cell "$place" "$1"
    exit
fi
head="| quality |"
rule="|---|"
for p in $places; do head="$head $p (fps) |"; rule="$rule---|"; done
echo "$head"
echo "$rule"
for q in $levels; do
    row="| $q |"
    for p in $places; do row="$row $(cell "$p" "$q") |"; done
    echo "$row"
done
