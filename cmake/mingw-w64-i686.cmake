# Cross build for 32-bit Windows with Debian's mingw-w64: the program that takes the place of the
# 32-bit utility, beside the 32-bit fbclient.dll that installations keep.
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake ...   (or: cmake --preset windows-i686)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(mingw_triplet i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
