# The release packages: what an operator unpacks beside an installation, made by CPack (the
# package workflow presets; the README's "Release packages" says what is in them).
#
#   Windows: a ZIP with the programs of both widths, each in a folder named for its width (a
#            64-bit build with VORTALON_PACKAGE_32_BIT_PROGRAM; any other: its own program);
#   Linux:   a .tar.gz with the program;
#   both:    the sample settings.ini, the operator's note README.txt and THIRD-PARTY-NOTICES.txt.
#
# The archives' names carry the version (the project version, that of the Windows version
# resource) and the widths of the programs inside. They are left in VORTALON_PACKAGE_DIRECTORY,
# where SHA256SUMS lists every release archive of the folder (cmake/sha256sums.cmake). The same
# commit gives the same archives, byte for byte: their files' times are the last commit's
# (cmake/package-times.cmake).
#
# `cmake --install` lays the program out as it runs: the program and its settings.ini at the top
# of the prefix, a folder of its own (e.g. --prefix /opt/vortalon-sql), and the note and the
# notices in the documentation folder (CMAKE_INSTALL_DOCDIR).
include(GNUInstallDirs)

option(VORTALON_PACKAGE_32_BIT_PROGRAM
       "A 64-bit Windows build also builds the 32-bit program, for the package with both" OFF)
set(VORTALON_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages CACHE PATH
    "Folder in which cpack leaves the release archives and their SHA256SUMS")

# The programs in the package, by their paths in it (app/CMakeLists.txt installs them there).
math(EXPR own_bits "${CMAKE_SIZEOF_VOID_P} * 8")
set(package_widths ${own_bits}-bit)
if(NOT WIN32)
    set(VORTALON_PACKAGE_PROGRAMS vortalon-sql)
elseif(own_bits EQUAL 64 AND VORTALON_PACKAGE_32_BIT_PROGRAM)
    include(${CMAKE_CURRENT_LIST_DIR}/program-32-bit.cmake)
    set(package_widths 32-and-64-bit)
    set(VORTALON_PACKAGE_PROGRAMS 32-bit/vortalon-sql.exe 64-bit/vortalon-sql.exe)
else()
    set(VORTALON_PACKAGE_PROGRAMS ${own_bits}-bit/vortalon-sql.exe)
endif()

# What differs between the systems: the archive, the client library's name, an example folder
# in the operator's files, and the note's text file conventions. The Windows note opens in any
# Notepad: CR LF line ends and a UTF-8 byte-order mark (without one, older Notepads read it in
# the machine's code page).
if(WIN32)
    set(package_system windows)
    set(CPACK_GENERATOR ZIP)
    set(package_extension zip)
    set(CLIENT_LIBRARY fbclient.dll)
    set(EXAMPLE_DATABASE_FOLDER "C:\\Vortalon\\DB")
    set(note_newlines CRLF)
    string(ASCII 239 187 191 note_start)
else()
    set(package_system linux)
    set(CPACK_GENERATOR TGZ)
    set(package_extension tar.gz)
    set(CLIENT_LIBRARY libfbclient.so.2)
    set(EXAMPLE_DATABASE_FOLDER /srv/vortalon/DB)
    set(note_newlines LF)
    set(note_start "")
endif()
set(VORTALON_PACKAGE_FILE_NAME
    vortalon-sql-${PROJECT_VERSION}-${package_system}-${package_widths})
set(VORTALON_PACKAGE
    ${VORTALON_PACKAGE_DIRECTORY}/${VORTALON_PACKAGE_FILE_NAME}.${package_extension})

# The operator's files, written for this system. The lines of the note and the notices marked
# "windows| " or "linux| " belong to that system only, and the marks go.
set(operator_files ${CMAKE_BINARY_DIR}/operator-files)
function(vortalon_operator_text template output)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${template})
    file(READ ${template} text)
    string(REGEX REPLACE "\n${package_system}\\| ?" "\n" text "${text}")
    string(REGEX REPLACE "\n(windows|linux)\\|[^\n]*" "" text "${text}")
    file(CONFIGURE OUTPUT ${output} CONTENT "${note_start}${text}" @ONLY
         NEWLINE_STYLE ${note_newlines})
