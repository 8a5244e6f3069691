#!/bin/sh
# Renders a chase in the school as the player hears it (tools/sound/chase_cue.scn
# through the loopback device, in simulated time) and prints its loudness a
# second at a time: quiet at rest, the chase cue swelling in the chase, ebbing
# away after it. Needs sox.
#
#   tools/sound/chase_cue.sh [path/to/afterhours] [out.wav]
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
bin=${1:-$here/build/default/afterhours}
out=${2:-${TMPDIR:-/tmp}/chase_cue.wav}
"$bin" --headless --root "$here" --scenario "$here/tools/sound/chase_cue.scn" --record-sound "$out" >/dev/null 2>&1 ||
    { echo "chase_cue.sh: the scenario failed (run it by hand to see why)" >&2; exit 1; }
len=$(soxi -D "$out")
echo "| seconds | RMS (dB) |"
echo "|---|---|"
t=0
while [ "$(echo "$t + 1 <= $len" | bc)" = 1 ]; do
    rms=$(sox "$out" -n trim "$t" 1 stats 2>&1 | awk '/RMS lev dB/ {print $4}')
    echo "| $t-$((t + 1)) | $rms |"
    t=$((t + 1))
done
echo "rendered to $out" >&2
