# Sourced by the scripts that run programs on a virtual X screen.
#
# start_virtual_screen WIDTHxHEIGHT
#   Starts Xvfb on a display it chooses itself and exports DISPLAY once the
#   server accepts connections; its process id is left in virtual_screen_pid.
#   Picking a free number here and handing it to Xvfb would race with another
#   script doing the same at the same moment (tests run in parallel): both
#   would pick the same number and share one server. Xvfb's -displayfd takes
#   the number under the server's own lock and says which it took.
#   Returns 1 (the server stopped) when it did not come up within 10 s.
start_virtual_screen() {
  local size=$1 chosen
  chosen=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$chosen" >/dev/null 2>&1 &
  virtual_screen_pid=$!
  for _ in $(seq 200); do
    # The number is written with its newline in one write, when ready.
    if [[ $(wc -l <"$chosen") -ge 1 ]]; then
      export DISPLAY=":$(head -1 "$chosen")"
      rm -f "$chosen"
      return 0
    fi
    kill -0 "$virtual_screen_pid" 2>/dev/null || break
    sleep 0.05
  done
  rm -f "$chosen"
  kill "$virtual_screen_pid" 2>/dev/null
  echo "Xvfb did not start" >&2
  return 1
}
