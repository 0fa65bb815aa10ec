#!/usr/bin/env bash
# What the operator sees of the Windows program under Wine, read from the real windows by
# operator_probe (a Windows program of its own that drives this one): the boxes with their texts,
# owner and flags, texts from a Cyrillic folder and from a trigger shown right, the window that
# keeps answering after a close during the pass, and the start state for each show state.
#
#   program_window_under_wine.sh PROGRAM.exe STANDIN_FBCLIENT_DLL PROBE.exe WINE_PREFIX WORK_FOLDER
set -euo pipefail
program=$(realpath "$1")
standin=$(realpath "$2")
probe=$(realpath "$3")
prefix=$(realpath -m "$4")
work=$(realpath -m "$5")
root=$(cd "$(dirname "$0")/../.." && pwd)
title='Ворталон - SQL'
# A Russian Windows: the ANSI code page 1251.
russian=ru_RU.UTF-8
# A western one (code page 1252), where only the program's own conversions can show Cyrillic.
western=C.UTF-8

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

windows_path() {
    echo "Z:$(echo "$1" | tr / '\\')"
}

# A fresh installation in `folder` with `rows` keys lacking id.
lay_out() { # folder rows
    "$root/scripts/lay-out-installation" "$1" "$2" "$standin" "$program" >/dev/null
    mv "$1/libfbclient.so.2" "$1/fbclient.dll"
}

# Runs the program in `folder` through the probe, in the locale given, with the probe's options;
# the probe's report is left in $report.
report=
drive() { # locale folder probe-options...
    local locale=$1 folder=$2
    shift 2
    report=$(LC_ALL=$locale "$root/scripts/wine-run" "$prefix" "$probe" "$@" \
        "$(windows_path "$folder/vortalon-sql.exe")") || fail "the probe failed: $report"
    printf '%s\n' "$report" | sed 's/^/  | /'
}

# The report's box lines without their time stamps.
boxes() {
    printf '%s\n' "$report" | sed -n 's/^box: [0-9.]* //p'
}

expect_line() { # line
    printf '%s\n' "$report" | grep -qxF -- "$1" || fail "no line '$1'"
}

expect_boxes() { # expected box lines, in order
    local expected
    expected=$(printf '%s\n' "$@")
    [ "$(boxes)" = "$expected" ] || fail "boxes differ; expected:
$expected"
}

rows_lacking_id() { # folder
    echo "SET HEADING OFF; SELECT count(*) FROM fb_key WHERE id IS NULL;" |
        isql-fb -q "$1/DB/CBASE.FDB" | tr -d ' \n'
}

expect_rows_lacking_id() { # folder count
    local left
    left=$(rows_lacking_id "$1")
    [ "$left" = "$2" ] || fail "$left rows lack id, not $2"
}

# Without a window manager Wine's managed windows wait for one at every destruction.
"$root/scripts/wine-run" "$prefix" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f \
    >/dev/null

echo "--- the final box: the title, no icon, one button, owned by the application, the window disabled"
lay_out "$work/pass" 200
drive "$western" "$work/pass" --close-after-box 1
expect_line 'started: shown'
expect_boxes "caption=$title icon=none buttons=1 owner=application window=disabled text=Выполнено!"
expect_line 'exit: 0'
expect_rows_lacking_id "$work/pass" 0

echo "--- a Cyrillic folder on a Russian Windows: a full pass, its names given to Windows and to the client library in the code page"
folder="$work/Ключи доступа"
lay_out "$folder" 20
drive "$russian" "$folder" --close-after-box 1
expect_boxes "caption=$title icon=none buttons=1 owner=application window=disabled text=Выполнено!"
expect_line 'exit: 0'
expect_rows_lacking_id "$folder" 0
# The default database folder, stored as the ANSI functions write it: in code page 1251.
stored=$(tr -d '\r' <"$folder/settings.ini" | sed -n 's/^DB_path=//p' | iconv -f CP1251 -t UTF-8)
[ "$stored" = "$(windows_path "$folder/DB")" ] || fail "DB_path is stored as '$stored'"

echo "--- a Cyrillic folder on a Russian Windows: its name in the box of a refused settings write"
# Held open by the probe, the settings file can be neither read nor written: the default
# database folder cannot be stored, and the pass finds no connection.
lay_out "$folder" 20
drive "$russian" "$folder" --hold "$(windows_path "$folder/settings.ini")" --close-after-box 2
expect_line 'started: shown'
[ "$(boxes | head -n 1)" = "caption=$title icon=shown buttons=1 owner=application window=hidden text=Unable to write to $(windows_path "$folder")\\settings.ini." ] ||
    fail "the first box is not the refused write with the folder's name"
boxes | sed -n 2p | grep -q "^caption=$title icon=shown buttons=1 owner=application window=disabled text=" ||
    fail "the pass's error is not reported in the second box"
expect_line 'exit: 0'

echo "--- a trigger's Cyrillic message, on a western Windows: the server's text is the connection's WIN1251"
lay_out "$work/trigger" 200
isql-fb -q -ch UTF8 "$work/trigger/DB/CBASE.FDB" <<'SQL'
SET TERM ^;
CREATE EXCEPTION e_key 'Ключ отвергнут: пропуск заблокирован'^
CREATE TRIGGER t_key FOR fb_key BEFORE UPDATE AS BEGIN EXCEPTION e_key; END^
COMMIT^
SQL
drive "$western" "$work/trigger" --close-after-box 1
boxes | grep -q "^caption=$title icon=shown buttons=1 owner=application window=disabled text=.*Ключ отвергнут: пропуск заблокирован" ||
    fail "the trigger's message is not shown as written"
expect_line 'exit: 0'
expect_rows_lacking_id "$work/trigger" 200

echo "--- a close during the pass: the window keeps answering, the pass finishes, the program ends"
lay_out "$work/close" 6000
drive "$western" "$work/close" --close-during-pass
printf '%s\n' "$report" | grep -q '^answered during the pass: ' ||
    fail "the window did not answer during the pass after the close"
expect_boxes  # the final box closes at once after the close
expect_line 'exit: 0'
expect_rows_lacking_id "$work/close" 0

echo "--- the start state for each show state a starting program may ask for"
# Only a minimised, inactive start waits in the task bar; the pass follows the restore.
while read -r show state; do
    echo "show state $show"
    lay_out "$work/show" 20
    drive "$western" "$work/show" --show "$show" --restore --close-after-box 1
    expect_line "started: $state"
    expect_boxes "caption=$title icon=none buttons=1 owner=application window=disabled text=Выполнено!"
    expect_line 'exit: 0'
    expect_rows_lacking_id "$work/show" 0
done <<'STATES'
7 minimised
2 shown
6 shown
1 shown
STATES

echo "ok"
