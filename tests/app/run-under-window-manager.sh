#!/usr/bin/env bash
# Runs a command on a virtual X screen of 1366x768 under the openbox window
# manager, with Qt on X: the window tests that ask the window manager about
# the program's windows (task-bar entries, stacking, full screen, maximise).
#   run-under-window-manager.sh COMMAND [ARGUMENTS...]
# Status 77 (skipped) when Xvfb or openbox is missing.
set -u
command -v Xvfb >/dev/null && command -v openbox >/dev/null || {
  echo "Xvfb or openbox is missing: skipped"
  exit 77
}

here=$(cd "$(dirname "$0")" && pwd)
source "$here/virtual-screen.sh"
xvfb=""
openbox_pid=""
finish() {
  [[ -n $openbox_pid ]] && kill "$openbox_pid" 2>/dev/null
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
}
trap finish EXIT

start_virtual_screen 1366x768 || exit 1
xvfb=$virtual_screen_pid
openbox --sm-disable --config-file "$here/openbox-rc.xml" >/dev/null 2>&1 &
openbox_pid=$!
# The window manager is up once it has said which windows it manages.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.05
done

QT_QPA_PLATFORM=xcb "$@"
