#!/usr/bin/env bash
# Runs the Windows check program under Wine against a fresh key database, through the stand-in
# fbclient.dll placed beside the program, and checks what it did from the Linux side.
#
#   run_check.sh embedded|server CHECK_EXE STANDIN_DLL WINEPREFIX
#
# embedded: the database is named "Z:\...\DB\CBASE.FDB" and opened by the embedded engine inside
#           the Wine process.
# server:   the database is named "ADDRESS/PORT:Z:\...\DB\CBASE.FDB" and opened by the private
#           Firebird server (scripts/firebird-server) that $VORTALON_FB_HOST names ("address" or
#           "address/port"), SYSDBA's password read from the owner-only file
#           $VORTALON_FB_PASSWORD_FILE; or, without them, the one started in the folder
#           $VORTALON_FB_SERVER_STATE (the tests' CTest fixture). When no server answers the check
#           is skipped (exit 77), or fails under CI or VORTALON_FB_SERVER_REQUIRED.
# The Wine prefix is made on first use (with a private Xvfb, as wineboot may stall without a
# display) and serves later runs. Exit status: 0 passed, 1 failed, 77 skipped.
set -euo pipefail

if [ $# -ne 4 ] || { [ "$1" != embedded ] && [ "$1" != server ]; }; then
    echo "usage: $0 embedded|server CHECK_EXE STANDIN_DLL WINEPREFIX" >&2
    exit 2
fi
mode=$1
check_exe=$(realpath "$2")
standin=$(realpath "$3")
prefix=$(realpath -m "$4")
scripts=$(cd "$(dirname "$0")/../.." && pwd)/scripts
test_display=$scripts/test-display
"$scripts/can-run" "$check_exe" || exit $?
export PATH=$scripts/wine-loader:$PATH
# The server as the test script names it: "address" or "address/port".
server=${VORTALON_FB_HOST:-}
password_file=${VORTALON_FB_PASSWORD_FILE:-}
if [ -z "$server" ] && [ -n "${VORTALON_FB_SERVER_STATE:-}" ]; then
    server=127.0.0.1/$(head -n 1 "$VORTALON_FB_SERVER_STATE/port" 2>/dev/null || true)
    password_file=$VORTALON_FB_SERVER_STATE/SYSDBA.password
fi
host=${server%%/*}
port=3050
if [ "$server" != "$host" ]; then
    port=${server#*/}
fi

export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

skip_or_fail() {
    if [ -n "${CI:-}" ] || [ -n "${VORTALON_FB_SERVER_REQUIRED:-}" ]; then
        fail "$1 (scripts/firebird-server starts it)"
    fi
    echo "SKIPPED: $1; start it with scripts/firebird-server"
    exit 77
}

stored_password() {
    [ -r "$password_file" ] || return 1
    local value
    value=$(sed -n 's/^ *ISC_PASSWORD=//p' "$password_file" | tail -n 1)
    value=${value#\"}
    value=${value%\"}
    [ -n "$value" ] || return 1
    printf '%s' "$value"
}

password=
if [ "$mode" = server ]; then
    [ -n "$host" ] || skip_or_fail "no Firebird server named"
    (exec 3<>"/dev/tcp/$host/$port") 2>/dev/null || skip_or_fail "no Firebird server on $host:$port"
    password=$(stored_password) || skip_or_fail "no SYSDBA password in $password_file"
fi

# One run at a time per prefix: making it, and stopping its wineserver at the end, concern every
# program running in it.
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9

work=
display_state=
cleanup() {
    if [ -n "$display_state" ]; then
        "$test_display" stop "$display_state" || true
    fi
    if [ -d "$prefix" ]; then
        wineserver -k 2>/dev/null || true
    fi
    if [ -n "$work" ]; then
        rm -rf "$work"
    fi
}
trap cleanup EXIT

make_prefix() {
    local ready=$prefix/.fbclient-standin-ready
    [ -f "$ready" ] && return 0
    rm -rf "$prefix"
    local started=$SECONDS
    display_state=$(mktemp -d /tmp/vortalon-display.XXXXXX)
    "$test_display" start "$display_state" >/dev/null || fail "the private X display did not start"
    local boot_output
    boot_output=$(DISPLAY=$("$test_display" display "$display_state") wine wineboot -i 2>&1) ||
        fail "wine wineboot -i failed: $boot_output"
    wineserver -w
    "$test_display" stop "$display_state"
    display_state=
    touch "$ready"
    echo "wine prefix $prefix made in $((SECONDS - started)) s"
}

make_prefix
# A Windows name for a Unix file: a new prefix maps drive Z: to the root.
[ "$(readlink "$prefix/dosdevices/z:")" = / ] || fail "drive Z: of $prefix is not the root"
windows_name() {
    local path=$1
    printf 'Z:%s' "${path//\//\\}"
}

# The program folder with the stand-in beside the program, and the database folder; the server's
# user must be able to write there too.
work=$(mktemp -d /tmp/fbclient_standin.XXXXXX)
chmod 0755 "$work"
mkdir "$work/Program" "$work/DB"
chmod 0777 "$work/DB"
cp "$check_exe" "$work/Program/fbclient_standin_check.exe"
cp "$standin" "$work/Program/fbclient.dll"
database=$work/DB/CBASE.FDB

# isql-fb on the Linux side: the embedded engine for a plain file name, else the server.
linux_name=$database
if [ "$mode" = server ]; then
    linux_name=$host/$port:$database
fi
isql() {
    ISC_USER=SYSDBA ISC_PASSWORD=$password isql-fb -q -ch UTF8 "$@"
}
isql <<EOF || fail "making $linux_name"
SET SQL DIALECT 3;
CREATE DATABASE '$linux_name' DEFAULT CHARACTER SET WIN1251;
CREATE TABLE fb_key (uid INTEGER, id BIGINT, cid BIGINT, inhex VARCHAR(32), acky VARCHAR(64));
COMMIT;
INSERT INTO fb_key (uid, inhex, acky) VALUES (1, '0123456789ABCDEF', '123-45678');
INSERT INTO fb_key (uid, inhex, acky) VALUES (3, 'AB', 'ключ');
COMMIT;
EOF

# Names as the program gives them; scratch databases are created and dropped again.
if [ "$mode" = embedded ]; then
    program_database=$(windows_name "$database")
    scratch=("$(windows_name "$work/DB/SCRATCH.FDB")" "$work/DB/UNIX.FDB")
    expected_files=("$work/DB/SCRATCH.FDB" "$work/DB/UNIX.FDB" "$database")
else
    program_database=$host/$port:$(windows_name "$database")
    scratch=("$host/$port:$(windows_name "$work/DB/SCRATCH.FDB")")
    expected_files=("$work/DB/SCRATCH.FDB" "$database")
fi

started=$SECONDS
status=0
(cd "$work/Program" &&
    STANDIN_FB_PASSWORD=$password timeout 300 wine fbclient_standin_check.exe \
        "$(windows_name "$work/Program/fbclient.dll")" "$program_database" "${scratch[@]}" \
        >"$work/output" 2>"$work/errors") || status=$?
tr -d '\r' <"$work/output" >"$work/output.txt"
cat "$work/output.txt"
echo "wine run took $((SECONDS - started)) s, exit status $status"
[ "$status" -eq 0 ] || { cat "$work/errors" >&2; fail "the check program exited with $status"; }
grep -qx 'fbclient_standin_check: all steps passed' "$work/output.txt" ||
    fail "the check program did not report success"

# The engine saw the Unix names of every database the program named the Windows way.
for file in "${expected_files[@]}"; do
    grep -qF " as $file" "$work/output.txt" || fail "no database was opened as $file"
done
for file in "$work/DB/SCRATCH.FDB" "$work/DB/UNIX.FDB"; do
    [ ! -e "$file" ] || fail "$file was not dropped"
done

# The UPDATE reached the file.
keys=$(printf 'SET HEADING OFF;\nSELECT id, cid FROM fb_key WHERE uid = 1;\n' |
    isql "$linux_name" | tr -s ' \n' ' ')
[ "$keys" = " -9141386507638288913 71737338064426034 " ] || fail "row 1 holds '$keys'"
echo "PASSED: $mode, database $program_database"
