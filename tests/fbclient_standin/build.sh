#!/usr/bin/env bash
# Builds, without CMake, the test-only stand-in fbclient.dll and the Windows check program into
# OUT_DIR:
#   OUT_DIR/fbclient.dll                  the stand-in (an ELF winelib library, loaded by Wine)
#   OUT_DIR/fbclient_standin_check.exe    the Windows console program that drives it
# Tools: HOST_CC (gcc), WINEGCC (winegcc), MINGW_CXX (x86_64-w64-mingw32-g++-posix).
#
#   tests/fbclient_standin/build.sh build/standin
#   tests/fbclient_standin/run_check.sh embedded build/standin/fbclient_standin_check.exe \
#       build/standin/fbclient.dll build/standin/wineprefix
set -euo pipefail

if [ $# -ne 1 ]; then
    echo "usage: $0 OUT_DIR" >&2
    exit 2
fi
mkdir -p "$1"
out=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
host_cc=${HOST_CC:-gcc}
winegcc=${WINEGCC:-winegcc}
mingw_cxx=${MINGW_CXX:-x86_64-w64-mingw32-g++-posix}

# The forwarders see ibase.h as Linux declares it, so they are compiled by the host's compiler.
"$host_cc" -std=c11 -O2 -fPIC -Wall -Wextra -Werror -c "$here/forward.c" -o "$out/forward.o"
"$winegcc" -O2 -Wall -Wextra -Werror -c "$here/unix_name.c" -o "$out/unix_name.o"
"$winegcc" -shared -o "$out/fbclient.dll.so" "$here/fbclient.spec" \
    "$out/forward.o" "$out/unix_name.o" -lfbclient
# Wine loads an ELF library by the name the program asks for, so it is kept as fbclient.dll.
mv -f "$out/fbclient.dll.so" "$out/fbclient.dll"

# The Windows program takes ibase.h from a folder that holds nothing else of the host's.
mkdir -p "$out/firebird_include"
cp /usr/include/ibase.h "$out/firebird_include/"
"$mingw_cxx" -std=c++20 -O1 -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion \
    -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual -Wformat=2 -Werror \
    -isystem "$out/firebird_include" "$here/standin_check.cpp" -static \
    -o "$out/fbclient_standin_check.exe"
