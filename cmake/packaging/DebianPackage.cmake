# The Debian package's own layout, installed as component `deb` and only for
# it (PerGenerator.cmake): the program, its skin engine and the Ruffle files
# together in /usr/lib/quorvane-desktop, reached through /usr/bin. The engine
# is the very file the program embeds, so a player who cannot write /usr/lib
# still gets every skin: the program uses an existing engine file as it is.
set(deb_private_dir "lib/quorvane-desktop")
set(deb_staging_dir "${PROJECT_BINARY_DIR}/packaging/deb")
set(deb_doc_dir "${CMAKE_INSTALL_DATADIR}/doc/quorvane-desktop")

install(TARGETS quorvane-desktop RUNTIME DESTINATION "${deb_private_dir}"
        COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES "$<TARGET_FILE:SkinH_EL>" DESTINATION "${deb_private_dir}"
        COMPONENT deb EXCLUDE_FROM_ALL)
if(RUFFLE_RUNTIME_FILES)
  install(FILES ${RUFFLE_RUNTIME_FILES} DESTINATION "${deb_private_dir}/ruffle"
          COMPONENT deb EXCLUDE_FROM_ALL)
  install(FILES "${RUFFLE_PACKAGE_DIR}/LICENSE_MIT" "${RUFFLE_PACKAGE_DIR}/LICENSE_APACHE"
          DESTINATION "${deb_doc_dir}/ruffle" COMPONENT deb EXCLUDE_FROM_ALL)
endif()

# Relative, as Debian wants links within /usr; /proc/self/exe names the
# program's real path, so it finds its folder through the link.
file(MAKE_DIRECTORY "${deb_staging_dir}")
file(CREATE_LINK "../${deb_private_dir}/quorvane-desktop" "${deb_staging_dir}/quorvane-desktop"
     SYMBOLIC)
install(FILES "${deb_staging_dir}/quorvane-desktop" DESTINATION "${CMAKE_INSTALL_BINDIR}"
        COMPONENT deb EXCLUDE_FROM_ALL)

install(FILES resources/desktop/quorvane-desktop.desktop
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications" COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES resources/desktop/quorvane-desktop.svg
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
        COMPONENT deb EXCLUDE_FROM_ALL)

# Every Debian package carries its copyright and a compressed changelog.
string(TIMESTAMP DEB_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(DEB_MAINTAINER "Tobrin <${AUTHOR_QQ}@qq.com>")
configure_file("${CMAKE_CURRENT_LIST_DIR}/changelog.in" "${deb_staging_dir}/changelog" @ONLY)
find_program(GZIP_PROGRAM gzip REQUIRED)
execute_process(COMMAND "${GZIP_PROGRAM}" -9nc "${deb_staging_dir}/changelog"
                OUTPUT_FILE "${deb_staging_dir}/changelog.gz" COMMAND_ERROR_IS_FATAL ANY)
install(FILES "${CMAKE_CURRENT_LIST_DIR}/copyright" "${deb_staging_dir}/changelog.gz"
        DESTINATION "${deb_doc_dir}" COMPONENT deb EXCLUDE_FROM_ALL)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${DEB_MAINTAINER}")
# Not `games`: Debian keeps those in /usr/games, and this one is reached from
# /usr/bin like any desktop program.
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Plays the web-hosted Flash game Quorvane II Stelmire in a window of its own,\n"
    "dressed in one of 33 skins. Flash content plays in Ruffle, which comes with\n"
    "the package.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: the web view, and
# GStreamer's plugins for the game's sound.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libwebkit2gtk-4.1-0, gstreamer1.0-plugins-good")
# The program's texts are Chinese.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-wqy-microhei)
set(CPACK_QUORVANE_DEB_PROJECT "${PROJECT_BINARY_DIR};${PROJECT_NAME};deb;/")
