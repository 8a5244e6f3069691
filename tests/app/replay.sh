#!/bin/sh
# Record and replay: a session of the random player recorded headless replays
# to the same world hash headless and in a window; a bad or mismatched
# recording is refused with the file and what is wrong.
#   replay.sh BIN SCENARIO DIR
set -u
bin=$1 scn=$2 dir=$3
mkdir -p "$dir"
rec="$dir/session.rec"
fail() { echo "FAIL: $*"; exit 1; }
"$bin" --headless --scenario "$scn" --record "$rec" --world-hash > "$dir/record.out" 2>&1 || fail "the recording run failed: $(tail -3 "$dir/record.out")"
recorded=$(grep '^world hash ' "$dir/record.out")
[ -n "$recorded" ] || fail "no world hash from the recording run"

"$bin" --headless --replay "$rec" --world-hash > "$dir/replay.out" 2>&1 || fail "headless replay: $(grep replay: "$dir/replay.out")"
[ "$(grep '^world hash ' "$dir/replay.out")" = "$recorded" ] || fail "headless replay ends on another hash"
grep -q 'as recorded' "$dir/replay.out" || fail "headless replay did not say it matched"

"$bin" --replay "$rec" --world-hash > "$dir/window.out" 2>&1 || fail "window replay: $(grep 'replay:\|window' "$dir/window.out" | head -3)"
[ "$(grep '^world hash ' "$dir/window.out")" = "$recorded" ] || fail "window replay ends on another hash"

# expect_refusal NAME CODE TEXT FILE: replaying FILE exits with CODE and says TEXT (naming the file).
expect_refusal() {
    "$bin" --headless --replay "$4" > "$dir/$1.out" 2>&1
    code=$?
    [ $code -eq "$2" ] || fail "$1: exit code $code, not $2: $(cat "$dir/$1.out" | grep replay: )"
    grep 'replay: ' "$dir/$1.out" | grep -q "$4" || fail "$1: the message does not name the file: $(grep replay: "$dir/$1.out")"
    grep -q "$3" "$dir/$1.out" || fail "$1: expected \"$3\", got: $(grep replay: "$dir/$1.out")"
}
expect_refusal missing 2 'no such file' "$dir/none.rec"
expect_refusal not_a_recording 2 'not a session recording' "$scn"
sed 's/^levels .*/levels 0123456789abcdef/' "$rec" > "$dir/levels.rec"
expect_refusal other_levels 2 'recorded with another version of the levels' "$dir/levels.rec"
sed 's/^afterhours-recording 1$/afterhours-recording 2/' "$rec" > "$dir/format.rec"
expect_refusal other_format 2 'format 2; this build reads format 1' "$dir/format.rec"
head -n 60 "$rec" > "$dir/cut.rec"
expect_refusal cut_short 2 'cut short' "$dir/cut.rec"
awk 'NR == 40 && /^F / { print "F soon"; next } { print }' "$rec" > "$dir/bad_line.rec"
grep -q '^F soon' "$dir/bad_line.rec" || awk '/^F / && !done { print "F soon"; done = 1; next } { print }' "$rec" > "$dir/bad_line.rec"
expect_refusal bad_line 2 "bad_line.rec:[0-9]*: a frame's time" "$dir/bad_line.rec"
# Another mouse motion part-way: the replay parts from the recording and says where.
total=$(grep -c '^d ' "$rec")
awk -v at=$((total * 3 / 4)) '/^d / { n++; if (n == at) { print "d 300 0"; next } } { print }' "$rec" > "$dir/tampered.rec"
expect_refusal tampered 1 'parted from the recording\|the world hash after' "$dir/tampered.rec"
echo "record and replay: $(grep -c '^F ' "$rec") frames, $recorded, headless and in a window; 7 bad files refused"
