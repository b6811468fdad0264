#!/usr/bin/env bash
# Drags and minimizes the built program's windows on an X display of its own, as a user
# would: with a window manager (openbox) or on bare X without one.
# Each window, grabbed at a point of its skin and dragged by a known distance, moves by
# exactly that distance while the other window stays. Minimizing hides both windows
# where a window manager can bring them back, and on bare X leaves both in place.
# Usage: window-test.sh wm|bare APP_DIR OUT_DIR
set -euo pipefail
mode="$1" out="$3"
mkdir -p "$out"
work="$(mktemp -d)"
cleanup() {
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true
  [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

wait_until() {  # seconds, command...
  local deadline=$((SECONDS + $1)); shift
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
}
fail() {
  echo "FAIL ($mode, display ${DISPLAY:-none}): $*" >&2
  [ -n "${DISPLAY:-}" ] && import -display "$DISPLAY" -window root "$out/window-$mode-failure.png" 2>/dev/null || true
  exit 1
}

# A private home, so neither the window manager nor the program touches the user's.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/run" TEMP="$work/tmp"
mkdir -p "$HOME/Desktop" "$XDG_RUNTIME_DIR" "$TEMP"
chmod 700 "$XDG_RUNTIME_DIR"

# A display of our own, on a number that nothing else here picks first; a server that
# finds its number taken ends at once, and the next number is tried.
for _ in $(seq 20); do
  n=$((300 + RANDOM % 600))
  [ -e "/tmp/.X$n-lock" ] && continue
  # -noreset: a server that resets when its last client leaves refuses the next one meanwhile.
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb=$!
  export DISPLAY=":$n"
  if wait_until 10 bash -c "kill -0 $xvfb 2>/dev/null && xdpyinfo >/dev/null 2>&1" && kill -0 "$xvfb" 2>/dev/null; then
    break
  fi
  kill "$xvfb" 2>/dev/null || true
  xvfb=""
done
[ -n "$xvfb" ] || fail "no display starts"
if [ "$mode" = wm ]; then
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm=$!
  wait_until 30 bash -c "xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'" ||
    fail "openbox does not start: $(cat "$work/openbox.log")"
fi

export QT_QPA_PLATFORM=xcb
unset LUMIVUE_DRIVES
cp -r "$2" "$work/Lumivue"
rm -f "$work/Lumivue/Config.cfg" "$work/Lumivue/errorlog.txt"
"$work/Lumivue/Lumivue" >"$work/run.log" 2>&1 &
pid=$!

window_of_width() {  # the program's window that is $1 pixels wide
  local w
  for w in $(xdotool search --name '^Lumivue$' 2>/dev/null); do
    [ "$(xdotool getwindowgeometry --shell "$w" | sed -n 's/^WIDTH=//p')" = "$1" ] && { echo "$w"; return 0; }
  done
  return 1
}
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
both_shown() {
  bar=$(window_of_width 800) && video=$(window_of_width 456) && viewable "$bar" && viewable "$video"
}
wait_until 20 both_shown || fail "the windows do not show"
place() { xdotool getwindowgeometry --shell "$1" | sed -n 's/^[XY]=//p' | paste -sd,; }
at() { [ "$(place "$1")" = "$2" ]; }

# drag WINDOW OTHER GRAB_X GRAB_Y DX DY: press at the grab point, move by (DX, DY), release.
drag() {
  local win=$1 other=$2 gx=$3 gy=$4 dx=$5 dy=$6
  local x y was_other
  IFS=, read -r x y <<<"$(place "$win")"
  was_other=$(place "$other")
  local want="$((x + dx)),$((y + dy))" tx=$((x + gx + dx)) ty=$((y + gy + dy))
  xdotool mousemove $((x + gx)) $((y + gy))
  xdotool mousedown 1
  # The drag begins a moment after the press; a pointer that got there first moves the
  # window with its next motion, so it steps aside and back until the window follows.
  moved() { xdotool mousemove $((tx + 1)) "$ty" mousemove "$tx" "$ty"; sleep 0.1; at "$win" "$want"; }
  wait_until 10 moved || { xdotool mouseup 1; fail "dragged by $dx,$dy the window is at $(place "$win"), not $want"; }
  xdotool mouseup 1
  wait_until 5 at "$win" "$want" || fail "after the release the window is at $(place "$win"), not $want"
  at "$other" "$was_other" || fail "the other window moved from $was_other to $(place "$other")"
}

echo "-- the video window follows its title strip from where it was grabbed"
drag "$video" "$bar" 100 20 37 23
echo "-- the bar follows its display from where it was grabbed"
drag "$bar" "$video" 150 30 -45 -31
echo "-- a second drag of the video window, after the bar's"
drag "$video" "$bar" 300 10 -20 15

IFS=, read -r bx by <<<"$(place "$bar")"
echo "-- minimizing"
xdotool mousemove $((bx + 782)) $((by + 20)) click 1
if [ "$mode" = wm ]; then
  minimized() { xprop -id "$bar" WM_STATE 2>/dev/null | grep -q 'window state: Iconic' && ! viewable "$video"; }
  wait_until 10 minimized ||
    fail "minimizing leaves the bar or the video window on the screen"
  xdotool windowactivate "$bar"
  wait_until 10 both_shown || fail "restoring the bar does not bring the video window back"
else
  # Nothing could bring a hidden window back here. A drag after the click shows that the
  # program has handled the click; both windows are still there.
  drag "$bar" "$video" 150 30 10 5
  viewable "$video" || fail "minimizing without a window manager lost the video window"
  viewable "$bar" || fail "minimizing without a window manager lost the bar"
fi
echo "1 passed, 0 failed"
