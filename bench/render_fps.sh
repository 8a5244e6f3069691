#!/bin/sh
# Frame rate of the school in a 1280x720 window under Xvfb (software GL), per
# quality level, at the spawn point and down corridor 1 (the longest view, the
# teacher in it): the median of three runs of 120 frames each after a 30-frame
# warm-up. Prints a Markdown table.
#
#   bench/render_fps.sh [path/to/afterhours] [levels, default "0 1 2 3 4 5"]
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$here/build/default/afterhours}
levels=${2:-0 1 2 3 4 5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export MESA_GL_VERSION_OVERRIDE=${MESA_GL_VERSION_OVERRIDE:-3.3}

common='seed 1
level 0
mode Normal
call @Menu#ScenManagers.ScenLoad 1
frames 2
call @Hints/Bubbles.SetActive false
set @player#PlayerSystem.chek true
set @Teacher#MonsterSystem.state "idles"
set @Teacher#MonsterSystem.wait 1000'
printf '%s\nframes 30\nframe-rate 120\n' "$common" > "$work/spawn.scn"
printf '%s\nteleport @player 80 29.9 -38.5\nframes 2\nlook-at @Teacher\nframes 30\nframe-rate 120\n' "$common" > "$work/corridor.scn"

rate() {  # spot level -> fps of one run
    xvfb-run -a -s "-screen 0 1280x720x24" "$bin" --window --quality "$2" --scenario "$work/$1.scn" --root "$here" 2>/dev/null |
        sed -n 's/^frame-rate: \([0-9.]*\) fps.*/\1/p'
}
median() { sort -n | sed -n 2p; }

echo "| quality | spawn point (fps) | corridor 1 (fps) |"
echo "|---|---|---|"
for q in $levels; do
    s=$(for i in 1 2 3; do rate spawn "$q"; done | median)
    c=$(for i in 1 2 3; do rate corridor "$q"; done | median)
    echo "| $q | $s | $c |"
done
