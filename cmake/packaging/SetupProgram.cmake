# The Windows setup program: per user and without administrator rights, into
# %LOCALAPPDATA%\Programs\quorvane-desktop, which the player can write, so the
# program writes its skin engine beside itself there as it does anywhere.
# CPack's own NSIS script installs for all users, so this folder holds ours.
set(CPACK_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}")
set(CPACK_NSIS_INSTALL_ROOT "$LOCALAPPDATA\\\\Programs")
set(CPACK_PACKAGE_INSTALL_DIRECTORY quorvane-desktop)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY quorvane-desktop)
# The name on the Start menu and in the list of installed programs.
set(CPACK_NSIS_DISPLAY_NAME "QuorvaneII桌面版")
set(CPACK_NSIS_INSTALLED_ICON_NAME "quorvane-desktop${CMAKE_EXECUTABLE_SUFFIX}")
set(CPACK_NSIS_MUI_ICON "${PROJECT_SOURCE_DIR}/platform/win32/resources/quorvane.ico")
set(CPACK_NSIS_MUI_UNIICON "${CPACK_NSIS_MUI_ICON}")
# The file the program writes beside itself (kEngineFileName), for the
# uninstaller to remove.
get_target_property(engine_name SkinH_EL OUTPUT_NAME)
get_target_property(engine_suffix SkinH_EL SUFFIX)
set(CPACK_QUORVANE_ENGINE_FILE_NAME "${engine_name}${engine_suffix}")
