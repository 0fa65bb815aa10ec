# GoogleTest built from its sources with the project's own compiler, for builds that cannot use
# the build machine's GoogleTest libraries (a cross build). Gives the same targets as
# find_package(GTest): GTest::gtest and GTest::gtest_main.
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
# Windows builds use the system's own threads; gtest's pthread path is for POSIX systems.
set(gtest_disable_pthreads ${WIN32} CACHE BOOL "" FORCE)
# With MSVC, GoogleTest uses the same (DLL) C run-time library as the project.
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(${VORTALON_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL
                 SYSTEM)
# GoogleTest 1.11 and later name their targets so themselves.
if(NOT TARGET GTest::gtest)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
endif()
