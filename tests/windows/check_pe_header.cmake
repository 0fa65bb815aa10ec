# Fails when a Windows program's PE header declares another lowest Windows than VERSION (major.minor)
# as its operating system and subsystem version, or when its resources hold a manifest. The
# loader of an older Windows then refuses the program plainly, where it would otherwise start it
# and stop at the first function that system lacks. Without a manifest, Windows treats the
# program as one written before its user account control (the 32-bit program's writes under a
# protected folder go to the user's VirtualStore), as it treats the programs it replaces.
#
#   cmake -DOBJDUMP=<objdump> -DFILE=<program.exe> -DVERSION=6.0 -P check_pe_header.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${OBJDUMP} -p ${FILE} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} cannot read ${FILE}")
endif()
string(REPLACE "." ";" expected "${VERSION}")
list(GET expected 0 expected_major)
list(GET expected 1 expected_minor)
set(failures)
foreach(field OSystem Subsystem)
    string(REGEX MATCH "Major${field}Version[ \t]+([0-9]+)" _ "${dump}")
    set(major "${CMAKE_MATCH_1}")
    string(REGEX MATCH "Minor${field}Version[ \t]+([0-9]+)" _ "${dump}")
    set(minor "${CMAKE_MATCH_1}")
    if(NOT "${major}.${minor}" STREQUAL "${expected_major}.${expected_minor}")
        list(APPEND failures "${FILE}: ${field} version ${major}.${minor}, not ${VERSION}")
    endif()
endforeach()
# A manifest is a resource of type 24 (RT_MANIFEST), an entry of the top-level type table.
if(dump MATCHES "\n[0-9a-f]+   Entry: ID: 0x0*18,")
    list(APPEND failures "${FILE} holds a manifest")
endif()
if(failures)
    list(JOIN failures "\n" text)
    message(FATAL_ERROR "${text}")
endif()
message(STATUS "${FILE} declares Windows ${VERSION} and holds no manifest")
