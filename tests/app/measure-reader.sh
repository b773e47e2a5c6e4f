#!/usr/bin/env bash
# Start to first content and click to content of the reader, side by side in
# one run with a bare Qt WebEngine view given the same HTML, and the peak
# memory of the reader's process tree (it and its Chromium processes).
#
#   tests/app/measure-reader.sh [build dir] [runs] [large catalogue]
#
# Catalogues: the sample one, the medium one of the shared fixtures, and a
# large one when given (a Jet or SQLite file, e.g. a 100,000-prayer catalogue
# made by ../shared/tools/make-large-catalog.py). For each, the reader first
# opens the catalogue once and stays until its catalogue cache is filled (its
# start then is printed as the first open); the measured starts come after,
# as every later start of an unchanged catalogue. Then each run starts the
# bare view and the reader once each; a run makes six clicks, alternating
# between the catalogue's largest group (A) and its second largest (B),
# found from the catalogue. The reader keeps its own waits: its start figure
# includes the 2.5 s splash, and "beyond the wait" is what is left after it.
# Memory is weighed against the bare view's peak plus twice the catalogue's
# text (the UTF-8 bytes of every text value of both tables); MB are 2^20 bytes.
# With ZELVARAN_MEASURE_KEEP=PREFIX each catalogue's raw results are kept as
# PREFIX-NAME.results; with ZELVARAN_MEASURE_ONLY="NAME ..." only the named
# catalogues (sample, medium, large) are measured.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
runs=${2:-3}
large=${3:-}
clicks=6
cmake --build "$build" --target reader_measure zelvaran-render >/dev/null
program="$build/tests/app/reader_measure"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export QTWEBENGINE_CHROMIUM_FLAGS=${QTWEBENGINE_CHROMIUM_FLAGS:---disable-gpu}
export FONTCONFIG_FILE="$root/app/fonts.conf"
export XDG_RUNTIME_DIR=$(mktemp -d)
work=$(mktemp -d)
# The measured reader neither reads nor writes the user's settings or caches.
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/share"
trap 'rm -rf "$work" "$XDG_RUNTIME_DIR"' EXIT

# Runs the program, sampling the summed RSS of its process tree every 20 ms;
# prints its output on one line, then the peak and the exit status.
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
mode, args = sys.argv[2], sys.argv[3:]
t0 = time.time_ns()
proc = subprocess.Popen([sys.argv[1], mode, args[0], str(t0)] + args[1:],
                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
peak = 0
while proc.poll() is None:
    peak = max(peak, tree_rss(proc.pid))
    time.sleep(0.02)
out = proc.stdout.read().split()
print(' '.join(out), 'peak_mb %.0f' % (peak / 1024), 'status', proc.returncode)
PY
}

# Prints the medians of a catalogue's runs and the reader's figures against
# the bare view's: each ratio is the median over the runs' pairs (a bare run
# and the reader run after it), with the lowest and highest pair.
summarise() {  # name file-of-results text-bytes
  python3 - "$@" <<'PY'
import statistics, sys
name, path, text_bytes = sys.argv[1], sys.argv[2], int(sys.argv[3])
keys = ('start', 'click_a', 'click_b', 'cpu_a', 'cpu_b', 'peak_mb', 'cached')
runs = {'first': [], 'bare': [], 'reader': []}
for line in open(path):
    kind, rest = line.split(' ', 1)
    words = rest.split()
    run = {key: [] for key in keys}
    for key, value in zip(words[::2], words[1::2]):
        if key in run:
            run[key].append(float(value))
        elif key == 'status' and value != '0':
            print(f'{name}: a {kind} run ended with status {value}')
    runs[kind].append(run)
med = lambda xs: statistics.median(xs) if xs else float('nan')
every = lambda kind, key: [x for run in runs[kind] for x in run[key]]
def ratios(reader_of, bare_of):
    pairs = [reader_of(r) / bare_of(b) for b, r in zip(runs['bare'], runs['reader'])
             if r['start'] and b['start']]
    return f'{med(pairs):.2f} (pairs {min(pairs):.2f}-{max(pairs):.2f}, n={len(pairs)})' if pairs else 'n/a'
wait = 2500
for run in runs['first']:
    print(f'{name}: first open: start {med(run["start"]):.0f} ms, catalogue cache filled after '
          f'{med(run["cached"]):.0f} ms' if run['cached'] else f'{name}: first open: the cache was not filled')
rs, bs = every('reader', 'start'), every('bare', 'start')
print(f'{name}: start to first content: reader {med(rs):.0f} ms ({med(rs) - wait:.0f} ms beyond the '
      f'2.5 s wait), bare view {med(bs):.0f} ms; beyond the wait / bare = '
      + ratios(lambda r: r['start'][0] - wait, lambda b: b['start'][0]))
for key, what in (('click_a', 'largest group (A)'), ('click_b', 'second group (B)')):
    rc, bc = every('reader', key), every('bare', key)
    print(f'{name}: click to content, {what}: reader {med(rc):.1f} ms, bare view {med(bc):.1f} ms '
          f'(medians of {len(rc)} and {len(bc)}; fastest {min(rc, default=0):.1f} and '
          f'{min(bc, default=0):.1f}); reader / bare = '
          + ratios(lambda r: med(r[key]), lambda b: med(b[key])))
    cpu = 'cpu' + key[5:]
    rc, bc = every('reader', cpu), every('bare', cpu)
    print(f'{name}:   CPU time of the process tree per click: reader {med(rc):.0f} ms, bare view '
          f'{med(bc):.0f} ms; reader / bare = ' + ratios(lambda r: med(r[cpu]), lambda b: med(b[cpu])))
rp, bp = every('reader', 'peak_mb'), every('bare', 'peak_mb')
allowance = med(bp) + 2 * text_bytes / 2**20
print(f'{name}: peak memory of the process tree: reader {med(rp):.0f} MB, bare view {med(bp):.0f} MB, '
      f'text {text_bytes / 2**20:.1f} MB; allowance (bare + 2 x text) {allowance:.0f} MB; '
      f'reader / allowance = {med(rp) / allowance:.2f}')
PY
}

