# A header-only package as an INTERFACE target of the build:
#   ostrel_header_only_package(TARGET PACKAGE <cmake package> [VERSION <v>] IMPORTED <its target>
#                              HEADER <a header, relative> FOLDER <its top folder> DEBIAN <package>)
# Natively the package's own CMake files are used. A cross build searches only its own system's
# tree, and the build machine's /usr/include must not reach the cross compiler; the headers are the
# same for every system, so their folder alone is put on the include path, through a link in the
# build tree.
function(ostrel_header_only_package target)
  cmake_parse_arguments(ARG "" "PACKAGE;VERSION;IMPORTED;HEADER;FOLDER;DEBIAN" "" ${ARGN})
  add_library(${target} INTERFACE)
  if(CMAKE_CROSSCOMPILING)
    string(TOUPPER "${target}_INCLUDE_DIR" include_dir_variable)
    find_path(${include_dir_variable} ${ARG_HEADER} PATHS /usr/include /usr/local/include
              NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    if(NOT ${include_dir_variable})
      message(FATAL_ERROR "${ARG_PACKAGE} is missing: install ${ARG_DEBIAN} (scripts/setup does)")
    endif()
    set(link_dir ${CMAKE_BINARY_DIR}/${target}/include)
    file(MAKE_DIRECTORY ${link_dir})
    file(CREATE_LINK ${${include_dir_variable}}/${ARG_FOLDER} ${link_dir}/${ARG_FOLDER} SYMBOLIC)
    target_include_directories(${target} SYSTEM INTERFACE ${link_dir})
  else()
    find_package(${ARG_PACKAGE} ${ARG_VERSION} CONFIG REQUIRED)
    target_link_libraries(${target} INTERFACE ${ARG_IMPORTED})
  endif()
endfunction()
