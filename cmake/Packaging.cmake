# `cmake --install` gives a runnable tree. CPack makes, on Linux, a .tar.gz of
# that tree and a Debian package; for Windows, a .zip and a per-user setup
# program. The program writes its skin engine next to itself at first run, so
# the tree and the Windows install folder stay writable for the player; the
# Debian package ships the engine instead.
include(GNUInstallDirs)

set(CPACK_PACKAGE_NAME quorvane-desktop)
set(CPACK_PACKAGE_VENDOR "Tobrin")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Quorvane II Stelmire as a desktop application")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_SYSTEM_NAME "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}")
set(packaging_dir "${PROJECT_SOURCE_DIR}/cmake/packaging")
# What differs between one generator and another is settled at cpack time.
set(CPACK_PROJECT_CONFIG_FILE "${packaging_dir}/PerGenerator.cmake")

if(WIN32)
  install(TARGETS quorvane-desktop RUNTIME DESTINATION .)
  set(CPACK_GENERATOR ZIP NSIS)
  include("${packaging_dir}/SetupProgram.cmake")
else()
  install(TARGETS quorvane-desktop RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  install(FILES resources/desktop/quorvane-desktop.desktop
          DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
  install(FILES resources/desktop/quorvane-desktop.svg
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
  set(CPACK_GENERATOR TGZ DEB)
  include("${packaging_dir}/DebianPackage.cmake")
endif()

include(CPack)
