# nlohmann/json, the JSON reader and writer (header-only; Debian's nlohmann-json3-dev), as the target
# ostrel_json.
add_library(ostrel_json INTERFACE)
if(CMAKE_CROSSCOMPILING)
  # As for CLI11: the build machine's /usr/include must not reach the cross compiler, so the
  # headers' own folder is put on the include path through a link in the build tree.
  find_path(OSTREL_JSON_INCLUDE_DIR nlohmann/json.hpp PATHS /usr/include /usr/local/include
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT OSTREL_JSON_INCLUDE_DIR)
    message(FATAL_ERROR "nlohmann/json is missing: install nlohmann-json3-dev (scripts/setup does)")
  endif()
  set(OSTREL_JSON_LINK_DIR ${CMAKE_BINARY_DIR}/nlohmann-json/include)
  file(MAKE_DIRECTORY ${OSTREL_JSON_LINK_DIR})
  file(CREATE_LINK ${OSTREL_JSON_INCLUDE_DIR}/nlohmann ${OSTREL_JSON_LINK_DIR}/nlohmann SYMBOLIC)
  target_include_directories(ostrel_json SYSTEM INTERFACE ${OSTREL_JSON_LINK_DIR})
else()
  find_package(nlohmann_json 3 CONFIG REQUIRED)
  target_link_libraries(ostrel_json INTERFACE nlohmann_json::nlohmann_json)
endif()
