# The Linux package: `scripts/package` builds the programs in a release build with debug
# information and runs `cpack -G DEB` there. What is installed where is packaging/CMakeLists.txt;
# this file only describes the package. dpkg-shlibdeps computes the dependencies from the programs.

# The version every program prints and the captions show (fields 1, 2 and 4 of the project
# version); the package and the man pages carry it too.
set(OSTREL_SHORT_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_TWEAK}")

if(UNIX AND NOT APPLE AND NOT WIN32)
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME ostrel)
  set(CPACK_PACKAGE_VERSION ${OSTREL_SHORT_VERSION})
  set(CPACK_PACKAGE_VENDOR "Ostrel")
  set(CPACK_PACKAGE_CONTACT "Ostrel service tools <service-tools@ostrel.ru>")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "service tools for the Ostrel GSM alarm button")
  # The first line of the Debian description is the summary; this is the rest.
  set(CPACK_PACKAGE_DESCRIPTION "The Ostrel is a battery-powered GSM alarm button that a technician
plugs into a PC by USB. This package holds its configurator window
(kelmet), its firmware updater window (drosvel), the command-line tool
ostrel that does both jobs from scripts, and ostrel-sim, a simulated
button on a pseudo-terminal.")
  set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # Stripped programs in the package, their debug information in ostrel-dbgsym (a .ddeb): the
  # debug-information step strips them itself and needs them unstripped (no CPACK_STRIP_FILES).
  set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
  set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
  # The same permissions whatever the packager's umask.
  set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
      OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  include(CPack)
endif()
