#!/usr/bin/env bash
# Writes every game sound into this folder, from nothing but sox and espeak-ng
# and the synthesis scripts beside it (Debian: apt-get install sox espeak-ng
# python3-numpy python3-scipy). Reruns give byte-identical files:
# sox runs in repeatable mode (-R: fixed noise seeds), without dither (-D), and
# every parameter below is fixed. Also writes README.md with each file's length.
#
#   assets/sounds/generate.sh          regenerate everything
#
# Output: 16-bit mono WAV at 22050 Hz. Each file is peak-normalised, then
# checked: audible (RMS above a floor) and not clipped (peak below full scale).
set -euo pipefail

OUT_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
export LC_ALL=C

RATE=22050
FMT=(-r "$RATE" -c 1 -b 16)

sx() { sox -R -D -V1 "$@"; }
# gen FILE DURATION SYNTH-ARGS... [-- EFFECTS...]: one synthesised layer.
gen() {
    local file="$1" dur="$2"; shift 2
    local synth=() fx=()
    while (($#)); do
        if [[ "$1" == "--" ]]; then shift; fx=("$@"); break; fi
        synth+=("$1"); shift
    done
    sx -n "${FMT[@]}" "$TMP/$file" synth "$dur" "${synth[@]}" ${fx[@]+"${fx[@]}"}
}
# mixf OUT IN... : sum of layers (each scaled by 1/n by sox).
mixf() { local out="$1"; shift; sx -m "${@/#/$TMP/}" "${FMT[@]}" "$TMP/$out"; }
# catf OUT IN... : layers one after another.
catf() { local out="$1"; shift; sx "${@/#/$TMP/}" "${FMT[@]}" "$TMP/$out"; }
# fx IN OUT EFFECTS... : process a layer.
fx() { local in="$1" out="$2"; shift 2; sx "$TMP/$in" "${FMT[@]}" "$TMP/$out" "$@"; }
# pad_to IN OUT SECONDS : pad or cut to an exact length.
pad_to() { sx "$TMP/$1" "${FMT[@]}" "$TMP/$2" pad 0 "$3" trim 0 "$3"; }
# loopify IN OUT LENGTH OVERLAP : IN runs LENGTH + OVERLAP seconds; its last
# OVERLAP seconds are cross-faded into its start, so the loop point of the
# LENGTH-second result continues the sound instead of jumping.
loopify() {
    local in="$1" out="$2" len="$3" x="$4"
    sx "$TMP/$in" "${FMT[@]}" "$TMP/${out}_head.wav" trim 0 "$len" fade t "$x"
    sx "$TMP/$in" "${FMT[@]}" "$TMP/${out}_tail.wav" trim "$len" "$x" fade t 0 "$x" "$x" pad 0 "$(echo "$len - $x" | bc -l)"
    sx -m -v 1 "$TMP/${out}_head.wav" -v 1 "$TMP/${out}_tail.wav" "${FMT[@]}" "$TMP/$out" trim 0 "$len"
}

DESCRIPTIONS=()
# finish LAYER NAME PEAK_DB DESCRIPTION [EFFECTS...]: normalise and write NAME.wav.
# PEAK_DB places the sound in the mix, as heard at the sources' volumes in
# the school: the footsteps about -24 dB RMS, the ambience beds under them
# (-30 outside, quieter inside), beeps, buzzes and small knocks about -15 dB
# (a buzz or a beep peaks close to its RMS, so its peak sits lower), the
# teacher's laughs and scream the loudest.
finish() {
    local in="$1" name="$2" peak="$3" what="$4"; shift 4
    sx "$TMP/$in" "${FMT[@]}" "$OUT_DIR/$name.wav" "$@" norm "$peak"
    DESCRIPTIONS+=("$name|$what")
}

# ---------------------------------------------------------------- footsteps
# One step: a filtered noise burst with a fast attack and a quick decay, plus
# a low body thump. A loop holds four steps with small variations so the
# repetition is not obvious.
step() {  # step OUT NOISE LENGTH BODY_HZ FILTER-EFFECTS...
    local out="$1" noise="$2" len="$3" body="$4"; shift 4
    gen "${out}_n.wav" "$len" "$noise" -- "$@" fade q 0.004 "$len" "$(echo "$len - 0.006" | bc -l)"
    gen "${out}_b.wav" "$len" sine "$body" -- fade q 0.002 "$len" "$(echo "$len - 0.004" | bc -l)"
    mixf "$out" "${out}_n.wav" "${out}_b.wav"
}
footsteps() {  # footsteps SURFACE INTERVAL NOISE LENGTH BODY_HZ FILTER-EFFECTS...
    local surface="$1" interval="$2"; shift 2
    local noise="$1" len="$2" body="$3"; shift 3
    local parts=() i
    for i in 0 1 2 3; do
        # Alternate feet: slight pitch and level differences.
        local cents=$(( (i % 2) * 80 - 40 + i * 10 )) gain=$(( -(i % 2) * 2 - i / 2 ))
        step "s_${surface}_$i.wav" "$noise" "$len" "$body" "$@"
        fx "s_${surface}_$i.wav" "sp_${surface}_$i.wav" pitch "$cents" gain "$gain" pad 0 "$interval" trim 0 "$interval"
        parts+=("sp_${surface}_$i.wav")
    done
    catf "steps_${surface}.wav" "${parts[@]}"
}

footsteps wood_walk 0.55 brownnoise 0.14 95 lowpass 900 highpass 120 equalizer 450 1q 6
finish steps_wood_walk.wav footsteps_wood_walk -1 "walking on wooden floor (loop, 4 steps)"
footsteps wood_run 0.33 brownnoise 0.11 110 lowpass 1100 highpass 120 equalizer 500 1q 6
finish steps_wood_run.wav footsteps_wood_run -1 "running on wooden floor (loop, 4 steps)"
footsteps dirt_walk 0.55 pinknoise 0.18 70 lowpass 2600 highpass 500 tremolo 55 60
finish steps_dirt_walk.wav footsteps_dirt_walk -1 "walking on dirt and gravel (loop, 4 steps)"
footsteps dirt_run 0.33 pinknoise 0.14 80 lowpass 2800 highpass 500 tremolo 65 60
finish steps_dirt_run.wav footsteps_dirt_run -1 "running on dirt and gravel (loop, 4 steps)"
footsteps cement_walk 0.55 whitenoise 0.07 140 bandpass 1800 1.2q lowpass 5000
finish steps_cement_walk.wav footsteps_cement_walk -1 "walking on cement (loop, 4 steps)"
footsteps cement_run 0.33 whitenoise 0.06 150 bandpass 2000 1.2q lowpass 5000
finish steps_cement_run.wav footsteps_cement_run -1 "running on cement (loop, 4 steps)"

# The teacher's own footfalls, one per animation event: a heavy heel on a hard
# floor, the second foot a little lower and softer.
step t_step_1.wav brownnoise 0.16 70 lowpass 1400 highpass 60 equalizer 300 1q 5
fx t_step_1.wav t_step_1x.wav pad 0 0.06
finish t_step_1x.wav teacher_step_1 -1 "the teacher's footfall, first foot (animation event)"
step t_step_2.wav brownnoise 0.16 62 lowpass 1200 highpass 60 equalizer 280 1q 5
fx t_step_2.wav t_step_2x.wav pitch -60 gain -2 pad 0 0.06
finish t_step_2x.wav teacher_step_2 -1 "the teacher's footfall, second foot (animation event)"

# -------------------------------------------------------------------- doors
# Creak: a low sawtooth whose pitch wanders, through a resonant band.
gen creak_a.wav 1.1 sawtooth 38:62 -- bandpass 900 2q tremolo 7 40 fade q 0.08 1.1 0.3
gen creak_b.wav 1.1 sawtooth 47:35 -- bandpass 1400 3q tremolo 11 50 fade q 0.15 1.1 0.4
mixf creak.wav creak_a.wav creak_b.wav
finish creak.wav door_creak -1 "slow creak of an old door swinging"
# Latch: a tiny bright click.
gen latch.wav 0.05 whitenoise -- bandpass 3200 2q fade q 0.001 0.05 0.045
# Thump of a leaf closing on its frame.
gen thump_n.wav 0.35 brownnoise -- lowpass 400 fade q 0.003 0.35 0.33
gen thump_b.wav 0.35 sine 65 -- fade q 0.002 0.35 0.33
mixf thump.wav thump_n.wav thump_b.wav

fx creak.wav creak_short.wav trim 0 0.7 fade q 0 0.7 0.2
catf door_open.wav latch.wav creak_short.wav
finish door_open.wav door_open -1 "plain door opening: latch, then a short creak"
catf door_close.wav thump.wav latch.wav
finish door_close.wav door_close -5 "plain door closing: thump, then the latch"

# Metal: inharmonic ringing partials over a struck noise.
metal_ring() {  # metal_ring OUT LENGTH BASE_HZ
    local out="$1" len="$2" f="$3"
    gen "${out}_1.wav" "$len" sine "$f" -- fade l 0.002 "$len" "$(echo "$len - 0.01" | bc -l)"
    gen "${out}_2.wav" "$len" sine "$(echo "$f * 2.76" | bc -l)" -- fade l 0.002 "$len" "$(echo "$len * 0.6" | bc -l)"
    gen "${out}_3.wav" "$len" sine "$(echo "$f * 5.40" | bc -l)" -- fade l 0.002 "$len" "$(echo "$len * 0.35" | bc -l)"
    gen "${out}_n.wav" "$len" whitenoise -- bandpass "$(echo "$f * 4" | bc -l)" 1q fade q 0.001 "$len" "$(echo "$len - 0.03" | bc -l)" trim 0 0.06 pad 0 "$(echo "$len - 0.06" | bc -l)"
    mixf "$out" "${out}_1.wav" "${out}_2.wav" "${out}_3.wav" "${out}_n.wav"
}
metal_ring ring_door.wav 1.2 180
gen metal_scrape.wav 0.8 sawtooth 70:90 -- bandpass 2400 4q tremolo 13 60 fade q 0.05 0.8 0.25
catf door_metal_open.wav latch.wav metal_scrape.wav
finish door_metal_open.wav door_metal_open -1 "metal door opening: latch and a grinding hinge"
mixf door_metal_close.wav ring_door.wav thump.wav
finish door_metal_close.wav door_metal_close -1 "metal door slamming shut with a ring"

gen wood_knock.wav 0.25 brownnoise -- bandpass 350 1.5q fade q 0.002 0.25 0.23 reverb 20 50 30
fx creak.wav creak_wood.wav pitch -300 trim 0 0.9 fade q 0 0.9 0.3
catf door_wood_open.wav latch.wav creak_wood.wav
finish door_wood_open.wav door_wood_open -1 "heavy wooden door opening with a low creak"
mixf door_wood_close.wav thump.wav wood_knock.wav
finish door_wood_close.wav door_wood_close -1 "heavy wooden door closing"

# -------------------------------------------------------------- item drops
gen drop_thud_n.wav 0.4 brownnoise -- lowpass 300 fade q 0.002 0.4 0.37
gen drop_thud_b.wav 0.4 sine 55:45 -- fade q 0.002 0.4 0.38
mixf drop_thud.wav drop_thud_n.wav drop_thud_b.wav
finish drop_thud.wav item_drop_thud -6 "a soft item hitting the floor"
# Clatter: a few small metallic hits at uneven gaps.
metal_ring clat_a.wav 0.35 620
metal_ring clat_b.wav 0.3 780
metal_ring clat_c.wav 0.25 540
fx clat_b.wav clat_b_d.wav pad 0.13
fx clat_c.wav clat_c_d.wav pad 0.29
fx clat_a.wav clat_a_d.wav pad 0.41 gain -6
mixf drop_clatter.wav clat_a.wav clat_b_d.wav clat_c_d.wav clat_a_d.wav
finish drop_clatter.wav item_drop_clatter -1 "a hard item clattering and bouncing"

# ------------------------------------------------------------------ teacher
# The voice (growl, laughs, scream) is synthesised by voice.py from a glottal
# source and vowel formants; sox adds the corridor around it. The growl is
# exactly 4 s (a test relies on that) and loops.
/usr/bin/python3 "$OUT_DIR/voice.py" "$TMP"
finish growl.wav growl -1 "the teacher's growl: a rough, rattling throat (4 s loop)"
fx laugh1.wav laugh1_r.wav reverb 45 50 70 0 8
finish laugh1_r.wav laugh_1 -1 "slow, deep creepy laugh that sinks into a creak"
fx laugh2.wav laugh2_r.wav reverb 40 50 60 0 5
finish laugh2_r.wav laugh_2 -1 "high, thin cackle that races and drags out"
fx laugh3.wav laugh3_r.wav echo 0.8 0.6 160 0.25 reverb 35 50 50
finish laugh3_r.wav laugh_3 -1 "quick muttered giggle with an echo"
fx scream.wav scream_r.wav reverb 50 50 80 0 10
finish scream_r.wav attack_scream -1 "the teacher's attack scream: rises, cracks, dies away in a gasp"

gen hiss.wav 1.6 whitenoise -- highpass 2500 lowpass 9000 fade q 0.03 1.6 0.8 tremolo 23 8
finish hiss.wav stun_hiss -3 "stun spray hiss"

# ----------------------------------------------------------------- ambient
# Inside: a quiet 30 s bed from ambience.py (room tone, hum, wind in gusts, a
# few far-off sounds of the building), set well under the footsteps.
/usr/bin/python3 "$OUT_DIR/ambience.py" "$TMP"
finish inside.wav ambient_inside -14 "inside the school at night: room tone, hum, wind in gusts, a far creak and knock (30 s loop)"

# Outside: 12 s loop, cross-faded over 1 s.
gen wind_near.wav 13 pinknoise -- bandpass 700 0.4q tremolo 0.0833333 80 tremolo 0.1666667 40 gain -3
gen wind_gust.wav 13 brownnoise -- highpass 200 lowpass 1200 tremolo 0.25 60
# Crickets: a 4.2 kHz tone chopped at 30 Hz, in bursts.
gen cricket_a.wav 13 sine 4200 -- tremolo 30 100 tremolo 1.5 100 gain -12
gen cricket_b.wav 13 sine 4700 -- tremolo 34 100 tremolo 1.0 100 gain -15
mixf outside.wav wind_near.wav wind_gust.wav cricket_a.wav cricket_b.wav
loopify outside.wav ambient_outside.wav 12 1
finish ambient_outside.wav ambient_outside -11 "outside: wind and crickets (12 s loop)"

# ------------------------------------------------------------- menu music
# A slow A-minor piece over a drone, 40 s: 16 notes of 2.5 s.
MELODY=(A3 C4 B3 E3  A3 C4 D4 E4  F4 E4 D4 C4  B3 G#3 A3 E3)
notes=()
for i in "${!MELODY[@]}"; do
    gen "note_$i.wav" 2.5 sine "${MELODY[$i]}" -- fade q 0.3 2.5 1.2 gain -2
    gen "note_p_$i.wav" 2.5 pluck "${MELODY[$i]}" -- gain -8
    mixf "note_m_$i.wav" "note_$i.wav" "note_p_$i.wav"
    notes+=("note_m_$i.wav")
done
catf melody.wav "${notes[@]}"
# The last note's reverb tail runs past 40 s; the loop cross-fade carries it
# into the first note.
fx melody.wav melody_r.wav pad 0 3 reverb 70 50 100
gen drone_a.wav 43 sine 55 -- tremolo 0.1 30
gen drone_e.wav 43 sine 82.5 -- tremolo 0.075 40 gain -4
gen drone_air.wav 43 brownnoise -- lowpass 180 gain -10 tremolo 0.05 50
mixf drone.wav drone_a.wav drone_e.wav drone_air.wav
mixf music.wav melody_r.wav drone.wav
loopify music.wav music_x.wav 40 3
finish music_x.wav menu_music -2 "menu music: slow dark A-minor melody over a drone (40 s loop)"

# ------------------------------------------------------------------ keypad
gen key_button.wav 0.12 sine 1180 -- fade q 0.003 0.12 0.04
finish key_button.wav keypad_button -11 "keypad button press beep"
gen key_wrong_a.wav 0.25 square 140 -- lowpass 2000 fade q 0.005 0.25 0.02
gen key_wrong_gap.wav 0.08 sine 1 -- gain -100
catf key_wrong.wav key_wrong_a.wav key_wrong_gap.wav key_wrong_a.wav
finish key_wrong.wav keypad_wrong -13 "keypad wrong-code buzz (two short buzzes)"
gen chime_1.wav 0.9 sine C6 -- fade l 0.002 0.9 0.85
gen chime_2.wav 0.9 sine E6 -- fade l 0.002 0.9 0.85 pad 0.12
gen chime_3.wav 0.9 sine G6 -- fade l 0.002 0.9 0.85 pad 0.24
mixf key_right.wav chime_1.wav chime_2.wav chime_3.wav
finish key_right.wav keypad_right -3 "keypad right-code chime (rising triad)"

# --------------------------------------------------------------- bicycle
gen tick.wav 0.012 whitenoise -- highpass 3000 fade q 0.001 0.012 0.01 pad 0 0.068
fx tick.wav tick_loop.wav repeat 24 trim 0 2
finish tick_loop.wav bicycle_chain -3 "bicycle chain ticking while the wheel turns (2 s loop)"
metal_ring bell_a.wav 1.4 1650
fx bell_a.wav bell_b.wav pad 0.22
mixf bell.wav bell_a.wav bell_b.wav
finish bell.wav bicycle_bell -2 "bicycle bell, two rings"

# ------------------------------------------------------------ heartbeat
gen beat_lub.wav 0.16 sine 52:40 -- fade q 0.004 0.16 0.14 lowpass 150
gen beat_dub.wav 0.13 sine 60:45 -- fade q 0.004 0.13 0.11 lowpass 150 gain -3
fx beat_lub.wav beat_lub_p.wav pad 0 0.12
fx beat_dub.wav beat_dub_p.wav pad 0 0.59
catf heartbeat.wav beat_lub_p.wav beat_dub_p.wav
pad_to heartbeat.wav heartbeat_x.wav 1.0
finish heartbeat_x.wav heartbeat -1 "heartbeat, 60 beats a minute (1 s loop)"

# -------------------------------------------------------- floor, picture, trap
fx creak.wav floor_creak.wav pitch -600 trim 0.1 0.8 fade q 0.05 0.8 0.3 lowpass 2000
finish floor_creak.wav floor_creak -1 "a floorboard creaking underfoot"

gen glass_hit.wav 0.6 whitenoise -- highpass 2500 fade l 0.001 0.6 0.55
metal_ring glass_r1.wav 0.5 2900
metal_ring glass_r2.wav 0.4 3700
metal_ring glass_r3.wav 0.35 3300
fx glass_r2.wav glass_r2_d.wav pad 0.09
fx glass_r3.wav glass_r3_d.wav pad 0.21
fx glass_r1.wav glass_r1_d.wav pad 0.34 gain -6
fx thump.wav glass_thump.wav gain -2
mixf picture_crash.wav glass_thump.wav glass_hit.wav glass_r1.wav glass_r2_d.wav glass_r3_d.wav glass_r1_d.wav
finish picture_crash.wav picture_crash -1 "a picture falling: frame thump and breaking glass"

metal_ring trap_ring.wav 0.7 260
gen trap_snap.wav 0.7 whitenoise -- bandpass 1200 1q fade q 0.001 0.7 0.65 trim 0 0.04 pad 0 0.66
fx trap_ring.wav trap_ring2.wav pitch 200 pad 0.09 gain -4
mixf trap.wav trap_snap.wav trap_ring.wav trap_ring2.wav thump.wav
finish trap.wav trap_clank -1 "a metal trap snapping shut"

# Pliers through a wire: a sharp snap and the cut ends ringing.
gen snip_click.wav 0.35 whitenoise -- highpass 2800 fade q 0.001 0.35 0.33 trim 0 0.025 pad 0 0.32
metal_ring snip_ring.wav 0.3 4100
fx snip_ring.wav snip_ring2.wav pitch -300 pad 0.01 gain -5
mixf snip.wav snip_click.wav snip_ring.wav snip_ring2.wav
finish snip.wav wire_snip -2 "pliers snipping a wire"

# Planks giving way: a sharp crack, splintering, the boards falling in.
gen plank_crack.wav 0.9 brownnoise -- highpass 300 lowpass 3500 fade q 0.001 0.9 0.85 trim 0 0.07 pad 0 0.83
gen plank_splinter.wav 0.9 pinknoise -- bandpass 1700 1.5q tremolo 23 80 fade q 0.02 0.9 0.6
fx thump.wav plank_fall.wav pad 0.35 gain -1
fx thump.wav plank_fall2.wav pitch -300 pad 0.55 gain -4
mixf plank.wav plank_crack.wav plank_splinter.wav plank_fall.wav plank_fall2.wav
finish plank.wav plank_break -1 "floor planks cracking and falling in"

# ------------------------------------------------------------- check and list
fail=0
{
    echo "# Sounds"
    echo
    echo "Generated by \`generate.sh\` from sox and espeak-ng; do not edit the WAV files by hand."
    echo "All are 16-bit mono at $RATE Hz. Loops are marked; their ends meet without a click."
    echo
    echo "| file | length (s) | what it is for |"
    echo "|---|---|---|"
    for entry in "${DESCRIPTIONS[@]}"; do
        name="${entry%%|*}"; what="${entry#*|}"
        f="$OUT_DIR/$name.wav"
        len=$(sox --i -D "$f")
        stats=$(sox "$f" -n stat 2>&1)
        rms=$(awk '/RMS +amplitude/ {print $3}' <<<"$stats")
        peak=$(awk '/Maximum amplitude/ {print $3}' <<<"$stats")
        if awk -v r="$rms" -v p="$peak" 'BEGIN { exit !(r < 0.005 || p >= 0.999) }'; then
            echo "check failed: $name.wav rms=$rms peak=$peak" >&2
            fail=1
        fi
        printf '| %s.wav | %.2f | %s |\n' "$name" "$len" "$what"
    done
    echo
    printf 'Total: %s files, %s.\n' "${#DESCRIPTIONS[@]}" "$(du -ch "$OUT_DIR"/*.wav | tail -1 | cut -f1)"
} >"$OUT_DIR/README.md"
exit "$fail"
