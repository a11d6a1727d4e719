# GoogleTest for the Windows build: the Linux libraries cannot go into an .exe, so it is compiled
# from the sources that Debian's googletest package installs, with the same toolchain. The targets
# keep the names the tests link (GTest::gtest, GTest::gtest_main, GTest::gmock).
set(OSTREL_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's sources (Debian: googletest)")
if(NOT EXISTS ${OSTREL_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${OSTREL_GOOGLETEST_SOURCE_DIR}: install Debian's googletest "
                      "or set OSTREL_GOOGLETEST_SOURCE_DIR")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${OSTREL_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
