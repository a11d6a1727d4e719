# Settings of the Windows build (MinGW-w64 from Linux, or natively with MSYS2/MinGW).
# Windows 7 is the oldest Windows the Win32 calls here are written for; file names and texts
# cross the Windows API as UTF-16 (the W functions), UTF-8 inside the programs.
enable_language(RC)
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)

# Tests run under Wine, in a prefix of the build's own that the runner makes on first use.
if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(OSTREL_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine/prefix CACHE PATH "Wine prefix the Windows tests run in")
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/wine-run ${OSTREL_WINE_PREFIX})
endif()

# ostrel_add_version_resource(TARGET DESCRIPTION): the program's VERSIONINFO resource (the project
# version, read back by GetFileVersion) and its manifest.
function(ostrel_add_version_resource target description)
  set(OSTREL_RC_DESCRIPTION ${description})
  set(OSTREL_RC_FILE_NAME $<TARGET_FILE_NAME:${target}>)
  set(OSTREL_RC_INTERNAL_NAME ${target})
  configure_file(${PROJECT_SOURCE_DIR}/cmake/VersionInfo.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc.in @ONLY)
  file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc INPUT ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc.in)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
endfunction()

# The Linux simulator that the end-to-end tests under Wine talk to (scripts/test passes the one of
# the Linux build); without it those tests are left out.
set(OSTREL_HOST_SIM_PATH "" CACHE FILEPATH "The Linux ostrel-sim for the end-to-end tests under Wine")
