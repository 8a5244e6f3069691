#!/bin/sh
# Takes the presentation screenshots into docs/screenshots/ by running short
# scenarios in a real window under Xvfb (1280x720).
#
#   tools/screenshots.sh [path/to/afterhours]
#
# Each shot is a scenario of its own, so one that cannot be taken yet (its
# level or component missing) fails alone and the others still come out.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-${AFTERHOURS:-$here/build/default/afterhours}}
out=$here/docs/screenshots
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
# Keep the context honest about the GL version the game targets.
export MESA_GL_VERSION_OVERRIDE=${MESA_GL_VERSION_OVERRIDE:-3.3}

if [ ! -x "$bin" ]; then
    echo "no program at $bin (build it first, or pass its path)" >&2
    exit 2
fi
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (apt-get install xvfb xauth)" >&2; exit 2; }

# Each scenario under tools/screenshots/ sets up one picture and ends with its
# `screenshot docs/screenshots/NAME.png` line; they run from the project root.
failed=0
cd "$here"
for scn in tools/screenshots/*.scn; do
    name=$(basename "$scn" .scn)
    if xvfb-run -a -s "-screen 0 1280x720x24" "$bin" --window --scenario "$scn" --root "$here" >"$work/$name.log" 2>&1; then
        echo "ok      $name"
    else
        echo "FAILED  $name (log below)"
        sed 's/^/    /' "$work/$name.log" | grep -v '^    ALSA\|^    AL lib' | tail -n 15
        failed=1
    fi
done

# A frame of one flat colour (the scene had no camera, or nothing in view)
# is not a picture worth keeping.
flat() {
    python3 - "$1" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
pos, idat = 8, b""
while pos < len(data):
    n, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + n]
    if kind == b"IHDR":
        width, height, depth, ctype = struct.unpack(">IIBB", body[:10])
        bpp = {0: 1, 2: 3, 4: 2, 6: 4}[ctype]
    elif kind == b"IDAT":
        idat += body
    pos += 12 + n
raw, stride = zlib.decompress(idat), width * bpp
prev, seen = bytearray(stride), set()
for y in range(height):
    f, row = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = row[i - bpp] if i >= bpp else 0
        b, c = prev[i], prev[i - bpp] if i >= bpp else 0
        if f == 1: row[i] = (row[i] + a) & 255
        elif f == 2: row[i] = (row[i] + b) & 255
        elif f == 3: row[i] = (row[i] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    if y % 8 == 0:
        seen.update(bytes(row[i:i + bpp]) for i in range(0, stride, bpp * 8))
        if len(seen) > 1: sys.exit(1)
    prev = row
sys.exit(0)
PY
}
for f in "$out"/*.png; do
    [ -f "$f" ] || continue
    if flat "$f"; then
        rm -f "$f"
        echo "dropped $(basename "$f"): a flat frame (no camera, or nothing in view)"
        failed=1
    fi
done

exit $failed
