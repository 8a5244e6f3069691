#!/bin/sh
# The soak: the seeded random player (random-play, src/app/commands/random_player.cpp)
# in all four modes at once, each in its own process of the asan preset's game,
# for HOURS simulated hours (default 24). Each hour prints a line with what the
# player did and the process's resident memory; at the end the script checks
# that no process crashed or reported, and that resident memory after the
# first hour stayed within SLACK_KB of the first hour's (default 8192).
#
#   bench/soak.sh [HOURS] [SEED]        (from the source tree; builds build/asan)
#   SOAK_BUILD=build/default bench/soak.sh 1     (a quicker look without the sanitizers)
#   SOAK_CHUNK=60 bench/soak.sh 5                 (five lines of a minute each)
#   SOAK_DT=0.016666666666666666 bench/soak.sh    (at 60 frames a second; default 30)
set -u
cd "$(dirname "$0")/.."
hours=${1:-24}
seed=${2:-1}
slack=${SLACK_KB:-8192}
build=${SOAK_BUILD:-build/asan}
bin=${SOAK_BIN:-$build/afterhours}  # SOAK_BIN and AH_ROOT: a copy of the game and its tree, to go on editing meanwhile
out=${SOAK_OUT:-$build/soak}
chunk=${SOAK_CHUNK:-3600}  # simulated seconds a line (and a memory sample); an hour unless told
# The frame time of a 30 fps phone, a rate the game is tested at (the
# playthroughs run at 1/30 s with the same events as at 1/60): half the frames
# of 60 fps for the same simulated time, and the physics' fixed step is 0.02 s
# either way.
dt=${SOAK_DT:-0.03333333333333333}
if [ "$build" = build/asan ] && [ -z "${SOAK_BIN:-}" ]; then
    cmake --preset asan > /dev/null && cmake --build build/asan -j "${JOBS:-8}" --target afterhours || exit 2
fi
mkdir -p "$out"
# A leak report at exit is a report too. The quarantine of freed memory is kept
# small so that resident memory says what the game holds, not what the
# sanitizer keeps back. The allocation stacks stay at their full depth: a
# shorter malloc_context_size bought nothing measurable here (the game
# allocates little a frame).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1:quarantine_size_mb=16}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
pids=
for mode in Easy Normal Hard Ghost; do
    scn="$out/soak_$mode.scn"
    {
        echo "# $hours simulated hours of random play in $mode mode (written by bench/soak.sh)"
        echo "seed $seed"
        echo "level 0"
        echo "mode $mode"
        h=0
        while [ "$h" -lt "$hours" ]; do
            echo "random-play $chunk"
            h=$((h + 1))
        done
    } > "$scn"
    # Each line of the game's output with the wall-clock time it came.
    { "$bin" --headless --dt "$dt" --scenario "$scn" --world-hash 2> "$out/soak_$mode.err"; echo "exit $?"; } |
        while IFS= read -r line; do echo "$(date +%H:%M:%S) $line"; done > "$out/soak_$mode.out" &
    pids="$pids $!"
done
start=$(date +%s)
echo "soak: $hours lines of $chunk simulated seconds in 4 modes at $dt s a frame, started $(date +%H:%M:%S), logs in $out (tail -f $out/soak_*.out)"
status=0
for pid in $pids; do
    wait "$pid" || status=1
done
wall=$(( $(date +%s) - start ))
for mode in Easy Normal Hard Ghost; do
    o="$out/soak_$mode.out" e="$out/soak_$mode.err"
    grep 'random play:' "$o" | sed "s/^/$mode: /"
    if grep -q 'ERROR: \(Address\|Leak\)Sanitizer\|runtime error:' "$e"; then
        echo "$mode: the sanitizers reported (see $e):"
        grep -m 5 'ERROR: \|runtime error:' "$e"
        status=1
    fi
    if ! grep -q ' exit 0$' "$o"; then
        echo "$mode: the game exited with $(grep ' exit [0-9]*$' "$o" | sed 's/.* exit //')"
        status=1
    fi
    if ! grep -q ' 0 failed$' "$o"; then
        echo "$mode: the run did not finish clean:"
        grep -E ':[0-9]+: |passed, ' "$o" | grep -v 'random play:' | head -5
        status=1
    fi
    # Resident memory per hour: flat after the first.
    grep 'random play:' "$o" | sed 's/.*resident \([0-9]*\) kB.*/\1/' | awk -v m="$mode" -v slack="$slack" '
        NR == 1 { first = $1 } { last = $1; if ($1 > max) max = $1 }
        END {
            if (NR == 0) { print m ": no hour finished"; exit 1 }
            printf "%s: %d lines, resident %d kB after the first, %d kB at the end, %d kB at most\n", m, NR, first, last, max
            if (NR > 1 && max - first > slack) { print m ": resident memory grew after the first line"; exit 1 }
        }' || status=1
done
lines=$(grep -c 'random play:' "$out"/soak_*.out | awk -F: '{ n += $2 } END { print n + 0 }')
[ "$wall" -gt 0 ] && awk -v l="$lines" -v c="$chunk" -v w="$wall" 'BEGIN {
    printf "soak: %d lines in %d s wall: %.1f simulated seconds a wall second in each mode\n", l, w, l * c / 4 / w }'
[ $status -eq 0 ] && echo "soak: clean" || echo "soak: FAILED"
exit $status
