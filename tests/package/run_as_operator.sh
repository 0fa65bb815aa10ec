#!/usr/bin/env bash
# A program from an unpacked release package, run as an operator runs it: copied into a
# demonstration installation (scripts/lay-out-installation: the client library beside the
# program, DB/CBASE.FDB with keys lacking id) together with the package's sample settings.ini,
# started there without arguments, its final box answered and its window closed. The pass must
# complete (no row lacks id afterwards), the program must end with status 0, and settings.ini
# must then be what the note promises: DB_path, left empty in the sample, holds the folder DB
# beside the program, and nothing else has changed.
#
#   run_as_operator.sh [--server] PROGRAM SAMPLE_SETTINGS CLIENT_LIBRARY WORK_FOLDER [WINE_PREFIX]
#
# A Windows program (PROGRAM.exe) runs under Wine in WINE_PREFIX with CLIENT_LIBRARY, the
# test-only stand-in of its width, beside it as fbclient.dll. With --server the database is
# opened on the private Firebird server (scripts/firebird-server, found through
# VORTALON_FB_SERVER_STATE as the CTest fixture sets it), in a folder under /tmp, where that
# server opens databases; the operator then edits the sample as the note tells: the server and
# the folder in DB_path, and DB_pass, uncommented, with the server's password. The program then
# must leave settings.ini as it was.
#
# The display is the tests' private one (VORTALON_TEST_DISPLAY_STATE, scripts/test-display). A
# Linux program gets a window manager there (openbox), as a desktop has one; Wine's windows are
# its own.
set -euo pipefail
server_mode=
if [ "${1:-}" = --server ]; then
    server_mode=yes
    shift
fi
if [ $# -lt 4 ]; then
    echo "usage: $0 [--server] PROGRAM SAMPLE_SETTINGS CLIENT_LIBRARY WORK_FOLDER [WINE_PREFIX]" >&2
    exit 2
fi
program=$(realpath "$1")
sample=$(realpath "$2")
client_library=$(realpath "$3")
work=$(realpath -m "$4")
root=$(cd "$(dirname "$0")/../.." && pwd)
rows=1000
final_box_caption='Ворталон - SQL'
window_caption='Ворталон - Trelvik_3'
error_caption='Ошибка'
# Hang guards only: a run that gets stuck ends with a clear failure instead of a killed test.
patience=300

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

DISPLAY=$("$root/scripts/test-display" display "${VORTALON_TEST_DISPLAY_STATE:?the tests\' private display}") ||
    fail "the tests' private X display cannot be used"
export DISPLAY
windows=
if [[ $program == *.exe ]]; then
    windows=yes
    "$root/scripts/can-run" "$program" || exit $?
    export PATH=$root/scripts/wine-loader:$PATH
    export WINEPREFIX=$(realpath -m "${5:?a Windows program needs a Wine prefix}")
    export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
fi

server_password=
database=$work/DB/CBASE.FDB
if [ -n "$server_mode" ]; then
    state=${VORTALON_FB_SERVER_STATE:?--server needs the private server}
    server=127.0.0.1/$(head -n 1 "$state/port")
    server_password=$(sed -n 's/^ISC_PASSWORD="\(.*\)"$/\1/p' "$state/SYSDBA.password")
    work=$(mktemp -d /tmp/vortalon-package.XXXXXX)
    database=$server:$work/DB/CBASE.FDB
fi
log=$(mktemp)
expected_settings=$(mktemp)
program_pid=
window_manager_pid=
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
    [ -n "$window_manager_pid" ] && kill "$window_manager_pid" 2>/dev/null || true
    rm -f "$log" "$expected_settings"
    if [ -n "$server_mode" ]; then
        rm -rf "$work"
    fi
}
trap cleanup EXIT

# The folder as the program names it: its own folder followed by the given name.
program_folder_name() {
    if [ -n "$windows" ]; then
        echo "Z:$(echo "$work/$1" | tr / '\\')"
    else
        echo "$work/$1"
    fi
}

# settings.ini with the line "KEY_LINE" (its CR LF end aside) replaced by "NEW_LINE"; fails when
# the file has no such line.
with_line_replaced() {
    local file=$1 key_line=$2 new_line=$3
    grep -qx "${key_line}"$'\r' "$file" || fail "$(basename "$file") has no line '$key_line'"
    OLD="$key_line" NEW="$new_line" awk '
        $0 == ENVIRON["OLD"] "\r" { print ENVIRON["NEW"] "\r"; next }
        { print }' "$file"
}

