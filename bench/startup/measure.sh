#!/usr/bin/env bash
# Start-up time (start until the bar is shown) and idle CPU (nothing loaded, the 10 ms
# monitor ticking) of the built program, on a display of its own.
# Usage: bench/startup/measure.sh [build/Lumivue] [seconds of idle, default 20]
set -euo pipefail
app_dir="${1:-build/Lumivue}" idle="${2:-20}"
work="$(mktemp -d)"
trap 'kill ${pid:-} ${xvfb:-} 2>/dev/null || true; rm -rf "$work"' EXIT
cp -r "$app_dir" "$work/Lumivue"
rm -f "$work/Lumivue/Config.cfg" "$work/Lumivue/errorlog.txt"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME/Desktop" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
Xvfb :97 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
export DISPLAY=:97 QT_QPA_PLATFORM=xcb
until xdpyinfo >/dev/null 2>&1; do sleep 0.05; done
"$work/Lumivue/Lumivue" >/dev/null 2>&1 &  # a first run writes Config.cfg; not measured
pid=$!; until xdotool search --onlyvisible --name '^Lumivue$' >/dev/null 2>&1; do sleep 0.01; done
kill $pid; wait $pid 2>/dev/null || true
start=$(date +%s%N)
"$work/Lumivue/Lumivue" >/dev/null 2>&1 &
pid=$!
until xdotool search --onlyvisible --name '^Lumivue$' >/dev/null 2>&1; do sleep 0.005; done
shown=$(date +%s%N)
echo "start until the bar is shown: $(( (shown - start) / 1000000 )) ms"
sleep 3
hz=$(getconf CLK_TCK)
t0=$(awk '{print $14 + $15}' /proc/$pid/stat); sleep "$idle"; t1=$(awk '{print $14 + $15}' /proc/$pid/stat)
echo "idle CPU over $idle s: $(echo "scale=2; ($t1 - $t0) * 100 / $hz / $idle" | bc) % of one core"
