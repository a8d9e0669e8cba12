# `cmake --install` gives a runnable tree; CPack makes a .tar.gz on Linux and
# a .zip for Windows. The program writes its skin engine next to itself at
# first run, so the tree must stay writable for the player.
include(GNUInstallDirs)

if(WIN32)
  install(TARGETS quorvane-desktop RUNTIME DESTINATION .)
  set(CPACK_GENERATOR ZIP)
else()
  install(TARGETS quorvane-desktop RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  install(FILES resources/desktop/quorvane-desktop.desktop
          DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
  install(FILES resources/desktop/quorvane-desktop.svg
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
  set(CPACK_GENERATOR TGZ)
endif()

set(CPACK_PACKAGE_NAME quorvane-desktop)
set(CPACK_PACKAGE_VENDOR "Tobrin")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Quorvane II Stelmire as a desktop application")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_SYSTEM_NAME "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}")
include(CPack)
