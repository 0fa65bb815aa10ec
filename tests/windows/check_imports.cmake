# Fails when one of FILES imports a DLL that a bare Windows installation lacks: the programs link
# their run-time libraries statically and load the Firebird client at run time, so nothing but
# system DLLs may stand in their import tables.
#
#   cmake -DOBJDUMP=<objdump> -DFILES=<a.exe;b.dll> -P check_imports.cmake
cmake_minimum_required(VERSION 3.25)
set(system_dlls advapi32 kernel32 msvcrt user32 gdi32 shell32 comctl32 comdlg32 ole32 oleaut32
    ws2_32 version)
set(failures)
foreach(file IN LISTS FILES)
    execute_process(COMMAND ${OBJDUMP} -p ${file} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${OBJDUMP} cannot read ${file}")
    endif()
    string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${dump}")
    foreach(import IN LISTS imports)
        string(REGEX REPLACE "^DLL Name: (.+)\\.[dD][lL][lL]$" "\\1" name "${import}")
        string(TOLOWER "${name}" name)
        if(NOT name IN_LIST system_dlls AND NOT name MATCHES "^api-ms-win-")
            list(APPEND failures "${file} imports ${name}.dll")
        endif()
    endforeach()
endforeach()
if(failures)
    list(JOIN failures "\n" text)
    message(FATAL_ERROR "${text}")
endif()
list(LENGTH FILES count)
message(STATUS "${count} files import system DLLs only")
