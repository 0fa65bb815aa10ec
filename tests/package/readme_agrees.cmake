# The README states the version and the release archives' names as the build makes them: fails
# naming each text that the README does not hold. Runs of blanks and line ends count as one
# blank, so that a text may be wrapped across lines.
#
#   cmake -DREADME=<README.md> -DTEXTS=<text;text...> -P readme_agrees.cmake
cmake_minimum_required(VERSION 3.25)
file(READ ${README} readme)
string(REGEX REPLACE "[ \t\r\n]+" " " readme "${readme}")
set(missing)
foreach(text IN LISTS TEXTS)
    string(FIND "${readme}" "${text}" at)
    if(at EQUAL -1)
        list(APPEND missing "${text}")
    endif()
endforeach()
if(missing)
    list(JOIN missing "\n  " missing_text)
    message(FATAL_ERROR "${README} does not say\n  ${missing_text}")
endif()
list(JOIN TEXTS "\n  " texts_text)
message(STATUS "${README} says\n  ${texts_text}")
