# What the two mingw-w64 toolchain files share: Debian's mingw-w64 for the target that
# `mingw_triplet` names (the POSIX-threads flavour of GCC, which the C++ standard library's
# threads and std::mutex need). Included by mingw-w64-x86_64.cmake and mingw-w64-i686.cmake.
#
# The programs link the C and C++ run-time libraries and winpthread statically, so that nothing
# but system DLLs (and the Firebird client, loaded at run time) has to stand beside them.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triplet}-windres)

# Libraries, headers and packages come from the target's tree only, never from the build
# machine's /usr; programs that run during the build come from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

#
# Linked without a time stamp in the PE header, so that one commit gives the same files, byte for
# byte, on every build.
set(mingw_link_flags "-static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp")
set(CMAKE_EXE_LINKER_FLAGS_INIT ${mingw_link_flags})
set(CMAKE_SHARED_LINKER_FLAGS_INIT ${mingw_link_flags})
set(CMAKE_MODULE_LINKER_FLAGS_INIT ${mingw_link_flags})
