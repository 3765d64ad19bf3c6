#!/usr/bin/env bash
# The Windows program under Wine on a virtual display: the window opens, writes its fifth frame to
# OLVANE_WINDOW_SHOT and a scripted shot, and quits by script with 0.
#   launcher_window_wine_smoke.sh <wine-run> <wine prefix> <VantorOlvane.exe> <scratch folder>
set -u
wine_run="$1"; prefix="$2"; program="$3"; scratch="$4"
rm -rf "$scratch"; mkdir -p "$scratch/logs" "$scratch/user"
fail() { echo "FAIL: $*"; cat "$scratch"/logs/*.err 2>/dev/null; exit 1; }
win() { printf 'Z:%s' "$1"; } # the Linux tree is drive Z: under Wine

export OLVANE_APP_NO_DIALOG=1 OLVANE_INPUT_HOST=0
export VANTOR_LOG_DIR="$(win "$scratch/logs")" VANTOR_APP_USER_BASE="$(win "$scratch/user")"
export OLVANE_WINDOW_SHOT="$(win "$scratch/window.bmp")"
export OLVANE_LAUNCHER_SCRIPT="1500:shot:$(win "$scratch/scripted.bmp");2500:quit"
unset SDL_VIDEO_DRIVER VANTOR_INSTALL_DIR VANTOR_DATA OLVANE_SETTINGS
# One Wine prefix keeps one display for its desktop: use the display the other Windows tests use when there is one.
if [ -n "${DISPLAY:-}" ]; then
  timeout 240 "$wine_run" "$prefix" "$program" --launcher
else
  timeout 240 xvfb-run -a -s "-screen 0 1400x1000x24" "$wine_run" "$prefix" "$program" --launcher
fi
code=$?
[ "$code" = 0 ] || fail "exit code $code"
for shot in window scripted; do
  [ -f "$scratch/$shot.bmp" ] || fail "no $shot.bmp"
  size="$(identify -format '%wx%h' "$scratch/$shot.bmp")"
  [ "$size" = 1100x720 ] || fail "$shot.bmp is $size"
done
# The screen window's background in a corner, as the theme paints it.
corner="$(convert "$scratch/window.bmp" -format '%[fx:int(255*p{1090,710}.r)],%[fx:int(255*p{1090,710}.g)],%[fx:int(255*p{1090,710}.b)]' info:)"
case "$corner" in 21,20,18|22,21,19|21,21,19|22,20,19|22,21,18) ;; *) fail "corner colour $corner" ;; esac
log="$(cat "$scratch"/logs/*.err)"
grep -q '^\[UI\] launcher shown' <<<"$log" || fail "no shown line"
[ "$(grep -c 'frame written to' <<<"$log")" = 2 ] || fail "not two frames written"
grep -q '^\[UI\] launcher closed: quit' <<<"$log" || fail "no closed line"
echo "window opened, shots written, quit by script"
