#!/bin/sh
# The soak: the seeded random player (random-play, src/app/commands/random_player.cpp)
# in all four modes at once, each in its own process of the asan preset's game,
# for HOURS simulated hours (default 24). Each hour prints a line with what the
# player did, the process's resident memory and its live heap; at the end the
# script checks that no process crashed or reported and that memory stayed flat
# after the first hour (see check below).
#
#   bench/soak.sh [HOURS] [SEED]        (from the source tree; builds build/asan)
#   bench/soak.sh --check DIR           (judges a finished soak's outputs again)
#   SOAK_BUILD=build/default bench/soak.sh 1     (a quicker look without the sanitizers)
#   SOAK_CHUNK=60 bench/soak.sh 5                 (five lines of a minute each)
#   SOAK_DT=0.016666666666666666 bench/soak.sh    (at 60 frames a second; default 30)
set -u

# Memory is judged by trend, not by swings: a least-squares slope per
# simulated hour. The first line is the warm-up that fills the game's and the
# allocator's caches.
#  - Live heap just after the loads of each scene (the lowest of the line's
#    loads of it): a scene freshly loaded holds what the last load of it held,
#    so a leak per load or per minute of play lifts it line after line, while
#    the allocator's cache and the sanitizer's quarantine are not in it. Its
#    slope is taken over the second half of the lines: a leak climbs there as
#    it did before, while a bounded store (a vector that grows to its ceiling
#    by doublings) has had the first half to fill. At most HEAP_SLOPE_KB a
#    simulated hour (default 64).
#  - Resident memory at the end of each line, from the second line on: it
#    follows what the player was doing (the sanitizer's quarantine and the
#    allocator's cache swing it by 20 MB an hour under asan), so only a long
#    climb fails it. At most RSS_SLOPE_KB a simulated hour (default 512).
# Outputs from before the live heap was printed are judged on resident memory.
check() {
    dir=$1 rc=0
    for mode in $modes; do
        o="$dir/soak_$mode.out" e="$dir/soak_$mode.err"
        [ -f "$o" ] || { echo "$mode: no output in $dir"; rc=1; continue; }
        grep 'random play:' "$o" | sed "s/^/$mode: /"
        if [ -f "$e" ] && grep -q 'ERROR: \(Address\|Leak\)Sanitizer\|runtime error:' "$e"; then
            echo "$mode: the sanitizers reported (see $e):"
            grep -m 5 'ERROR: \|runtime error:' "$e"
            rc=1
        fi
        if ! grep -q ' exit 0$' "$o"; then
            echo "$mode: the game exited with $(grep ' exit [0-9]*$' "$o" | sed 's/.* exit //')"
            rc=1
        fi
        if ! grep -q ' 0 failed$' "$o"; then
            echo "$mode: the run did not finish clean:"
            grep -E ':[0-9]+: |passed, ' "$o" | grep -v 'random play:' | head -5
            rc=1
        fi
        grep 'random play:' "$o" | awk -v m="$mode" -v hs="${HEAP_SLOPE_KB:-64}" -v rs="${RSS_SLOPE_KB:-512}" '
            function fit(key, from,    n, sx, sy, sxx, sxy, i, x, y, d) {
                n = 0
                for (i = from; i <= NR; i++) {
                    if (!((key, i) in val)) continue
                    x = i * hours; y = val[key, i]
                    n++; sx += x; sy += y; sxx += x * x; sxy += x * y
                }
                fitted = n
                d = n * sxx - sx * sx
                return n < 3 || d == 0 ? 0 : (n * sxy - sx * sy) / d
            }
            # The slope from line `from` on, with the figures of the whole run beside it.
            function note(key, what, limit, from,    s, n, lo, hi, i, whole) {
                s = fit(key, from)
                n = fitted
                if (n < 3) { printf "%s: %s: %d lines from line %d, too few for a trend\n", m, what, n, from; return }
                whole = fit(key, 2)
                lo = hi = ""
                for (i = 2; i <= NR; i++)
                    if ((key, i) in val) {
                        if (lo == "" || val[key, i] < lo) lo = val[key, i]
                        if (hi == "" || val[key, i] > hi) hi = val[key, i]
                    }
                printf "%s: %s: %s kB in the first line, %d-%d kB after, %s kB at the end; trend %+.0f kB an hour over lines %d-%d (%d with a sample; limit %d), %+.0f from line 2\n", \
                    m, what, (key, 1) in val ? val[key, 1] : "-", lo, hi, last[key], s, from, NR, n, limit, whole
                if (s > limit) { printf "%s: %s grows\n", m, what; bad = 1 }
            }
            {
                line = $0
                sub(/.*random play: /, "", line)
                hours = (line + 0) / 3600
                if (match($0, /resident [0-9]+ kB/)) { val["rss", NR] = substr($0, RSTART + 9, RLENGTH - 12) + 0; last["rss"] = val["rss", NR] }
                if (match($0, /live heap -?[0-9]+ kB/)) last["heap"] = substr($0, RSTART + 10, RLENGTH - 13) + 0
                rest = $0
                while (match(rest, /after loads of scene [0-9]+: [0-9]+ kB/)) {
                    split(substr(rest, RSTART + 21, RLENGTH - 24), f, ": ")
                    k = "scene " f[1]
                    val[k, NR] = f[2] + 0; last[k] = f[2] + 0; scenes[k] = 1
                    rest = substr(rest, RSTART + RLENGTH)
                }
            }
            END {
                if (NR == 0) { print m ": no hour finished"; exit 1 }
                printf "%s: %d lines%s\n", m, NR, "heap" in last ? sprintf(", live heap %d kB at the end", last["heap"]) : ", no live heap in the lines"
                half = NR - int(NR / 2) + 1
                for (k in scenes) note(k, "live heap after loads of " k, hs, half < 2 ? 2 : half)
                note("rss", "resident memory", rs, 2)
                exit bad
            }' || rc=1
    done
    return $rc
}
modes=${SOAK_MODES:-Easy Normal Hard Ghost}  # SOAK_MODES=Ghost: one mode only
if [ "${1:-}" = --check ]; then
    check "${2:?bench/soak.sh --check DIR}" && echo "soak: clean" || { echo "soak: FAILED"; exit 1; }
    exit 0
fi
hours=${1:-24}
seed=${2:-1}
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
for mode in $modes; do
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
nmodes=$(echo $modes | wc -w)
echo "soak: $hours lines of $chunk simulated seconds in $nmodes modes ($modes) at $dt s a frame, started $(date +%H:%M:%S), logs in $out (tail -f $out/soak_*.out)"
status=0
for pid in $pids; do
    wait "$pid" || status=1
done
wall=$(( $(date +%s) - start ))
check "$out" || status=1
lines=$(for mode in $modes; do grep -c 'random play:' "$out/soak_$mode.out"; done | awk '{ n += $1 } END { print n + 0 }')
[ "$wall" -gt 0 ] && awk -v l="$lines" -v c="$chunk" -v w="$wall" -v n="$nmodes" 'BEGIN {
    printf "soak: %d lines in %d s wall: %.1f simulated seconds a wall second in each mode\n", l, w, l * c / n / w }'
[ $status -eq 0 ] && echo "soak: clean" || echo "soak: FAILED"
exit $status
