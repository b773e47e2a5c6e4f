#!/usr/bin/env bash
# Cold start to first content, click-to-content for a 500-prayer page, and the
# peak memory of the whole process tree (the reader and its Chromium
# processes), for the sample catalogue and the medium one.
#
#   tests/app/measure-reader.sh [build dir] [runs]
#
# The reader keeps its fixed waits (2500 ms after the catalogue opens, 1000 ms
# before each render); the figures are printed with those taken off.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
runs=${2:-3}
cmake --build "$build" --target reader_measure >/dev/null
program="$build/tests/app/reader_measure"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export QTWEBENGINE_CHROMIUM_FLAGS=${QTWEBENGINE_CHROMIUM_FLAGS:---disable-gpu}
export FONTCONFIG_FILE="$root/app/fonts.conf"
export XDG_RUNTIME_DIR=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$work" "$XDG_RUNTIME_DIR"' EXIT

# Runs the program, sampling the summed RSS of its process tree every 20 ms.
measure() {
  python3 - "$@" <<'PY'
import os, subprocess, sys, time
def tree_rss(pid):
    kids = {}
    for p in os.listdir('/proc'):
        if p.isdigit():
            try:
                with open(f'/proc/{p}/stat') as f:
                    ppid = int(f.read().rsplit(')', 1)[1].split()[1])
                kids.setdefault(ppid, []).append(int(p))
            except OSError:
                pass
    total, todo = 0, [pid]
    while todo:
        p = todo.pop()
        todo += kids.get(p, [])
        try:
            with open(f'/proc/{p}/status') as f:
                for line in f:
                    if line.startswith('VmRSS:'):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total
t0 = time.time_ns()
proc = subprocess.Popen([sys.argv[1], sys.argv[2], str(t0)] + sys.argv[3:],
                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
peak = 0
while proc.poll() is None:
    peak = max(peak, tree_rss(proc.pid))
    time.sleep(0.02)
out = proc.stdout.read().split()
print(' '.join(out), 'peak_mb %.0f' % (peak / 1024), 'status', proc.returncode)
PY
}

run_catalogue() {  # name file click-group
  local name=$1 file=$2 group=$3 app="$work/$1"
  mkdir -p "$app/data"
  cp -r "$root/data/." "$app/data/"
  rm -f "$app/data/_M.html"
  cp "$file" "$app/data/info.dat"
  for i in $(seq 1 "$runs"); do
    # The first run also builds the menu cache.
    result=$(measure "$program" "$app" "$group")
    read -r _ start _ click _ peak _ status <<<"$result"
    printf '%-8s run %d: start-to-content %5d ms (waits off), click-to-content %5d ms (timer off), peak %s MB, status %s\n' \
      "$name" "$i" $((start - 3500)) $((click - 1000)) "$peak" "$status"
  done
}

run_catalogue sample "$root/data/info.dat" 80
medium="$root/../shared/fixtures/medium-catalog.mdb"
[[ -f "$medium" ]] && run_catalogue medium "$medium" 479
