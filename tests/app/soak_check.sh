#!/bin/sh
# bench/soak.sh --check on small made-up outputs of one mode, a case each: what
# a day of play looks like when memory is flat (a bounded store filling by a
# doubling in the first half, resident memory swinging by 20 MB), and the
# faults the check is there to catch.
#   soak_check.sh SOURCE_DIR WORK_DIR
set -u
src=$1 work=$2
rm -rf "$work" && mkdir -p "$work" || exit 2
status=0
# line HOUR HEAP_AFTER_LOAD RSS: one line of the game's output ("-" heap: the format before the heap was printed).
lines() {
    awk -v heap="$1" -v rss="$2" 'BEGIN {
        for (h = 1; h <= 24; h++) {
            base = h == 1 ? 5400 : 8150
            if (heap == "flat") kb = base + (h >= 5 ? 456 : 0) + (h % 3) * 10
            else if (heap == "leak") kb = base + 100 * h
            r = rss == "swing" ? 230000 + (h % 2 ? 10000 : -10000) : 230000 + 1024 * h
            tail = heap == "-" ? "" : sprintf("; live heap %d kB; after loads of scene 0: %d kB x8; after loads of scene 1: %d kB x8", kb + 900, kb - 3800, kb)
            printf "12:00:00 soak_Hard.scn:%d: random play: 3600 s (108000 frames), 20 deaths, 8 pick-ups, 0 hides, 2 sprays, 600 key presses, 300 clicks, 8 menus, 0 ads failed; resident %d kB (peak 265000 kB)%s\n", h + 4, r, tail
        }
        print "12:00:00 soak_Hard.scn: 24 passed, 0 failed"
        print "12:00:00 exit 0"
    }'
}
# case NAME HEAP RSS ERR WANT [TEXT]: WANT is clean or FAILED; TEXT must be in the verdict.
case_() {
    d="$work/$1"
    mkdir -p "$d"
    lines "$2" "$3" > "$d/soak_Hard.out"
    printf '%s\n' "$4" > "$d/soak_Hard.err"
    out=$(SOAK_MODES=Hard sh "$src/bench/soak.sh" --check "$d" 2>&1)
    verdict=$(echo "$out" | tail -1)
    if [ "$verdict" != "soak: $5" ] || { [ -n "${6:-}" ] && ! echo "$out" | grep -q "$6"; }; then
        echo "$1: wanted $5${6:+ with \"$6\"}, got:"
        echo "$out" | grep -v 'random play:'
        status=1
    else
        echo "$1: $5"
    fi
}
case_ flat flat swing "" clean
case_ leak_per_load leak swing "" FAILED "live heap after loads of scene 1 grows"
case_ resident_climbs flat climb "" FAILED "resident memory grows"
case_ sanitizer_report flat swing "==1==ERROR: AddressSanitizer: heap-use-after-free on address 0x1" FAILED "the sanitizers reported"
case_ before_the_heap_column - swing "" clean
case_ before_the_heap_column_climbing - climb "" FAILED "resident memory grows"
exit $status
