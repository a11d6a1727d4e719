# CLI11, the programs' argument parser (header-only; Debian's libcli11-dev), as the target
# ostrel_cli11.
add_library(ostrel_cli11 INTERFACE)
if(CMAKE_CROSSCOMPILING)
  # A cross build searches only its own system's tree, and the build machine's /usr/include must not
  # reach the cross compiler. The headers are the same for every system, so their folder alone is
  # put on the include path, through a link in the build tree.
  find_path(OSTREL_CLI11_INCLUDE_DIR CLI/CLI.hpp PATHS /usr/include /usr/local/include
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT OSTREL_CLI11_INCLUDE_DIR)
    message(FATAL_ERROR "CLI11 is missing: install libcli11-dev (scripts/setup does)")
  endif()
  set(OSTREL_CLI11_LINK_DIR ${CMAKE_BINARY_DIR}/cli11/include)
  file(MAKE_DIRECTORY ${OSTREL_CLI11_LINK_DIR})
  file(CREATE_LINK ${OSTREL_CLI11_INCLUDE_DIR}/CLI ${OSTREL_CLI11_LINK_DIR}/CLI SYMBOLIC)
  target_include_directories(ostrel_cli11 SYSTEM INTERFACE ${OSTREL_CLI11_LINK_DIR})
else()
  find_package(CLI11 CONFIG REQUIRED)
  target_link_libraries(ostrel_cli11 INTERFACE CLI11::CLI11)
endif()
