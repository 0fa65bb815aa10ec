#!/usr/bin/env bash
# A Windows program end to end under Wine and Xvfb, against this machine's Firebird through the
# stand-in fbclient.dll of the program's width: a full pass over a laid-out installation (ids and
# cids checked against the key conversions), the start-up failures, each with its box and exit
# status 0, a client library of the other width, and the client library found through the
# registry's Firebird instance (in its bin folder or in the instance folder itself), registered in
# the program's own view of the registry and in the other one, settings.ini saved in UTF-8 (with
# and without the byte-order mark) and in the code page, and a program folder whose name the code
# page cannot hold.
#
#   program_under_wine.sh PROGRAM.exe STANDIN_FBCLIENT_DLL OTHER_WIDTH_DLL WINE_PREFIX WORK_FOLDER
#
# The 64-bit program opens its database with the embedded engine, in WORK_FOLDER. The 32-bit
# stand-in has no embedded engine (Debian's i386 engine does not install beside the 64-bit one),
# so the 32-bit program opens its database on the private server (scripts/firebird-server, found
# through VORTALON_FB_SERVER_STATE, as the tests' CTest fixture sets it), in a folder under /tmp
# where that server opens databases; settings.ini then names the server and SYSDBA's password.
set -euo pipefail
program=$(realpath "$1")
standin=$(realpath "$2")
other_width_library=$(realpath "$3")
export WINEPREFIX=$(realpath -m "$4")
work=$(realpath -m "$5")
root=$(cd "$(dirname "$0")/../.." && pwd)
"$root/scripts/can-run" "$program" || exit $?
export PATH=$root/scripts/wine-loader:$PATH
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
rows=1000
title='Ворталон - SQL'
error_caption='Ошибка'

# The program's width from its PE header (the machine field after the "PE\0\0" signature), and
# with it the registry view it reads and the way it reaches its database.
pe_offset=$(od -An -tu4 -j60 -N4 "$program" | tr -d ' ')
case "$(od -An -tx2 -j$((pe_offset + 4)) -N2 "$program" | tr -d ' ')" in
014c) own_view=/reg:32 other_view=/reg:64 mode=server ;;
8664) own_view=/reg:64 other_view=/reg:32 mode=embedded ;;
*) echo "FAIL: $program is no x86 or x86-64 Windows program" >&2 && exit 1 ;;
esac
echo "--- $(basename "$program"): registry view $own_view, database $mode"

server_password=
if [ "$mode" = server ]; then
    state=${VORTALON_FB_SERVER_STATE:?the 32-bit program needs the private server}
    server=127.0.0.1/$(head -n 1 "$state/port")
    server_password=$(sed -n 's/^ISC_PASSWORD="\(.*\)"$/\1/p' "$state/SYSDBA.password")
    work=$(mktemp -d /tmp/vortalon-program.XXXXXX)
fi

# The prefix (and its server) come from the tests' emulator script; it also makes a new prefix.
"$root/scripts/wine-run" "$WINEPREFIX" cmd /c exit >/dev/null

instance_key='HKLM\SOFTWARE\Firebird Project\Firebird Server\Instances'
instance="$WINEPREFIX/drive_c/vortalon-test-firebird"
drive_root_library="$WINEPREFIX/drive_c/fbclient.dll"
# The instance that the registry cases register, in either view; the clean-up removes it.
unregister_instance() {
    local view
    for view in /reg:32 /reg:64; do
        wine reg delete "$instance_key" /v DefaultInstance "$view" /f >/dev/null 2>&1 || true
    done
}

register_instance() {
    local view=$1
    unregister_instance
    wine reg add "$instance_key" /v DefaultInstance /d 'C:\vortalon-test-firebird' "$view" /f \
        >/dev/null 2>&1 || fail "wine reg add $view"
}

