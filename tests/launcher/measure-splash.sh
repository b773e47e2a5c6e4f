#!/usr/bin/env bash
# How soon after its start the splash is on the screen: the launcher, the
# window program started alone, and a bare Qt Widgets window, in turn in one
# run, on a virtual X screen under openbox with a tint2 task bar (when
# installed). Prints each one's figures and their medians.
#   tests/launcher/measure-splash.sh [build dir] [runs]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
runs=${2:-8}
cmake --build "$build" --target zelvaran bare_window >/dev/null
work=$(mktemp -d)
source "$root/tests/app/virtual-screen.sh"
start_virtual_screen 1366x768
pids=("$virtual_screen_pid")
trap 'kill "${pids[@]}" 2>/dev/null; rm -rf "$work"' EXIT
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
if command -v tint2 >/dev/null; then tint2 >/dev/null 2>&1 & pids+=($!); fi
sleep 1
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
  XDG_CACHE_HOME=$work/cache QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu \
  QT_LOGGING_RULES="zelvaran.app.start.debug=true;zelvaran.launcher.debug=true"
mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
[[ $(id -u) -eq 0 ]] && export QTWEBENGINE_DISABLE_SANDBOX=1

for _ in $(seq "$runs"); do
  for program in zelvaran zelvaran-window; do
    "$build/app/$program" >"$work/log" 2>&1 &
    pid=$!
    sleep 5
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "$program $(grep -o 'splash on the screen [0-9]*' "$work/log" | grep -o '[0-9]*$')"
  done
  echo "bare-window $("$build/tests/launcher/bare_window" | grep -o '[0-9]*')"
done | python3 -c '
import statistics, sys
figures = {}
for line in sys.stdin:
    name, value = line.split()
    figures.setdefault(name, []).append(int(value))
for name, values in figures.items():
    print(f"{name:16} median {statistics.median(values):5.0f} ms  ({min(values)}-{max(values)}): {values}")
'
