# A release archive as an operator receives it: listed with its digest in the SHA256SUMS beside
# it, unpacked into an empty folder, and then holding exactly the files expected, no more and no
# fewer (nothing of the build, no test stand-in).
#
#   cmake -DARCHIVE=<archive> -DFOLDER=<folder> -DEXPECTED=<path;path...> -P unpack.cmake
#
# The folder is emptied first; the paths expected are relative to it.
cmake_minimum_required(VERSION 3.25)

if(NOT EXISTS ${ARCHIVE})
    message(FATAL_ERROR "There is no ${ARCHIVE}: the packages are made first (cpack, the "
                        "package step of the package workflow presets)")
endif()
get_filename_component(archive_folder ${ARCHIVE} DIRECTORY)
get_filename_component(archive_name ${ARCHIVE} NAME)
if(NOT EXISTS ${archive_folder}/SHA256SUMS)
    message(FATAL_ERROR "There is no SHA256SUMS beside ${ARCHIVE}")
endif()
file(SHA256 ${ARCHIVE} digest)
file(STRINGS ${archive_folder}/SHA256SUMS sums)
if(NOT "${digest}  ${archive_name}" IN_LIST sums)
    message(FATAL_ERROR "SHA256SUMS does not list ${archive_name} with its digest ${digest}")
endif()

file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${ARCHIVE} WORKING_DIRECTORY ${FOLDER}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARCHIVE} does not unpack: ${status}")
endif()

file(GLOB_RECURSE found RELATIVE ${FOLDER} ${FOLDER}/*)
list(SORT found)
set(expected ${EXPECTED})
list(SORT expected)
if(NOT found STREQUAL expected)
    list(JOIN found "\n  " found_text)
    list(JOIN expected "\n  " expected_text)
    message(FATAL_ERROR "${archive_name} holds\n  ${found_text}\nand not\n  ${expected_text}")
endif()
message(STATUS "${archive_name}: listed in SHA256SUMS, unpacked into ${FOLDER}:\n  ${found}")