rows_lacking_id() {
    echo "SET HEADING OFF; SELECT count(*) FROM fb_key WHERE id IS NULL;" |
        ISC_PASSWORD=$server_password isql-fb -q -u SYSDBA "$database" | tr -d ' \n'
}

# The first visible window with exactly this caption that is more than a point wide (the
# Windows program's task-bar window has the application's caption and no size).
find_window() {
    local id width
    for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
        [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ] || continue
        width=$(xdotool getwindowgeometry "$id" 2>/dev/null |
            sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
        if [ "${width:-0}" -gt 1 ]; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

# settings.ini as the log shows it: line ends visible, the server's password never.
show_settings() {
    sed 's/^DB_pass=..*/DB_pass=(the password)\r/' "$1" | cat -A >&2
}

program_failed() {
    echo "--- the program's output:" >&2
    cat "$log" >&2
    fail "$*"
}

# --- The installation, with the program and the sample settings.ini from the package.
"$root/scripts/lay-out-installation" "$work" "$rows" "$client_library" "$program" >/dev/null
if [ -n "$windows" ]; then
    mv "$work/libfbclient.so.2" "$work/fbclient.dll"
fi
cp "$sample" "$work/settings.ini"
if [ -n "$server_mode" ]; then
    with_line_replaced "$work/settings.ini" "DB_path=" \
        "DB_path=$server:$(program_folder_name DB)" >"$expected_settings"
    with_line_replaced "$expected_settings" ";DB_pass=" "DB_pass=$server_password" \
        >"$work/settings.ini"
    cp "$work/settings.ini" "$expected_settings"
    echo "ok: the sample edited as the note tells, for a database on a server"
else
    with_line_replaced "$work/settings.ini" "DB_path=" \
        "DB_path=$(program_folder_name DB)" >"$expected_settings"
fi
[ "$(rows_lacking_id)" = "$rows" ] || fail "the installation does not start with $rows rows lacking id"

# --- The run.
if [ -n "$windows" ]; then
    # Makes the prefix on first use; without a window manager Wine's windows are its own.
    "$root/scripts/wine-run" "$WINEPREFIX" cmd /c exit >/dev/null
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    (cd "$work" && exec wine ./"$(basename "$program")") >"$log" 2>&1 &
else
    openbox >/dev/null 2>&1 &
    window_manager_pid=$!
    # The window manager announces itself on the root window once it manages windows.
    deadline=$((SECONDS + patience))
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        kill -0 "$window_manager_pid" 2>/dev/null || fail "the window manager (openbox) ended"
        [ $SECONDS -lt $deadline ] || fail "the window manager (openbox) does not start"
        sleep 0.1
    done
    (cd "$work" && exec ./"$(basename "$program")") >"$log" 2>&1 &
fi
program_pid=$!

deadline=$((SECONDS + patience))
until final_box=$(find_window "$final_box_caption"); do
    if find_window "$error_caption" >/dev/null; then
        program_failed "the program shows an error box ('$error_caption')"
    fi
    kill -0 "$program_pid" 2>/dev/null || program_failed "the program ended without its final box"
    [ $SECONDS -lt $deadline ] || program_failed "no final box after $patience s"
    sleep 0.2
done
echo "ok: the final box is shown"
main_window=$(find_window "$window_caption") || program_failed "the main window is gone"
if [ -n "$windows" ]; then
    xdotool windowfocus --sync "$final_box" key Return
    xdotool windowfocus --sync "$main_window" key alt+F4
else
    xdotool windowactivate --sync "$final_box" key Return
    wmctrl -c "$window_caption"
fi
deadline=$((SECONDS + patience))
while kill -0 "$program_pid" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || program_failed "the program does not end after its window is closed"
    sleep 0.2
done
status=0
wait "$program_pid" || status=$?
program_pid=
[ "$status" -eq 0 ] || program_failed "exit status $status"
echo "ok: the program ended with status 0"

# --- What it changed.
[ "$(rows_lacking_id)" = 0 ] || fail "$(rows_lacking_id) of $rows rows still lack id"
echo "ok: the pass filled all $rows rows"
if ! cmp -s "$expected_settings" "$work/settings.ini"; then
    echo "--- settings.ini expected:" >&2
    show_settings "$expected_settings"
    echo "--- settings.ini found:" >&2
    show_settings "$work/settings.ini"
    fail "settings.ini is not as the note promises"
fi
echo "ok: settings.ini is as the note promises, with $(tr -d '\r' <"$work/settings.ini" |
    grep '^DB_path=')"
