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
set -u
cd "$(dirname "$0")/.."
hours=${1:-24}
seed=${2:-1}
slack=${SLACK_KB:-8192}
build=${SOAK_BUILD:-build/asan}
bin=${SOAK_BIN:-$build/afterhours}  # SOAK_BIN and AH_ROOT: a copy of the game and its tree, to go on editing meanwhile
out=${SOAK_OUT:-$build/soak}
chunk=${SOAK_CHUNK:-3600}  # simulated seconds a line (and a memory sample); an hour unless told
if [ "$build" = build/asan ] && [ -z "${SOAK_BIN:-}" ]; then
    cmake --preset asan > /dev/null && cmake --build build/asan -j "${JOBS:-8}" --target afterhours || exit 2
fi
mkdir -p "$out"
# A leak report at exit is a report too. The quarantine of freed memory is kept
# small so that resident memory says what the game holds, not what the
# sanitizer keeps back.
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
    "$bin" --headless --scenario "$scn" --world-hash > "$out/soak_$mode.out" 2> "$out/soak_$mode.err" &
    pids="$pids $!"
done
echo "soak: $hours lines of $chunk simulated seconds in 4 modes, logs in $out (tail -f $out/soak_*.out)"
status=0
for pid in $pids; do
    wait "$pid" || status=1
done
for mode in Easy Normal Hard Ghost; do
    o="$out/soak_$mode.out" e="$out/soak_$mode.err"
    grep 'random play:' "$o" | sed "s/^/$mode: /"
    if grep -q 'ERROR: \(Address\|Leak\)Sanitizer\|runtime error:' "$e"; then
        echo "$mode: the sanitizers reported (see $e):"
        grep -m 5 'ERROR: \|runtime error:' "$e"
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
[ $status -eq 0 ] && echo "soak: clean" || echo "soak: FAILED"
exit $status