# The catalogue as a SQLite database: the file itself, or a Jet file read
# into a temporary one by mdbtools.
as_sqlite() {  # file temporary
  if cmp -s -n 15 "$1" <(printf 'SQLite format 3'); then
    echo "$1"
    return
  fi
  rm -f "$2"
  {
    mdb-schema "$1" sqlite
    echo 'BEGIN;'
    for table in $(mdb-tables -1 "$1"); do mdb-export -I sqlite "$1" "$table"; done
    echo 'COMMIT;'
  } | sqlite3 "$2"
  echo "$2"
}

# The ids of the catalogue's two largest groups (by prayers) and the UTF-8
# bytes of every text value of both tables.
catalogue_facts() {  # sqlite-file
  python3 - "$1" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
groups = [r[0] for r in db.execute(
    'SELECT groupId FROM prayer2 GROUP BY groupId ORDER BY COUNT(*) DESC, groupId LIMIT 2')]
text = 0
for table in ('prayergroups2', 'prayer2'):
    for (column,) in db.execute(f"SELECT name FROM pragma_table_info('{table}')"):
        text += db.execute(f'SELECT TOTAL(length(CAST("{column}" AS BLOB))) FROM "{table}" '
                           f'WHERE typeof("{column}") = \'text\'').fetchone()[0]
print(*groups, int(text))
PY
}

run_catalogue() {  # name file
  local name=$1 file=$2 app="$work/$1"
  local a b text
  read -r a b text < <(catalogue_facts "$(as_sqlite "$file" "$work/$name-catalogue.sqlite")")
  rm -f "$work/$name-catalogue.sqlite"
  echo "$name: largest groups $a and $b; text $text bytes"
  mkdir -p "$app/data"
  cp -r "$root/data/." "$app/data/"
  rm -f "$app/data/_M.html"
  cp "$file" "$app/data/info.dat"
  # What the reader shows, from its headless twin: the start page (which also
  # makes the menu cache both use) and the two groups' pieces. Its catalogue
  # cache is its own, and it keeps nothing, so that the reader's first open
  # is a first one and every start page is the same.
  printf '%s\n' '{"activate":{}}' "{\"navigate\":\"?id=$a\"}" "{\"navigate\":\"?id=$b\"}" |
    XDG_CACHE_HOME="$work/render-cache" "$build/tools/zelvaran-render" --keep-nothing \
      --page-file "$work/$name-page.html" "$app/data" >"$work/$name.jsonl"
  python3 - "$work/$name.jsonl" "$work/$name-pieces.json" <<'PY'
import json, sys
rows = [json.loads(line) for line in open(sys.argv[1])]
pieces = {key: [row['content'], row['pager'] or ''] for key, row in zip(('start', 'a', 'b'), rows)}
json.dump(pieces, open(sys.argv[2], 'w'))
PY
  : >"$work/$name.results"
  rm -rf "$XDG_DATA_HOME"
  echo "first $(measure "$program" first-open "$app" "$XDG_CACHE_HOME/zelvaran")" \
    >>"$work/$name.results"
  for i in $(seq 1 "$runs"); do
    echo "bare $(measure "$program" bare "$work/$name-page.html" "$work/$name-pieces.json" $clicks)" \
      >>"$work/$name.results"
    # Every start finds an empty reading store, as the headless twin did.
    rm -rf "$XDG_DATA_HOME"
    echo "reader $(measure "$program" reader "$app" "$a" "$b" $clicks)" >>"$work/$name.results"
  done
  summarise "$name" "$work/$name.results" "$text"
  [[ -z "${ZELVARAN_MEASURE_KEEP:-}" ]] || cp "$work/$name.results" "$ZELVARAN_MEASURE_KEEP-$name.results"
}

wanted() { [[ -z "${ZELVARAN_MEASURE_ONLY:-}" || " $ZELVARAN_MEASURE_ONLY " == *" $1 "* ]]; }
medium="$root/../shared/fixtures/medium-catalog.sqlite"
if wanted sample; then run_catalogue sample "$root/data/info.dat"; fi
if wanted medium && [[ -f "$medium" ]]; then run_catalogue medium "$medium"; fi
if wanted large && [[ -n "$large" ]]; then run_catalogue large "$large"; fi
exit 0
