#!/usr/bin/env bash
# The real launcher and window program on X under a window manager (run it
# through tests/app/run-under-window-manager.sh): the launcher's splash is the
# first window on the screen, the reader's window follows and the splash goes
# before it shows; an ending signal sent to the launcher ends both, and the
# launcher's status tells it. Prints when the splash was on the screen.
#   launcher_under_x_test.sh FOLDER_OF_THE_PROGRAMS
set -u
programs=$1
work=$(mktemp -d)
launcher=""
finish() {
  [[ -n $launcher ]] && pkill -KILL -P "$launcher" 2>/dev/null && kill -KILL "$launcher" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT
fail() {
  echo "FAIL: $*"
  [[ -s $work/launcher.log ]] && sed 's/^/launcher: /' "$work/launcher.log"
  exit 1
}

export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
  XDG_CACHE_HOME=$work/cache
mkdir -p -m 0700 "$XDG_RUNTIME_DIR" "$work/shelf"
[[ $(id -u) -eq 0 ]] && export QTWEBENGINE_DISABLE_SANDBOX=1
export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:-} --disable-gpu"
cp "$programs/data/info.dat" "$work/shelf/"

# The managed windows, one line each: the process that owns it and its type.
windows() {
  local id
  for id in $(xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -o '0x[0-9a-f]*'); do
    echo "$(xprop -id "$id" _NET_WM_PID 2>/dev/null | grep -o '[0-9]*$')" \
      "$(xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -o '_NET_WM_WINDOW_TYPE_SPLASH')"
  done
}

QT_LOGGING_RULES="zelvaran.launcher.debug=true" "$programs/zelvaran" "$work/shelf/info.dat" \
  2>"$work/launcher.log" &
launcher=$!
first=""
reader_seen=""
for _ in $(seq 900); do
  list=$(windows)
  if [[ -z $first && -n $list ]]; then
    first=$(head -1 <<<"$list")
  fi
  window_program=$(pgrep -P "$launcher" | head -1)
  if [[ -n $window_program ]] && grep -q "^$window_program " <<<"$list"; then
    reader_seen=$list
    break
  fi
  kill -0 "$launcher" 2>/dev/null || fail "the launcher ended before the reader's window showed"
  sleep 0.1
done
[[ $first == "$launcher _NET_WM_WINDOW_TYPE_SPLASH" ]] || fail "the first window was not the launcher's splash: $first"
[[ -n $reader_seen ]] || fail "the reader's window did not show"
grep -o "splash on the screen.*" "$work/launcher.log"
if grep -q "^$launcher " <<<"$reader_seen"; then fail "the splash is still there: $reader_seen"; fi

kill -TERM "$launcher"
for _ in $(seq 200); do kill -0 "$launcher" 2>/dev/null || break; sleep 0.1; done
wait "$launcher"
status=$?
[[ $status -eq $((128 + 15)) ]] || fail "the launcher ended with $status, not as the signal ended the reader"
kill -0 "$window_program" 2>/dev/null && fail "the window program outlived the launcher"
launcher=""
echo "PASS"
