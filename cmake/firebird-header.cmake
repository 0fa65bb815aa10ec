# Firebird's public C header for a cross build. The header is the same for every target (its
# types follow the target's data model), so the build machine's copy from firebird-dev serves.
# It is copied into a folder of the build that holds nothing else: adding the build machine's
# /usr/include to a cross compiler would mix in host headers.
find_file(VORTALON_HOST_IBASE_HEADER ibase.h
          PATHS /usr/include /usr/include/firebird /usr/local/include
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(ibase_copy_dir ${CMAKE_BINARY_DIR}/firebird-include)
configure_file(${VORTALON_HOST_IBASE_HEADER} ${ibase_copy_dir}/ibase.h COPYONLY)

# The header may bring in others of its own; only the C library's are expected.
file(STRINGS ${VORTALON_HOST_IBASE_HEADER} ibase_includes REGEX "^[ \t]*#[ \t]*include")
foreach(line IN LISTS ibase_includes)
    if(NOT line MATCHES "<(stddef|inttypes)\\.h>")
        message(FATAL_ERROR "ibase.h includes more than the C library: ${line}")
    endif()
endforeach()

set(VORTALON_IBASE_INCLUDE_DIR ${ibase_copy_dir} CACHE PATH
    "Folder with Firebird's ibase.h for the database layer" FORCE)
