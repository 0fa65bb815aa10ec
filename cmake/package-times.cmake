# Read by cpack before it installs the files to package (CPACK_PROJECT_CONFIG_FILE), and run again
# once they are installed, before it makes the archives (CPACK_PRE_BUILD_SCRIPTS), so that one
# commit gives the same archives, byte for byte, on every run. cpack and binutils' strip both
# take SOURCE_DATE_EPOCH as the time to write:
#   - while the files are installed, 0: strip writes no time into a Windows program's header,
#     which the link left without one;
#   - for the archives, the last commit's time: every file and the gzip header are stamped with it.
# A SOURCE_DATE_EPOCH that the packager sets is the archives' time. Without one and without git
# (a source tree unpacked from an archive) the archives take their files' own times.
if(DEFINED VORTALON_ARCHIVE_TIME)
    # Installed: the archives' time.
    if(VORTALON_ARCHIVE_TIME STREQUAL "")
        unset(ENV{SOURCE_DATE_EPOCH})
    else()
        set(ENV{SOURCE_DATE_EPOCH} ${VORTALON_ARCHIVE_TIME})
    endif()
    return()
endif()

set(VORTALON_ARCHIVE_TIME "$ENV{SOURCE_DATE_EPOCH}")
find_program(git_program git)
if(VORTALON_ARCHIVE_TIME STREQUAL "" AND git_program)
    execute_process(COMMAND ${git_program} log -1 --format=%ct
                    WORKING_DIRECTORY ${CPACK_VORTALON_SOURCE_DIR}
                    OUTPUT_VARIABLE last_commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE status ERROR_QUIET)
    if(status EQUAL 0 AND last_commit_time MATCHES "^[0-9]+$")
        set(VORTALON_ARCHIVE_TIME ${last_commit_time})
    endif()
endif()
if(VORTALON_ARCHIVE_TIME STREQUAL "")
    message(WARNING "No git history in ${CPACK_VORTALON_SOURCE_DIR} and no SOURCE_DATE_EPOCH: "
                    "the archives take their files' own times")
endif()
set(ENV{SOURCE_DATE_EPOCH} 0)