endfunction()
set(documents ${operator_files}/README.txt ${operator_files}/THIRD-PARTY-NOTICES.txt)
vortalon_operator_text(${PROJECT_SOURCE_DIR}/packaging/README.txt.in ${operator_files}/README.txt)
vortalon_operator_text(${PROJECT_SOURCE_DIR}/packaging/THIRD-PARTY-NOTICES.txt.in
                       ${operator_files}/THIRD-PARTY-NOTICES.txt)
# The sample settings.ini: its keys in ASCII, its comments in Russian in the text of the system's
# programs: on Windows the ANSI code page of a Russian Windows, 1251, in which Notepad opens it
# and the program reads and writes it; elsewhere UTF-8. CR LF line ends on both systems, as
# installations keep the file.
set(settings_template ${PROJECT_SOURCE_DIR}/packaging/settings.ini.in)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${settings_template})
if(WIN32)
    set(FOLDER_SEPARATOR "\\")
    find_program(VORTALON_ICONV iconv REQUIRED)
    configure_file(${settings_template} ${operator_files}/settings.ini.utf-8 @ONLY
                   NEWLINE_STYLE CRLF)
    execute_process(COMMAND ${VORTALON_ICONV} -f UTF-8 -t CP1251
                            ${operator_files}/settings.ini.utf-8
                    OUTPUT_FILE ${operator_files}/settings.ini RESULT_VARIABLE converted)
    if(NOT converted EQUAL 0)
        message(FATAL_ERROR "iconv could not write the sample settings.ini in code page 1251")
    endif()
else()
    set(FOLDER_SEPARATOR "/")
    configure_file(${settings_template} ${operator_files}/settings.ini @ONLY NEWLINE_STYLE CRLF)
endif()

# The sample settings.ini goes beside the program, unless the folder has one already: that one is
# the installation's own, with its DB_path. The program keeps its settings beside itself and
# writes DB_path there, so it wants a folder of its own that its operator may write; a system
# prefix would put settings.ini into /usr itself (a warning, not a refusal: a staged install may
# be moved afterwards).
install(CODE "
    if(CMAKE_INSTALL_PREFIX MATCHES \"^/(usr/?|usr/local/?)?$\")
        message(WARNING \"vortalon-sql and its settings.ini belong in a folder of their own that \"
                        \"the operator who runs the program may write (e.g. --prefix \"
                        \"/opt/vortalon-sql), not in \${CMAKE_INSTALL_PREFIX}: see README.md\")
    endif()
    set(settings \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/settings.ini\")
    if(EXISTS \"\${settings}\")
        message(STATUS \"Kept: \${settings}\")
    else()
        file(INSTALL \"${operator_files}/settings.ini\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}\")
    endif()" COMPONENT settings)
# The note and the notices: in the documentation folder for `cmake --install`, at the top of the
# archives (a component that only the package names).
install(FILES ${documents} DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT documentation)
install(FILES ${documents} DESTINATION . COMPONENT package_documents EXCLUDE_FROM_ALL)

# Only the program and the operator's files go into the archives, whatever else the build
# installs.
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};program;/"
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};settings;/"
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};package_documents;/")
set(CPACK_PACKAGE_NAME vortalon-sql)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME ${VORTALON_PACKAGE_FILE_NAME})
set(CPACK_PACKAGE_DIRECTORY ${VORTALON_PACKAGE_DIRECTORY})
set(CPACK_STRIP_FILES ON)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/sha256sums.cmake)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/package-times.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package-times.cmake)
set(CPACK_VORTALON_SOURCE_DIR ${PROJECT_SOURCE_DIR})
include(CPack)
