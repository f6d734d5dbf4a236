#!/usr/bin/env bash
# Makes the user guide's pictures again (docs/images/*.png) from the real programs, and the
# example design docs/examples/COUNT.ATX that they show. Run it whenever the windows change:
#
#     scripts/screenshots.sh
#
# It builds what is missing, starts kesta on a virtual X display (xvfb-run picks a free
# one), opens the example design through the Open command and its file dialog, photographs
# the editor's Form page, then clicks the face's keys (positions from the face's key table,
# printed by build/docs/tools/face-keys) to run the design. Nothing is edited by hand. The
# clock line on the pictures shows the date and time of the run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

if [[ -z "${KESTA_SCREENSHOTS_DISPLAY:-}" ]]; then
    for tool in xvfb-run xauth xdotool import; do
        if ! command -v "$tool" >/dev/null; then
            echo "screenshots: $tool is missing; scripts/setup.sh installs it" >&2
            exit 1
        fi
    done
    "$root/scripts/build.sh"
    exec xvfb-run -a -s "-screen 0 1024x900x24 -nolisten tcp" \
        env KESTA_SCREENSHOTS_DISPLAY=1 "$0" "$@"
fi

# From here on we run inside xvfb-run, with DISPLAY set to its server.
build="$root/build"
images="$root/docs/images"
work="$(mktemp -d)"
kesta_pid=""
cleanup() {
    if [[ -n "$kesta_pid" ]] && kill -0 "$kesta_pid" 2>/dev/null; then
        kill "$kesta_pid"
        wait "$kesta_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# Qt's file dialog keeps its state under the configuration folder: keep ours out of the
# user's, so that every run starts the same.
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" HOME="$work"
# The receive archive and the records store too (the pictures show copies made here).
export XDG_DATA_HOME="$work/data"
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
# The pictures show the windows' English, whatever language the caller's desktop speaks;
# the German editor below asks for its own.
export LANG=C.UTF-8
unset LANGUAGE LC_ALL LC_MESSAGES
# Qt's own file dialog, typed into below, rather than whatever the desktop offers.
export KESTA_QT_FILE_DIALOG=1

fail() {
    echo "screenshots: $*" >&2
    exit 1
}

# Waits up to 20 s for a top-level window whose title is exactly $1 and prints its id.
window_named() {
    local id
    for _ in $(seq 100); do
        id="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)"
        if [[ -n "$id" ]]; then
            echo "$id"
            return 0
        fi
        sleep 0.2
    done
    fail "no window \"$1\" appeared"
}

# Waits until no visible window is titled $1.
window_gone() {
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.2
    done
    fail "window \"$1\" did not close"
}

shoot() {  # window id, picture name
    sleep 0.5  # let the last key's release and the repaint through
    import -window "$1" "$images/$2.png"
    echo "screenshots: docs/images/$2.png"
}

# The face: its window is cut to the case's rounded shape (no compositor runs here), and the
# corners outside it, black on the virtual screen, are made clear as a desktop shows them.
shoot_face() {  # window id, picture name
    shoot "$1" "$2"
    local right bottom
    right="$(identify -format '%[fx:w-1]' "$images/$2.png")"
    bottom="$(identify -format '%[fx:h-1]' "$images/$2.png")"
    mogrify -alpha set -fuzz 1% -fill none \
        -draw "color 0,0 floodfill" -draw "color $right,0 floodfill" \
        -draw "color 0,$bottom floodfill" -draw "color $right,$bottom floodfill" \
        "$images/$2.png"
}

# Key name -> face point, from the face's own key table.
declare -A key_x key_y
while read -r name x y; do
    key_x[$name]=$x
    key_y[$name]=$y
done < <("$build/docs/tools/face-keys")
[[ ${#key_x[@]} -eq 20 ]] || fail "face-keys listed ${#key_x[@]} keys, not 20"

press() {  # key names: 0-9 . Enter BS SP Up Down Alpha FN ESC PWR
    local origin ox oy
    origin="$(xdotool getwindowgeometry "$face" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')"
    read -r ox oy <<<"$origin"
    for k in "$@"; do
        [[ -n "${key_x[$k]:-}" ]] || fail "no key $k on the face"
        xdotool mousemove --sync $((ox + key_x[$k])) $((oy + key_y[$k])) click 1
        sleep 0.3
    done
}

mkdir -p "$images" "$root/docs/examples"
"$build/docs/tools/make-count-design" "$root/docs/examples/COUNT.ATX"
"$build/cli/kesta-cli" check "$root/docs/examples/COUNT.ATX"
cp "$root/docs/examples/COUNT.ATX" "$work/COUNT.ATX"

# COM1 stands for a USB adapter here, as in the guide; nothing is sent, the COM port
# dialog only shows the device.
KESTA_COM1=/dev/ttyUSB0 "$build/shell/kesta" >"$work/kesta.log" 2>&1 &
kesta_pid=$!
face="$(window_named "Application Generator")"
shoot_face "$face" face-main-menu

# Open (Ctrl+O) the example design; Open then shows the editing sheet on its Form page.
xdotool mousemove --sync 10 10
xdotool windowfocus --sync "$face"
xdotool key ctrl+o
dialog="$(window_named "Open")"
xdotool windowfocus --sync "$dialog"
sleep 0.5
xdotool type --delay 20 "$work/COUNT.ATX"
xdotool key Return
window_gone "Open"
sheet="$(window_named "Application Template")"
shoot "$sheet" editor-form-page
# The Menu page: a click on its tab, the second on the tab bar at the sheet's top left.
read -r sx sy < <(xdotool getwindowgeometry "$sheet" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')
xdotool mousemove --sync $((sx + 94)) $((sy + 24)) click 1
shoot "$sheet" editor-menu-page
xdotool key Escape  # Cancel: the design stays as it was read
window_gone "Application Template"

# Collect data -> menu 1; item 1 -> the form; an item code, ENTER, a quantity.
press 1
shoot_face "$face" face-menu
press 1 4 7 1 1 Enter 1 2
shoot_face "$face" face-form

# The context menu (right click on the face): the root window cut to the face and the menu.
read -r fx fy < <(xdotool getwindowgeometry "$face" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')
xdotool mousemove --sync $((fx + 90)) $((fy + 100)) click 3
sleep 1
left=99999 top=99999 right=0 bottom=0
for id in $(xdotool search --onlyvisible --pid "$kesta_pid"); do
    X=0 Y=0 WIDTH=0 HEIGHT=0
    while IFS='=' read -r name value; do
        case "$name" in X) X=$value ;; Y) Y=$value ;; WIDTH) WIDTH=$value ;; HEIGHT) HEIGHT=$value ;; esac
    done < <(xdotool getwindowgeometry --shell "$id")
    if ((WIDTH <= 1 || HEIGHT <= 1)); then continue; fi  # Qt's helper windows
    left=$((X < left ? X : left))
    top=$((Y < top ? Y : top))
    right=$((X + WIDTH > right ? X + WIDTH : right))
    bottom=$((Y + HEIGHT > bottom ? Y + HEIGHT : bottom))
done
import -window root -crop "$((right - left))x$((bottom - top))+$left+$top" +repage \
    "$images/face-context-menu.png"
echo "screenshots: docs/images/face-context-menu.png"
xdotool key c  # "&COM port settings..."
com="$(window_named "COM Port Settings")"
shoot "$com" com-port-settings
xdotool windowfocus --sync "$com"
xdotool key Escape
window_gone "COM Port Settings"

# The data viewer over a received stock count, opened by "View data file..." (key v).
printf '%s\r\n' 4006381333931,12,A-01 0012345678905,3,A-01 96385074,40,A-02 \
    4006381333948,1,A-02 5449000000996,24,B-07 0012345678912,6,B-07 4006381333955,0,B-09 \
    5000112637922,18,C-03 96385081,2,C-03 4006381333962,150,C-04 >"$work/DATA.TXT"
xdotool mousemove --sync $((fx + 90)) $((fy + 100)) click 3
sleep 1
xdotool key v
dialog="$(window_named "View data file")"
xdotool windowfocus --sync "$dialog"
sleep 0.5
xdotool type --delay 20 "$work/DATA.TXT"
xdotool key Return
window_gone "View data file"
viewer="$(window_named "DATA.TXT - Data viewer")"
shoot "$viewer" data-viewer

# Two copies of the receive archive chosen at once: one table, the source columns first. The
# second copy's line 2 has a delimiter too many, for the bar.
archive="$XDG_DATA_HOME/kesta/received"
mkdir -p "$archive"
printf '%s\r\n' 4006381333931,12,A-01 0012345678905,3,A-01 96385074,40,A-02 \
    >"$archive/2026-12-22_143005_COM1.TXT"
printf '%s\r\n' 5449000000996,24,B-07 0012345678912,6,B-07,x 4006381333955,1,B-09 \
    >"$archive/2026-12-22_151210_ttyUSB0.TXT"
xdotool windowfocus --sync "$viewer"
xdotool key Escape  # the viewer closes; the face is in reach again
window_gone "DATA.TXT - Data viewer"
xdotool mousemove --sync $((fx + 90)) $((fy + 100)) click 3
sleep 1
xdotool key v
dialog="$(window_named "View data file")"
xdotool windowfocus --sync "$dialog"
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 20 '"2026-12-22_143005_COM1.TXT" "2026-12-22_151210_ttyUSB0.TXT"'
xdotool key Return
window_gone "View data file"
viewer="$(window_named "2026-12-22_143005_COM1.TXT and 1 more - Data viewer")"
shoot "$viewer" data-viewer-several

if grep -q . "$work/kesta.log"; then
    echo "screenshots: kesta said:" >&2
    cat "$work/kesta.log" >&2
fi

# The face on HiDPI screens (the screen is 900 pixels high so that the face doubled fits
# whole where the window opens): kesta scaled by 1.5 and by 2, the example design named on its
# command line and the same entry typed on the PC keyboard (item 4711, quantity 12).
kill "$kesta_pid"
wait "$kesta_pid" 2>/dev/null || true
for scale in 1.5 2; do
    QT_SCALE_FACTOR=$scale "$build/shell/kesta" "$work/COUNT.ATX" >"$work/kesta.log" 2>&1 &
    kesta_pid=$!
    face="$(window_named "Application Generator")"
    xdotool windowfocus --sync "$face"
    sleep 0.5
    for k in 1 1 4 7 1 1 Return 1 2; do
        xdotool key --window "$face" "$k"
        sleep 0.2
    done
    shoot_face "$face" "face-scale-$scale"
    kill "$kesta_pid"
    wait "$kesta_pid" 2>/dev/null || true
    if grep -q . "$work/kesta.log"; then cat "$work/kesta.log" >&2; fi
done
kesta_pid=""

# The findings panel: the example design with two slips in it (line 2 looks up a field of a
# lookup file form 1 has not chosen; menu 1 gets an item 4 after a blank item 3), named on
# the command line and edited (Ctrl+E).
"$build/cli/kesta-cli" text "$work/COUNT.ATX" |
    sed 's/^max_length = 13$/max_length = 13\nlookup_field = "field 2"/' >"$work/slips.toml"
printf '\n[[menu.item]]\nitem = 4\nname = "4.Returns"\nnext = "form 1"\n' >>"$work/slips.toml"
"$build/cli/kesta-cli" build "$work/slips.toml" -o "$work/SLIPS.ATX"
"$build/shell/kesta" "$work/SLIPS.ATX" >"$work/kesta.log" 2>&1 &
kesta_pid=$!
face="$(window_named "Application Generator")"
xdotool mousemove --sync 10 10
xdotool windowfocus --sync "$face"
xdotool key ctrl+e
sheet="$(window_named "Application Template")"
shoot "$sheet" editor-findings
xdotool key Escape
window_gone "Application Template"
kill "$kesta_pid"
wait "$kesta_pid" 2>/dev/null || true
if grep -q . "$work/kesta.log"; then cat "$work/kesta.log" >&2; fi
kesta_pid=""

# Help: F1 in the editing sheet opens the guide at the section about the Form page. Then
# the same sheet in German (LANG=de_DE.UTF-8): the windows' texts from the German catalogue,
# the design's and the terminal's as they are.
"$build/shell/kesta" "$work/COUNT.ATX" >"$work/kesta.log" 2>&1 &
kesta_pid=$!
face="$(window_named "Application Generator")"
xdotool mousemove --sync 10 10
xdotool windowfocus --sync "$face"
xdotool key ctrl+e
sheet="$(window_named "Application Template")"
xdotool windowfocus --sync "$sheet"
xdotool key F1
help="$(window_named "kesta user guide")"
shoot "$help" help-window
xdotool windowfocus --sync "$help"
xdotool key Escape
window_gone "kesta user guide"
kill "$kesta_pid"
wait "$kesta_pid" 2>/dev/null || true
if grep -q . "$work/kesta.log"; then cat "$work/kesta.log" >&2; fi
LANG=de_DE.UTF-8 "$build/shell/kesta" "$work/COUNT.ATX" >"$work/kesta.log" 2>&1 &
kesta_pid=$!
face="$(window_named "Anwendungsgenerator")"
xdotool mousemove --sync 10 10
xdotool windowfocus --sync "$face"
xdotool key ctrl+e
sheet="$(window_named "Anwendungsvorlage")"
shoot "$sheet" editor-form-page-de
kill "$kesta_pid"
wait "$kesta_pid" 2>/dev/null || true
if grep -q . "$work/kesta.log"; then cat "$work/kesta.log" >&2; fi
kesta_pid=""

# Following a transfer: the progress window while it waits for a terminal that never
# answers (a t20-peer told to stay silent, reached under a fixed name), then the COM port
# dialog's device list for COM2.
"$build/peer/t20-peer" receive-program --out "$work/got.bin" --silent-after 0 \
    --link /tmp/t20 --timeout-ms 60000 >/dev/null 2>"$work/peer.err" &
peer_pid=$!
sleep 0.5
KESTA_COM1=/tmp/t20 "$build/shell/kesta" "$work/COUNT.ATX" >"$work/kesta.log" 2>&1 &
kesta_pid=$!
face="$(window_named "Application Generator")"
read -r fx fy < <(xdotool getwindowgeometry "$face" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')
xdotool mousemove --sync $((fx + 90)) $((fy + 100)) click 3
sleep 1
xdotool key d
sleep 0.3
xdotool key r  # Download program, Via RS-232 or IrDA...
progress="$(window_named "Progress")"
sleep 1
shoot "$progress" transfer-waiting
xdotool windowfocus --sync "$progress"
xdotool key Escape  # Cancel
message="$(window_named "Error")"
xdotool windowfocus --sync "$message"
xdotool key Return
window_gone "Error"
xdotool mousemove --sync $((fx + 90)) $((fy + 100)) click 3
sleep 1
xdotool key c
com="$(window_named "COM Port Settings")"
xdotool windowfocus --sync "$com"
xdotool key alt+c alt+Down
sleep 0.5
xdotool key Down Return alt+d alt+Down  # COM2, then its device list
sleep 1
read -r cx cy < <(xdotool getwindowgeometry "$com" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')
import -window root -crop "420x200+$cx+$cy" +repage "$images/com-devices.png"
echo "screenshots: docs/images/com-devices.png"
xdotool key Escape Escape
kill "$kesta_pid" "$peer_pid" 2>/dev/null || true
wait "$kesta_pid" "$peer_pid" 2>/dev/null || true
kesta_pid=""
