#!/usr/bin/env bash
# What runs where the machine runs no 32-bit programs, and that the probe's answer, forced or not,
# decides it: scripts/runs-32-bit against a native 32-bit program of our own, scripts/can-run on a
# program of each width, and the tests' emulator scripts/wine-run, which must start a 64-bit
# program through Wine's 64-bit loader and refuse a 32-bit one with CTest's skip status and the
# reason.
#
#   wine_width_test.sh OWN_WIDTH_TEST.exe OTHER_WIDTH_PE WINE_PREFIX
#
# OWN_WIDTH_TEST.exe is a GoogleTest program of this build's width; OTHER_WIDTH_PE any Windows
# file of the other width.
set -euo pipefail
own=$(realpath "$1")
other=$(realpath "$2")
prefix=$(realpath -m "$3")
scripts=$(cd "$(dirname "$0")/../.." && pwd)/scripts
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

machine_of() { # the PE header's machine field: 014c (x86) or 8664 (x86-64)
    local header
    header=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
    od -An -tx2 -j$((header + 4)) -N2 "$1" | tr -d ' '
}
if [ "$(machine_of "$own")" = 014c ]; then
    program_32=$own program_64=$other
else
    program_32=$other program_64=$own
fi

expect() { # what expected-status expected-text command...: the status, and the text in the output
    local what=$1 expected_status=$2 expected_text=$3 output status=0
    shift 3
    output=$("$@" 2>&1) || status=$?
    if [ "$status" != "$expected_status" ]; then
        fail "$what: exit status $status, not $expected_status; output: $output"
    elif [ -n "$expected_text" ] && [[ $output != *"$expected_text"* ]]; then
        fail "$what: the output does not say '$expected_text': $output"
    else
        echo "ok: $what"
    fi
}

# The machine itself: a 32-bit Linux program of our own starts, or the kernel refuses it.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
echo 'int main(void) { return 0; }' | gcc -m32 -x c - -o "$scratch/hello-32" ||
    fail "gcc -m32 cannot build a 32-bit program (Debian: gcc-multilib)"
if "$scratch/hello-32" 2>/dev/null; then
    machine=yes machine_32_status=0
else
    machine=no machine_32_status=77
fi
echo "this machine runs 32-bit programs: $machine"

unforced=(env -u VORTALON_NO_32BIT)
forced=(env VORTALON_NO_32BIT=1)
no_32_bit='this machine runs no 32-bit programs'

if [ $machine = yes ]; then
    expect "the probe says yes" 0 yes "${unforced[@]}" "$scripts/runs-32-bit"
else
    expect "the probe says no" 1 "no: " "${unforced[@]}" "$scripts/runs-32-bit"
fi
expect "the forced probe says no" 1 "no: VORTALON_NO_32BIT=1" "${forced[@]}" "$scripts/runs-32-bit"

expect "a 64-bit program can run" 0 "" "${unforced[@]}" "$scripts/can-run" "$program_64"
expect "a 64-bit program can run, forced" 0 "" "${forced[@]}" "$scripts/can-run" "$program_64"
if [ $machine = yes ]; then
    expect "a 32-bit program can run" 0 "" "${unforced[@]}" "$scripts/can-run" "$program_32"
else
    expect "a 32-bit program is skipped" 77 "$no_32_bit" "${unforced[@]}" "$scripts/can-run" \
        "$program_32"
fi
expect "a 32-bit program is skipped, forced" 77 "$no_32_bit" \
    "${forced[@]}" "$scripts/can-run" "$program_32"

# Through the emulator: the 32-bit program is not started, and says why; a 64-bit one runs.
expect "wine-run skips a 32-bit program, forced" 77 "$no_32_bit" \
    "${forced[@]}" "$scripts/wine-run" "$prefix" "$program_32"
if [ "$own" = "$program_64" ]; then
    expect "wine-run runs a 64-bit program, forced" 0 "" \
        "${forced[@]}" "$scripts/wine-run" "$prefix" "$own" --gtest_list_tests
    expect "wine-run runs a 64-bit program" 0 "" \
        "${unforced[@]}" "$scripts/wine-run" "$prefix" "$own" --gtest_list_tests
else
    expect "wine-run with a 32-bit program" "$machine_32_status" "" \
        "${unforced[@]}" "$scripts/wine-run" "$prefix" "$own" --gtest_list_tests
fi

[ $failures -eq 0 ] || exit 1
echo "all passed"
