# A release archive made again from the same build is the same, byte for byte: cpack makes it
# once more into an empty folder of its own, and its SHA256 must be the one that SHA256SUMS
# beside the first archive lists. The files are installed and stripped anew, so their own times
# differ; only the archive times taken from the last commit make the two agree.
#
#   cmake -DCPACK=<cpack> -DCONFIG=<CPackConfig.cmake> -DARCHIVE=<archive> -DFOLDER=<folder>
#         -P pack_again.cmake
cmake_minimum_required(VERSION 3.25)

get_filename_component(archive_folder ${ARCHIVE} DIRECTORY)
get_filename_component(archive_name ${ARCHIVE} NAME)
file(STRINGS ${archive_folder}/SHA256SUMS listed REGEX "  ${archive_name}$")
if(NOT listed)
    message(FATAL_ERROR "${archive_folder}/SHA256SUMS does not list ${archive_name}: the "
                        "packages are made first (cpack, the package step of the package "
                        "workflow presets)")
endif()

file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER})
execute_process(COMMAND ${CPACK} --config ${CONFIG} -B ${FOLDER}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cpack failed (${status}):\n${output}")
endif()
file(STRINGS ${FOLDER}/SHA256SUMS again REGEX "  ${archive_name}$")
if(NOT again STREQUAL listed)
    message(FATAL_ERROR "${archive_name} made again differs:\n  first:  ${listed}\n"
                        "  again:  ${again}")
endif()
message(STATUS "${archive_name} made again: ${again}")
file(REMOVE_RECURSE ${FOLDER})
