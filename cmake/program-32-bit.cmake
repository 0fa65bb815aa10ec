# The 32-bit Windows program for the package of a 64-bit Windows build: the same sources built
# again with the i686 toolchain, as a nested build in <build>/program-32-bit (an ExternalProject),
# so that one configure, and so one workflow preset, makes the package with both programs. The
# nested build makes the program alone, with this build's settings that reach it, and installs
# it (the install component "program", into the folder 32-bit) into a folder of its own, which
# this build's install copies into the package.
#
# It starts after this build's own program (and the package tests' programs, tests/package), so
# that the two builds do not compete for the machine's cores.
include(ExternalProject)

set(nested ${CMAKE_BINARY_DIR}/program-32-bit)
ExternalProject_Add(program_32_bit
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    PREFIX ${nested}
    BINARY_DIR ${nested}/build
    INSTALL_DIR ${nested}/install
    CMAKE_ARGS
        -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64-i686.cmake
        -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
        -DVORTALON_WARNINGS_AS_ERRORS=${VORTALON_WARNINGS_AS_ERRORS}
        -DVORTALON_BUILD_TESTS=OFF
        -DVORTALON_BUILD_BENCH=OFF
    CMAKE_CACHE_ARGS
        -DVORTALON_DEFAULT_PASSWORD:STRING=${VORTALON_DEFAULT_PASSWORD}
        -DVORTALON_COMPANY_NAME:STRING=${VORTALON_COMPANY_NAME}
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target vortalon-sql
    # Stripped with SOURCE_DATE_EPOCH 0, so that strip writes no time into the program's
    # header (cmake/package-times.cmake does the same for this build's program).
    INSTALL_COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0
                    ${CMAKE_COMMAND} --install <BINARY_DIR> --component program --strip
                    --prefix <INSTALL_DIR>
    # Its own build tool decides what is out of date.
    BUILD_ALWAYS ON
    DEPENDS vortalon-sql)
install(DIRECTORY ${nested}/install/ DESTINATION . USE_SOURCE_PERMISSIONS COMPONENT program)
