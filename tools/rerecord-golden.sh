#!/usr/bin/env bash
# Re-records the expected records of the golden runs: each recording
# tests/golden/NAME.zs is replayed headless, as tests/golden/golden_runs_test.cpp
# replays it, and its state dump, screen dump and sound log are written over
# tests/golden/NAME.state, NAME.pgm and NAME.sound. Then it prints which of
# them changed, and how much.
#
#   tools/rerecord-golden.sh [--zeb PROGRAM] [NAME...]
#
# NAME is a recording's name (room1-complete, room1-complete.zs or its path);
# none means every recording in tests/golden/. PROGRAM is the built program
# (default build/zeb). Each replay runs twice, in empty folders of its own
# (the game keeps HS.DAT where it runs); when the two differ nothing is
# written. Nothing is written either until every named replay has run.
#
# Run it only when a change to play is meant to change a golden game (see
# HACKING.md, "The golden runs"); never to make a test pass, and never from
# a test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
golden="$root/tests/golden"
zeb="$root/build/zeb"

usage() {
    sed -n '2,/^set /{/^#/s/^# \{0,1\}//p}' "$0"
}
die() {
    echo "rerecord-golden: $*" >&2
    exit 1
}

while [ $# -gt 0 ]; do
    case "$1" in
        --zeb) [ $# -ge 2 ] || die "--zeb needs the program's path"; zeb=$2; shift 2 ;;
        --zeb=*) zeb=${1#--zeb=}; shift ;;
        -h | --help) usage; exit 0 ;;
        --) shift; break ;;
        -*) usage >&2; die "unknown option $1" ;;
        *) break ;;
    esac
done

if [ ! -f "$zeb" ] || [ ! -x "$zeb" ]; then
    die "no program at $zeb: build it (scripts/zeb build) or name it with --zeb"
fi
zeb=$(cd "$(dirname "$zeb")" && pwd)/$(basename "$zeb")

names=()
if [ $# -eq 0 ]; then
    for script in "$golden"/*.zs; do
        [ -e "$script" ] || die "no recordings in $golden"
        names+=("$(basename "$script" .zs)")
    done
else
    for arg in "$@"; do
        name=$(basename "$arg")
        name=${name%.zs}
        [ -f "$golden/$name.zs" ] || die "no recording tests/golden/$name.zs"
        names+=("$name")
    done
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The three records, by the suffix each is kept under and the file the
# replay writes it to.
kinds=(state pgm sound)

# replay NAME PASS: the recording played headless in an empty folder.
replay() {
    local name=$1 pass=$2
    local dir="$work/$name.$pass"
    mkdir -p "$dir/config" "$dir/data"
    if ! (cd "$dir" && env XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" \
        "$zeb" --headless --script "$golden/$name.zs" \
        --dump-state out.state --dump-screen out.pgm --sound-log out.sound) \
        >"$dir/stdout" 2>"$dir/stderr"; then
        cat "$dir/stderr" >&2
        die "the replay of $name.zs failed; nothing was written"
    fi
}

for name in "${names[@]}"; do
    replay "$name" 1
    replay "$name" 2
    for kind in "${kinds[@]}"; do
        cmp -s "$work/$name.1/out.$kind" "$work/$name.2/out.$kind" ||
            die "two replays of $name.zs gave different .$kind records: the run is not" \
                "deterministic, which is a fault to mend first; nothing was written"
    done
done

# What changed in a record, in its own terms.
state_change() {
    # The fields by name: changed, new or gone.
    awk 'NR == FNR { old[$1] = $0; next }
         { seen[$1] = 1
           if (!($1 in old)) { n++; list = list " " $1 "(new)" }
           else if (old[$1] != $0) { n++; list = list " " $1 } }
         END { for (k in old) if (!(k in seen)) { n++; list = list " " k "(gone)" }
               split(list, w, " "); shown = ""
               for (i = 1; i <= 6 && i <= n; i++) shown = shown (i > 1 ? ", " : "") w[i]
               if (n > 6) shown = shown ", ..."
               if (n == 0) print "same fields and values, in another order or form"
               else print n " field" (n == 1 ? "" : "s") ": " shown }' "$1" "$2"
}
pgm_change() {
    if [ "$(head -c 13 "$1")" != "$(head -c 13 "$2")" ] || [ "$(wc -c <"$1")" != "$(wc -c <"$2")" ]; then
        echo "another kind of picture"
    else
        local n
        n=$(cmp -l "$1" "$2" | wc -l)
        echo "$n pixel$([ "$n" -eq 1 ] || echo s)"
    fi
}
sound_change() {
    local added removed
    added=$(diff "$1" "$2" | grep -c '^>' || true)
    removed=$(diff "$1" "$2" | grep -c '^<' || true)
    echo "+$added -$removed lines"
}

changed=0
total=0
rows=()
for name in "${names[@]}"; do
    for kind in "${kinds[@]}"; do
        new="$work/$name.1/out.$kind"
        kept="$golden/$name.$kind"
        total=$((total + 1))
        if [ ! -f "$kept" ]; then
            rows+=("tests/golden/$name.$kind|new")
            changed=$((changed + 1))
        elif ! cmp -s "$kept" "$new"; then
            rows+=("tests/golden/$name.$kind|$("${kind}_change" "$kept" "$new")")
            changed=$((changed + 1))
        fi
        cp "$new" "$kept"
    done
done

width=0
for row in "${rows[@]+"${rows[@]}"}"; do
    file=${row%%|*}
    [ ${#file} -gt "$width" ] && width=${#file}
done
for row in "${rows[@]+"${rows[@]}"}"; do
    printf ' %-*s | %s\n' "$width" "${row%%|*}" "${row#*|}"
done
echo " $changed of $total records changed (${#names[@]} recording$([ ${#names[@]} -eq 1 ] || echo s) replayed)"
