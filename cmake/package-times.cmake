# Read by cpack before it makes the archives (CPACK_PROJECT_CONFIG_FILE): the archives' file times
# are those of the last commit, so that one commit gives the same archives, byte for byte, on
# every run (cpack stamps every file, and the gzip header, with SOURCE_DATE_EPOCH when it is set).
# A SOURCE_DATE_EPOCH that the packager sets is kept; without one and without git (a source tree
# unpacked from an archive) the files keep their own times.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    return()
endif()
find_program(git_program git)
if(git_program)
    execute_process(COMMAND ${git_program} log -1 --format=%ct
                    WORKING_DIRECTORY ${CPACK_VORTALON_SOURCE_DIR}
                    OUTPUT_VARIABLE last_commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE status ERROR_QUIET)
endif()
if(git_program AND status EQUAL 0 AND last_commit_time MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} ${last_commit_time})
else()
    message(WARNING "No git history in ${CPACK_VORTALON_SOURCE_DIR} and no SOURCE_DATE_EPOCH: "
                    "the archives take their files' own times")
endif()
