#!/bin/sh
# Runs a scenario of the real game and checks that it repeats.
#   determinism.sh twice BIN SCENARIO DIR
#       two runs with the same seed: byte-identical analytics events and the
#       same world hash every 300 frames and at the end
#   determinism.sh dt BIN SCENARIO DIR FRAMETIME
#       a run at another frame time passes and logs the same events with the
#       same parameters, in the same order, as a run at 1/60 s (the sprays at
#       the teacher aside: where a walk meets her depends on the frame time)
set -u
mode=$1 bin=$2 scn=$3 dir=$4
name=$(basename "$scn" .scn)
mkdir -p "$dir"
run() {  # run TAG [options...]: events in $dir/$name.TAG.events, hash lines in .hashes
    tag=$1
    shift
    rm -f "$dir/$name.$tag.events"
    "$bin" --headless --scenario "$scn" --events "$dir/$name.$tag.events" --world-hash --hash-every 300 "$@" \
        > "$dir/$name.$tag.out" 2>&1
    status=$?
    grep '^world hash ' "$dir/$name.$tag.out" > "$dir/$name.$tag.hashes"
    if [ $status -ne 0 ]; then
        echo "$scn ($tag) failed:"
        grep -E ':[0-9]+: |passed, ' "$dir/$name.$tag.out"
        exit 1
    fi
}
case $mode in
twice)
    run a
    run b
    if ! cmp -s "$dir/$name.a.events" "$dir/$name.b.events"; then
        echo "$scn: the two runs logged different events:"
        diff "$dir/$name.a.events" "$dir/$name.b.events" | head -20
        exit 1
    fi
    if ! cmp -s "$dir/$name.a.hashes" "$dir/$name.b.hashes"; then
        echo "$scn: the world hashes part (first difference):"
        diff "$dir/$name.a.hashes" "$dir/$name.b.hashes" | head -4
        exit 1
    fi
    [ -s "$dir/$name.a.hashes" ] || { echo "$scn: no world hash printed"; exit 1; }
    echo "$scn: $(wc -l < "$dir/$name.a.events") events, $(tail -1 "$dir/$name.a.hashes") in both runs"
    ;;
dt)
    run base
    run dt --dt "$5"
    # The scripted walks steer once a frame, so where they meet the teacher
    # (and spray her) moves with the frame time; the order of play does not.
    strip() { sed 's/,"time":[^,}]*//' "$1" | grep -v '^{"event":"forced_grandmother"}$'; }
    strip "$dir/$name.base.events" > "$dir/$name.base.seq"
    strip "$dir/$name.dt.events" > "$dir/$name.dt.seq"
    if ! cmp -s "$dir/$name.base.seq" "$dir/$name.dt.seq"; then
        echo "$scn: at a frame time of $5 s the events differ from 1/60 s:"
        diff "$dir/$name.base.seq" "$dir/$name.dt.seq" | head -20
        exit 1
    fi
    echo "$scn: the same $(wc -l < "$dir/$name.base.seq") events at 1/60 s and $5 s"
    ;;
*)
    echo "usage: determinism.sh twice|dt BIN SCENARIO DIR [FRAMETIME]"
    exit 2
    ;;
esac
