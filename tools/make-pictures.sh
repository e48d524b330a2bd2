#!/usr/bin/env bash
# Makes the README's pictures in docs/pictures/: the program runs headless
# on short input scripts and saves its picture with --screenshot when the
# game clock reaches the stop time (NAME.png at 320x200, or 640x400 for the
# text page, and NAME-4x3.png at 1280x960). A halftime show is reached only
# by finishing room 5, so zeb_halftime_picture plays into the real show in
# process and photographs it instead.
#   tools/make-pictures.sh [BUILD_DIR]     (default: build/, or $ZEB_BUILD_DIR)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-${ZEB_BUILD_DIR:-$root/build}}" && pwd)
out="$root/docs/pictures"

cmake --build "$build" -j2 --target zeb zeb_halftime_picture >/dev/null
zeb="$build/zeb"
halftime="$build/zeb_halftime_picture"

# The game keeps HS.DAT in the directory it runs in: a scratch one, so the
# pictures show the default table and no player's file is touched.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# shoot NAME STOP SCRIPT-LINES: one run, stopped at STOP counts.
shoot() {
    local name=$1 stop=$2 script=$3
    printf '%s\n' "$script" >"$work/$name.zs"
    (cd "$work" && "$zeb" --headless --script "$name.zs" --stop-at "$stop" \
        --screenshot "$out/$name.png")
    echo "docs/pictures/$name.png"
}

# Start code: C (keyboard), Z E B and the room, P (play), 1 (level 1).
room() { printf '0 key C\n0 key Z\n0 key E\n0 key B\n0 key %s\n0 key P\n0 key 1\n%s' "$1" "${2:-}"; }

shoot instructions 100 ''
shoot title 14000 ''
shoot high-scores 2000 $'0 key x\n100 key V'
shoot room1 3000 "$(room 1)"
shoot room2 1800 "$(room 2 $'200 key Left\n1400 key Space')"
shoot room3 3000 "$(room 3)"
shoot room4 3000 "$(room 4)"
shoot room5 3000 "$(room 5)"

# Level 1's show (Zeb jumps the gap) and level 5's (the press).
(cd "$work" && "$halftime" 1 2500 "$out/halftime1.png") && echo docs/pictures/halftime1.png
(cd "$work" && "$halftime" 5 6000 "$out/halftime5.png") && echo docs/pictures/halftime5.png
