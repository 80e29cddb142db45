#!/usr/bin/env bash
# Takes snapshots of the editor's page: runs kalmor-sim on a virtual display with its control
# channel, waits for the simulated pedal to connect, then sends the lines of a command file one by
# one (the commands of app/main/SimControlChannel.h) and prints each answer. Before every
# "snapshot FILE" line it waits for the page to settle; a relative FILE lands under --out.
#
#   tools/snapshot.sh [--out DIR] [--sim PROGRAM] COMMAND-FILE
#
# --out DIR      where relative snapshot paths go (default: the current folder)
# --sim PROGRAM  the kalmor-sim to run (default: build/app/kalmor-sim of this tree)
# Blank lines and lines starting with # are skipped. The data folder is $KALMOR_DATA_DIR, else
# build/resources of this tree. Exit status 0 when every command was answered without an error.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$PWD"
sim="$root/build/app/kalmor-sim"
commands=""

usage() {
    sed -n '7p' "${BASH_SOURCE[0]}" | sed 's/^#   //' >&2
    exit 2
}

while [ $# -gt 0 ]; do
    case "$1" in
        --out) [ $# -ge 2 ] || usage; out="$2"; shift 2 ;;
        --sim) [ $# -ge 2 ] || usage; sim="$2"; shift 2 ;;
        -h|--help) usage ;;
        -*) usage ;;
        *) [ -z "$commands" ] || usage; commands="$1"; shift ;;
    esac
done
[ -n "$commands" ] || usage
[ -r "$commands" ] || { echo "snapshot.sh: cannot read $commands" >&2; exit 2; }
[ -x "$sim" ] || { echo "snapshot.sh: $sim is not built (cmake --build build --target kalmor-sim)" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "snapshot.sh: xvfb-run is missing" >&2; exit 2; }
mkdir -p "$out"
out="$(cd "$out" && pwd)"
export KALMOR_DATA_DIR="${KALMOR_DATA_DIR:-$root/build/resources}"

# A home of its own: preferences, support folder and the single-instance lock, so that a running
# editor or another snapshot run is not disturbed.
home="$(mktemp -d "${TMPDIR:-/tmp}/kalmor-snapshot.XXXXXX")"
mkdir -m 700 "$home/runtime"
sim_pid=""
cleanup() {
    if [ -n "$sim_pid" ] && kill -0 "$sim_pid" 2>/dev/null; then
        kill -TERM "$sim_pid" 2>/dev/null || true
    fi
    wait 2>/dev/null || true
    rm -rf "$home"
}
trap cleanup EXIT

coproc SIM {
    exec env XDG_RUNTIME_DIR="$home/runtime" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
        XDG_CACHE_HOME="$home/cache" KALMOR_SIM_CONTROL=1 GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
        xvfb-run -a -s "-screen 0 1280x1024x24" \
        bash -c 'echo $$ >"$0"; exec "$1"' "$home/pid" "$sim" 2>"$home/log"
}
to_sim="${SIM[1]}"
from_sim="${SIM[0]}"

# One command and its answer; fails when none comes within the time.
ask() {
    printf '%s\n' "$1" >&"$to_sim"
    IFS= read -r -t "${2:-30}" -u "$from_sim" answer
}

for _ in $(seq 100); do
    [ -s "$home/pid" ] && break
    sleep 0.1
done
sim_pid="$(cat "$home/pid" 2>/dev/null || true)"
connected=0
for _ in $(seq 100); do
    if ask connected 5 && [ "$answer" = "connected 1" ]; then
        connected=1
        break
    fi
    sleep 0.1
done
if [ "$connected" != 1 ]; then
    echo "snapshot.sh: kalmor-sim did not connect to its pedal" >&2
    cat "$home/log" >&2
    exit 1
fi

status=0
while IFS= read -r line || [ -n "$line" ]; do
    line="${line%$'\r'}"
    case "$line" in ''|'#'*) continue ;; esac
    if [[ "$line" == snapshot\ * ]]; then
        file="${line#snapshot }"
        file="${file#"${file%%[! ]*}"}"
        [[ "$file" == /* ]] || file="$out/$file"
        mkdir -p "$(dirname "$file")"
        line="snapshot $file"
        if ask settle && [ "$answer" != "${answer#unsettled}" ]; then
            echo "  (the page was still changing)"
        fi
    fi
    echo "> $line"
    if ! ask "$line"; then
        echo "snapshot.sh: no answer to: $line" >&2
        status=1
        break
    fi
    echo "< $answer"
    case "$answer" in error*|refused*|none*) status=1 ;; esac
done <"$commands"

if kill -TERM "$sim_pid" 2>/dev/null; then
    wait "$SIM_PID" 2>/dev/null || true
fi
sim_pid=""
exit $status
