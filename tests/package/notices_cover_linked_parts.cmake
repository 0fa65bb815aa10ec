# Every part that the linker put into a Windows program, as its link map lists it, has its
# notice in the package's THIRD-PARTY-NOTICES.txt. Each part outside this project's own build must
# be known below, with the text its notice carries: a part that the toolchain starts to link
# (another member of its libraries, another library) fails here until its licence has been read
# and its notice added.
#
#   cmake -DMAPS=<map>;<map> -DNOTICES=<file> -P notices_cover_linked_parts.cmake
#
# A map names a linked part as "<archive>(<member>)" in the list of the archive members it took,
# and as "LOAD <object>" for an object file it was given; this project's own files are named by
# paths relative to its build folder.

# The known parts: a regular expression over "<archive file name>(<member>)" or "<object file
# name>", and the text of the part's notice; "-" for none. The first that matches counts.
set(rules
    # gdtoa (mingw-w64-crt/gdtoa): David M. Gay's own notice, else Lucent's.
    "^libmingwex\\.a\\(.*-(strtodnrp|qnan)\\.o\\)$"
    "Copyright (C) 2004, 2005 David M. Gay"
    "^libmingwex\\.a\\(.*-(arithchk|dmisc|dtoa|g__fmt|g_dfmt|g_ffmt|g_xfmt|gdtoa|gethex|gmisc|hd_init|hexnan|misc|smisc|strtodg|strtof|strtopx|sum|ulp|mingw_pformat)\\.o\\)$"
    "Copyright (C) 1997-2001 Lucent Technologies"
    # Keith Marshall's formatted output, free of copyright, named in the mingw-w64 part.
    "^libmingwex\\.a\\(.*-(mingw_vsnprintf|mingw_vsprintf)\\.o\\)$"
    "Keith Marshall"
    # The rest of the mingw-w64 run-time library that is linked: its own licence (ZPL 2.1), its
    # start-up code (crt) in the public domain.
    "^libmingwex\\.a\\(.*-(btowc|fopen64|fseeko64|ftello64|lseek64|mingw_matherr|strnlen|wcsnlen|wctob|wctype)\\.o\\)$"
    "Copyright (c) 2009-2016 the mingw-w64 project"
    "^libmingw32\\.a\\(lib(32|64)_libmingw32_a-.*\\.o\\)$|^crt2\\.o$"
    "Copyright (c) 2009-2016 the mingw-w64 project"
    "^lib(msvcrt|windowscodecs)\\.a\\(lib(32|64)_lib(msvcrt_common|msvcrt_extra|windowscodecs)_a-.*\\.o\\)$"
    "Copyright (c) 2009-2016 the mingw-w64 project"
    # winpthreads.
    "^libpthread\\.a\\(libwinpthread_la-.*\\.o\\)$"
    "Copyright (c) 2011-2016 mingw-w64 project"
    # The GCC run-time libraries.
    "^(libstdc\\+\\+\\.a|libgcc\\.a|libgcc_eh\\.a)\\(.*\\)$|^crt(begin|end)\\.o$"
    "GCC RUNTIME LIBRARY EXCEPTION"
    # The import stubs of Windows' own DLLs: no one else's code.
    "^lib([a-z0-9_]+)\\.a\\(lib[a-z0-9_]+(h|t|s[0-9]+)\\.o\\)$|^libmsvcrt\\.a\\(libmsvcrt_def(h|t|s[0-9]+)\\.o\\)$"
    "-")

if(NOT MAPS OR NOT NOTICES)
    message(FATAL_ERROR "MAPS and NOTICES name the link maps and the notices")
endif()
file(READ ${NOTICES} notices)

# The linked parts of one map, by the names the rules match, this project's own left out.
function(linked_parts map result)
    file(STRINGS ${map} lines)
    set(parts)
    set(in_members FALSE)
    foreach(line IN LISTS lines)
        if(line MATCHES "^Archive member included")
            set(in_members TRUE)
        elseif(line MATCHES "^(Discarded input sections|Allocating common symbols|Memory Configuration)")
            set(in_members FALSE)
        elseif(in_members AND line MATCHES "^(/[^ (]*/)?([^ /(]+\\.a)\\(([^)]+)\\)")
            if(CMAKE_MATCH_1)
                list(APPEND parts "${CMAKE_MATCH_2}(${CMAKE_MATCH_3})")
            endif()
        elseif(line MATCHES "^LOAD (/[^ ]*/)?([^ /]+\\.(o|obj))$")
            if(CMAKE_MATCH_1)
                list(APPEND parts "${CMAKE_MATCH_2}")
            endif()
        endif()
    endforeach()
    list(REMOVE_DUPLICATES parts)
    set(${result} ${parts} PARENT_SCOPE)
endfunction()

set(unknown)
set(without_notice)
set(counted 0)
foreach(map IN LISTS MAPS)
    if(NOT EXISTS ${map})
        message(FATAL_ERROR "No link map ${map}")
    endif()
    linked_parts(${map} parts)
    list(LENGTH parts linked)
    if(linked EQUAL 0)
        message(FATAL_ERROR "${map} names no linked part: not a link map")
    endif()
    foreach(part IN LISTS parts)
        set(notice "")
        set(rest ${rules})
        while(rest)
            list(POP_FRONT rest pattern text)
            if(part MATCHES "${pattern}")
                set(notice "${text}")
                break()
            endif()
        endwhile()
        if(notice STREQUAL "")
            list(APPEND unknown "${part}")
        elseif(NOT notice STREQUAL "-")
            string(FIND "${notices}" "${notice}" at)
            if(at EQUAL -1)
                list(APPEND without_notice "${part}: \"${notice}\"")
            endif()
        endif()
    endforeach()
    math(EXPR counted "${counted} + ${linked}")
endforeach()

list(REMOVE_DUPLICATES unknown)
list(REMOVE_DUPLICATES without_notice)
set(failures)
if(unknown)
    list(JOIN unknown "\n  " listed)
    string(APPEND failures "Linked parts of unknown licence (read it, add the notice and a rule):\n  ${listed}\n")
endif()
if(without_notice)
    list(JOIN without_notice "\n  " listed)
    string(APPEND failures "Linked parts whose notice ${NOTICES} lacks:\n  ${listed}\n")
endif()
if(failures)
    message(FATAL_ERROR "${failures}")
endif()
message(STATUS "${counted} linked parts in ${MAPS}: every one has its notice")
