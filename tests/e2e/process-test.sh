#!/usr/bin/env bash
# Starts the built program on a real X display (Xvfb) with a disc image as drive D: and
# follows it as a user would: the windows show, the film plays from the command line,
# a second start ends after its warning, and the bar's "power" and close buttons end it;
# a start whose video engine cannot be made shows its message and ends.
# Usage: process-test.sh APP_DIR FIXTURE_DIR OUT_DIR
set -euo pipefail
app="$1/Lumivue" fixtures="$2" out="$3"
mkdir -p "$out"
work="$(mktemp -d)"
cleanup() {
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display of our own, so the geometry below holds whatever display the caller has;
# -noreset, or the server resets between two starts and refuses the next one for a moment.
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
export DISPLAY="$display"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# A private home, so the test touches nothing of the user's.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_RUNTIME_DIR="$work/run" TEMP="$work/tmp"
mkdir -p "$HOME/Desktop" "$XDG_RUNTIME_DIR" "$TEMP"
chmod 700 "$XDG_RUNTIME_DIR"
export LUMIVUE_DRIVES="D=$fixtures/FILM.iso"
export QT_QPA_PLATFORM=xcb
# A copy of the application folder, so Config.cfg and errorlog.txt stay out of the build.
cp -r "$1" "$work/Lumivue"
rm -f "$work/Lumivue/Config.cfg" "$work/Lumivue/errorlog.txt"  # what a run from the build left
app="$work/Lumivue/Lumivue"

# Where the windows land on a 1280x1024 screen: the 800x100 bar is centred with its
# bottom 70 pixels above the screen's bottom; the 456x378 video window stands on it.
bar_x=240 bar_y=854
video_x=412 video_y=476
click() { xdotool mousemove "$1" "$2" click 1; }
wait_until() {  # seconds, command...
  local deadline=$((SECONDS + $1)); shift
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.2
  done
}
window_shown() { xdotool search --onlyvisible --name '^Lumivue$' >/dev/null 2>&1; }
# Mean brightness (0..1) of the middle of the video area.
video_brightness() {
  import -display "$DISPLAY" -window root -crop 200x150+$((video_x + 127))+$((video_y + 126)) "$work/crop.png" 2>/dev/null
  "$(command -v /usr/bin/convert || command -v convert)" "$work/crop.png" -colorspace Gray -format '%[fx:mean]' info:
}
playing() { [ "$(echo "$(video_brightness) > 0.2" | bc -l)" = 1 ]; }
fail() { echo "FAIL: $*" >&2; import -display "$DISPLAY" -window root "$out/failure.png" 2>/dev/null || true; exit 1; }

echo "-- start with D:\\ on the command line"
"$app" 'D:\' >"$work/run1.log" 2>&1 &
pid=$!
wait_until 20 window_shown || fail "no window"
wait_until 30 playing || fail "the film does not play"
import -display "$DISPLAY" -window root "$out/playing.png"
[ -f "$work/Lumivue/Config.cfg" ] || fail "no Config.cfg written"

echo "-- a second start shows its warning and ends"
"$app" >"$work/run2.log" 2>&1 &
second=$!
wait_until 20 xdotool search --onlyvisible --name '^Warning$' || fail "no warning from the second start"
import -display "$DISPLAY" -window root "$out/second-start.png"
for w in $(xdotool search --onlyvisible --name "^Warning$"); do xdotool windowfocus "$w" 2>/dev/null || true; done
xdotool key Return
wait_until 10 bash -c "! kill -0 $second 2>/dev/null" || fail "the second start does not end"
kill -0 "$pid" || fail "the first instance ended too"

echo "-- power ends at once"
click $((bar_x + 37)) $((bar_y + 42))
wait_until 10 bash -c "! kill -0 $pid 2>/dev/null" || fail "power does not end the program"
pid=""

echo "-- the options dialog changes the language"
# A second language beside English; it sorts after it, so "Down" in the list picks it.
printf '[Language Pack]\r\n70=Alternativ\r\n71=Sprak\r\n72=Valj sprak:\r\n03=&Ja\r\n04=&Avbryt\r\n032=Volym\r\n' \
  >"$work/Lumivue/Lang/Svenska.ini"
"$app" >"$work/run3.log" 2>&1 &
pid=$!
wait_until 20 window_shown || fail "no window on the third start"
options_shown() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
click $((bar_x + 723)) $((bar_y + 76))
wait_until 10 options_shown Options || fail "the options dialog does not open"
eval "$(xdotool getwindowgeometry --shell "$(xdotool search --onlyvisible --name '^Options$' | head -1)")"
visible_windows() { xdotool search --onlyvisible --name '' 2>/dev/null | wc -l; }
before=$(visible_windows)
click $((X + 212)) $((Y + 42))   # the language list opens its pop-up
wait_until 5 bash -c "[ \$(xdotool search --onlyvisible --name '' 2>/dev/null | wc -l) -gt $before ]" ||
  fail "the language list does not open"
xdotool key Down Return
wait_until 5 bash -c "[ \$(xdotool search --onlyvisible --name '' 2>/dev/null | wc -l) -le $before ]" ||
  fail "the language list does not close"
click $((X + 264)) $((Y + 396))  # OK
wait_until 10 bash -c "! xdotool search --onlyvisible --name '^Options\$' >/dev/null 2>&1" || fail "OK does not close the dialog"
grep -q '^Svenska.ini' "$work/Lumivue/Config.cfg" || fail "the language is not stored"
click $((bar_x + 723)) $((bar_y + 76))
wait_until 10 options_shown Alternativ || fail "the dialog does not show the new language"
import -display "$DISPLAY" -window root "$out/new-language.png"
xdotool key Escape
wait_until 10 bash -c "! xdotool search --onlyvisible --name '^Alternativ\$' >/dev/null 2>&1" || fail "Esc does not close the dialog"

echo "-- the close button ends it"
click $((bar_x + 781)) $((bar_y + 44))
wait_until 10 bash -c "! kill -0 $pid 2>/dev/null" || fail "the close button does not end the program"
pid=""

echo "-- an engine that cannot start says so and ends"
# libvlc looks for its plug-ins beside its own library: a copy of the two libraries in a
# folder of their own finds none, and libvlc_new fails as on a broken installation.
mkdir -p "$work/novlc"
for lib in $(ldd "$app" | awk '/libvlc(core)?\.so/ {print $3}'); do cp -L "$lib" "$work/novlc/"; done
[ -n "$(ls "$work/novlc")" ] || fail "the program links no libvlc"
LD_LIBRARY_PATH="$work/novlc" "$app" 'D:\' >"$work/run4.log" 2>&1 &
pid=$!
wait_until 20 xdotool search --onlyvisible --name '^Lumivue$' || fail "no message from a start without an engine"
import -display "$DISPLAY" -window root "$out/engine-cannot-start.png"
kill -0 "$pid" || fail "the program ended before its message was answered"
for w in $(xdotool search --onlyvisible --name '^Lumivue$'); do xdotool windowfocus "$w" 2>/dev/null || true; done
xdotool key Return
status=0
wait_until 10 bash -c "! kill -0 $pid 2>/dev/null" || fail "the program does not end after its message"
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "a start without an engine ends with status $status: $(cat "$work/run4.log")"
! grep -q 'terminate called' "$work/run4.log" || fail "a start without an engine crashes: $(cat "$work/run4.log")"
echo "1 passed, 0 failed"
