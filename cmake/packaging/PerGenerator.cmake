# Read by cpack once per generator (CPACK_PROJECT_CONFIG_FILE).

if(CPACK_GENERATOR STREQUAL "DEB")
  # The package's own layout, not the relocatable tree of the .tar.gz.
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_QUORVANE_DEB_PROJECT}")
endif()

if(CPACK_GENERATOR MATCHES "^(DEB|NSIS)$")
  # Installers carry no debugging data (lintian counts it an error in a
  # package); the archives keep it, as they always have.
  set(CPACK_STRIP_FILES ON)
endif()

if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-setup")
endif()