# A private X display of its own (scripts/test-display), apart from the one the other tests share.
display_state=$(mktemp -d /tmp/vortalon-display.XXXXXX)
cleanup() {
    # The instance the registry cases register must not reach later runs in the prefix.
    unregister_instance
    rm -rf "$instance" "$drive_root_library"
    if [ "$mode" = server ]; then
        rm -rf "$work"
    fi
    wineserver -k >/dev/null 2>&1 || true
    "$root/scripts/test-display" stop "$display_state" || true
}
trap cleanup EXIT
"$root/scripts/test-display" start "$display_state"
DISPLAY=$("$root/scripts/test-display" display "$display_state")
export DISPLAY
# Without a window manager, Wine's managed windows wait seconds for one at every destruction.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The folder of the program and its settings.ini; the cases of a folder of another name set it.
program_folder=$work

# The database directory as the program names it (the laid-out one, or the folder given): the
# embedded engine's file, or the same file on the private server.
database_directory() {
    local directory
    directory="Z:$(echo "${1:-$work/DB}" | tr / '\\')"
    if [ "$mode" = server ]; then
        directory="$server:$directory"
    fi
    echo "$directory"
}

# settings.ini with the lines given (CR LF after each), and SYSDBA's password for the server.
write_settings() {
    printf '%s\r\n' "$@" >"$program_folder/settings.ini"
    if [ "$mode" = server ]; then
        printf 'DB_pass=%s\r\n' "$server_password" >>"$program_folder/settings.ini"
    fi
}

set_database_path() {
    write_settings '[main]' "DB_path=$1"
}

# The installation, with DB_path as an installer leaves it (empty) for the embedded engine, and
# naming the server's database for the server.
lay_out() {
    "$root/scripts/lay-out-installation" "$work" "$rows" "$standin" "$program" >/dev/null
    mv "$work/libfbclient.so.2" "$work/fbclient.dll"
    if [ "$program_folder" != "$work" ]; then
        rm -rf "$program_folder"
        mkdir -p "$program_folder"
        mv "$work/vortalon-sql.exe" "$work/fbclient.dll" "$work/settings.ini" "$program_folder/"
    fi
    if [ "$mode" = server ]; then
        set_database_path "$(database_directory)"
    fi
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
    (cd "${start_folder:-$work}" && exec wine "$program_folder/vortalon-sql.exe") &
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
    tr -d '\r' <"$program_folder/settings.ini" | sed -n 's/^DB_path=//p'
}

# settings.ini holds exactly the bytes of the file given.
expect_settings_bytes() {
    cmp -s "$1" "$program_folder/settings.ini" ||
        fail "settings.ini is $(od -An -c "$program_folder/settings.ini" | tr -s ' \n' ' '), not $(od -An -c "$1" | tr -s ' \n' ' ')"
    echo "ok: settings.ini is byte for byte as expected"
}

expect_database_path() {
    [ "$(database_path_setting)" = "$1" ] || fail "DB_path is '$(database_path_setting)', not '$1'"
    echo "ok: DB_path is '$1'"
}

