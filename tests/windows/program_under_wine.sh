#!/usr/bin/env bash
# The Windows program end to end under Wine and Xvfb, against this machine's Firebird through the
# stand-in fbclient.dll: a full pass over a laid-out installation (ids and cids checked against
# the key conversions), the start-up failures, each with its box and exit status 0, and a pass
# with the client library found through the registry's Firebird instance.
#
#   program_under_wine.sh PROGRAM.exe STANDIN_FBCLIENT_DLL WINE_PREFIX WORK_FOLDER
set -euo pipefail
program=$(realpath "$1")
standin=$(realpath "$2")
export WINEPREFIX=$(realpath -m "$3")
work=$(realpath -m "$4")
root=$(cd "$(dirname "$0")/../.." && pwd)
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
rows=1000
title='Ворталон - SQL'
error_caption='Ошибка'

# The prefix (and its server) come from the tests' emulator script; it also makes a new prefix.
"$root/scripts/wine-run" "$WINEPREFIX" cmd /c exit >/dev/null 2>&1

# A display of its own, away from the low numbers that other X sessions on the machine take.
display=$((100 + $$ % 800))
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
done
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp 2>/dev/null &
xvfb_pid=$!
instance_key='HKLM\SOFTWARE\Firebird Project\Firebird Server\Instances'
instance="$WINEPREFIX/drive_c/vortalon-test-firebird"
cleanup() {
    # The instance the last case registers must not reach later runs in the prefix.
    wine reg delete "$instance_key" /v DefaultInstance /f >/dev/null 2>&1 || true
    rm -rf "$instance"
    wineserver -k >/dev/null 2>&1 || true
    kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$display" ] && break
    sleep 0.1
done
export DISPLAY=":$display"
# Without a window manager, Wine's managed windows wait seconds for one at every destruction.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

lay_out() {
    "$root/scripts/lay-out-installation" "$work" "$rows" "$standin" "$program" >/dev/null
    mv "$work/libfbclient.so.2" "$work/fbclient.dll"
}

# The first visible window with the caption that is a box (the application's task-bar window
# has the same caption and no size).
wait_for_box() {
    local caption=$1 deadline=$((SECONDS + 120)) id
    while [ $SECONDS -lt $deadline ]; do
        for id in $(xdotool search --onlyvisible --name "${caption}" 2>/dev/null); do
            [ "$(xdotool getwindowname "$id")" = "$caption" ] || continue
            if [ "$(xdotool getwindowgeometry "$id" 2>/dev/null |
                sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')" -gt 1 ] 2>/dev/null; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.2
    done
    return 1
}

# Runs the program, answers the box with the caption, closes the main window as the operator
# does when it is still there (after the pass: "close" as second argument), and checks the exit
# status.
run_answering() {
    local caption=$1 close=${2:-} start=$SECONDS box status form
    (cd "$work" && exec wine ./vortalon-sql.exe) &
    local pid=$!
    box=$(wait_for_box "$caption") || { kill "$pid" 2>/dev/null || true; fail "no box '$caption'"; }
    xdotool windowfocus --sync "$box" key Return
    if [ "$close" = close ]; then
        form=$(xdotool search --onlyvisible --name 'Trelvik_3' | head -n 1)
        [ -n "$form" ] || fail "the main window is gone after the pass"
        xdotool windowfocus --sync "$form" key alt+F4
    fi
    status=0
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || fail "exit status $status"
    echo "ok: box '$caption' answered, exit status 0 after $((SECONDS - start)) s"
}

database_path_setting() {
    tr -d '\r' <"$work/settings.ini" | sed -n 's/^DB_path=//p'
}

# Every row's id and cid as the key conversions give them for the laid-out key texts.
check_keys() {
    printf 'SET LIST OFF;\nSELECT inhex, acky, id, cid FROM fb_key;\n' |
        isql-fb -q -u SYSDBA "$work/DB/CBASE.FDB" | python3 -c '
import sys
def signed(v): return v - (1 << 64) if v >= 1 << 63 else v
def acky(t):
    i = t.find("-")
    if i <= 0: return 0
    def part(s):
        try: return int(s) & 0xFFFFFFFF
        except ValueError: return 0
    return signed(int("%02X%04X" % (part(t[:i]), part(t[i+1:])), 16))
rows = bad = 0
for line in sys.stdin:
    f = line.split()
    if len(f) < 3 or not all(c in "0123456789ABCDEF" for c in f[0]) or len(f[0]) != 14: continue
    rows += 1
    if len(f) == 3: f.insert(1, "")
    inhex, text, ident, cid = f[0], f[1], f[2], f[3]
    if ident == "<null>" or int(ident) != signed(int(inhex, 16)) or int(cid) != acky(text): bad += 1
print(rows, bad)
sys.exit(0 if rows == int(sys.argv[1]) and bad == 0 else 1)
' "$rows" || fail "ids or cids differ from the key conversions"
    echo "ok: $rows rows filled as the key conversions give them"
}

echo "--- full pass over $rows rows"
lay_out
run_answering "$title" close
check_keys
expected_directory="Z:$(echo "$work/DB" | tr / '\\')"
[ "$(database_path_setting)" = "$expected_directory" ] ||
    fail "DB_path is '$(database_path_setting)', not '$expected_directory'"
echo "ok: DB_path settled as $expected_directory"

echo "--- no settings file"
lay_out
rm "$work/settings.ini"
run_answering "$error_caption"

echo "--- no client library"
lay_out
rm "$work/fbclient.dll"
run_answering "$error_caption"

echo "--- a client library that is not one"
lay_out
echo 'not a library' >"$work/fbclient.dll"
run_answering "$error_caption"

echo "--- a database that cannot be opened"
lay_out
printf '[main]\r\nDB_path=C:\\nowhere\r\n' >"$work/settings.ini"
run_answering "$error_caption"
[ -z "$(database_path_setting)" ] || fail "DB_path not cleared: '$(database_path_setting)'"
echo "ok: DB_path cleared"

echo "--- the client library of the registry's Firebird instance"
lay_out
mkdir -p "$instance/bin"
mv "$work/fbclient.dll" "$instance/bin/fbclient.dll"
wine reg add "$instance_key" /v DefaultInstance /d 'C:\vortalon-test-firebird' /f >/dev/null 2>&1
run_answering "$title" close
check_keys