# Every row's id and cid as the key conversions give them for the laid-out key texts (in the
# database folder given, else the laid-out one).
check_keys() {
    local database=${1:-$work/DB}/CBASE.FDB
    if [ "$mode" = server ]; then
        database=$server:$database
    fi
    printf 'SET LIST OFF;\nSELECT inhex, acky, id, cid FROM fb_key;\n' |
        ISC_PASSWORD=$server_password isql-fb -q -u SYSDBA "$database" | python3 -c '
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
# Without a DB_path the program settles on the folder beside it; a path it was given stays.
expect_database_path "$(database_directory)"

echo "--- no settings file"
lay_out
rm "$work/settings.ini"
run_answering "$error_caption"

echo "--- no client library"
lay_out
set_database_path "$(database_directory)"
rm "$work/fbclient.dll"
run_answering "$error_caption"
expect_database_path "$(database_directory)"

# Each of these is a connection that fails before the database is tried: DB_path stays.
for library in "not a library" "a library of the other width"; do
    echo "--- a client library that is $library"
    lay_out
    set_database_path "$(database_directory)"
    if [ "$library" = "not a library" ]; then
        echo 'not a library' >"$work/fbclient.dll"
    else
        cp "$other_width_library" "$work/fbclient.dll"
    fi
    run_answering "$error_caption"
    expect_database_path "$(database_directory)"
done

# A connection that fails at the database: DB_path is emptied.
echo "--- a database that cannot be opened"
lay_out
set_database_path 'C:\nowhere'
run_answering "$error_caption"
expect_database_path ""

# The client library of a Firebird instance that the registry names in the program's own view is
# found, in the instance's bin folder (older servers) or in the instance folder itself (Firebird 3
# and later); one named only in the other view is not (nothing is written then).
for layout in "$other_view bin" "$own_view bin" "$own_view ."; do
    read -r view folder <<<"$layout"
    echo "--- the client library in $folder of the Firebird instance registered with $view"
    lay_out
    set_database_path "$(database_directory)"
    rm -rf "$instance"
    mkdir -p "$instance/$folder"
    mv "$work/fbclient.dll" "$instance/$folder/fbclient.dll"
    register_instance "$view"
    if [ "$view" = "$own_view" ]; then
        run_answering "$title" close
        check_keys
    else
        run_answering "$error_caption"
        expect_database_path "$(database_directory)"
    fi
done

# With both, the bin folder's library is the one taken: the one in the instance folder is no
# library at all.
echo "--- client libraries in both places of the Firebird instance registered with $own_view"
lay_out
set_database_path "$(database_directory)"
rm -rf "$instance"
mkdir -p "$instance/bin"
mv "$work/fbclient.dll" "$instance/bin/fbclient.dll"
echo 'not a library' >"$instance/fbclient.dll"
register_instance "$own_view"
run_answering "$title" close
check_keys

# Without a registered instance the instance folder's place would be the root of the current
# drive, where no Firebird keeps its client: a library there is not taken.
echo "--- no Firebird instance registered, a client library at the root of the current drive"
lay_out
set_database_path "$(database_directory)"
mv "$work/fbclient.dll" "$drive_root_library"
unregister_instance
start_folder="$WINEPREFIX/drive_c" run_answering "$error_caption"
expect_database_path "$(database_directory)"

# settings.ini as an operator saves it: Notepad on current Windows writes UTF-8, without the
# byte-order mark or with it, older editors the code page; here with a comment and a blank line,
# and DB_path naming a Cyrillic folder. The pass runs, and the file stays byte for byte.
cyrillic_folder="$work/Ворталон/База данных"
expected_settings="$work/expected-settings.ini"
for encoding in UTF-8 UTF-8-mark CP1251; do
    echo "--- settings.ini in $encoding, DB_path naming a Cyrillic folder"
    lay_out
    rm -rf "$work/Ворталон"
    mkdir -p "$work/Ворталон"
    mv "$work/DB" "$cyrillic_folder"
    write_settings '[main]' '; Папка с базой' '' "DB_path=$(database_directory "$cyrillic_folder")"
    if [ "$encoding" = UTF-8-mark ]; then
        { printf '\xEF\xBB\xBF' && cat "$program_folder/settings.ini"; } >"$expected_settings"
    else
        iconv -f UTF-8 -t "${encoding%-mark}" "$program_folder/settings.ini" >"$expected_settings"
    fi
    cp "$expected_settings" "$program_folder/settings.ini"
    run_answering "$title" close
    check_keys "$cyrillic_folder"
    expect_settings_bytes "$expected_settings"
done
rm -rf "$work/Ворталон"

# A program folder whose name the code page cannot hold (ü under code page 1251): settings.ini
# and the client library are found beside the program, and the pass runs. Without DB_path the
# default folder beside it cannot be given to the client library: the connection fails, and
# DB_path is left empty.
program_folder="$work/Programm Müller"
echo "--- the program in '$(basename "$program_folder")', DB_path given"
lay_out
set_database_path "$(database_directory)"
cp "$program_folder/settings.ini" "$expected_settings"
run_answering "$title" close
check_keys
expect_settings_bytes "$expected_settings"

echo "--- the program in '$(basename "$program_folder")', no DB_path"
lay_out
write_settings '[main]'
{ cat "$program_folder/settings.ini" && printf 'DB_path=\r\n'; } >"$expected_settings"
run_answering "$error_caption"
expect_settings_bytes "$expected_settings"
rm -rf "$program_folder"
program_folder=$work
