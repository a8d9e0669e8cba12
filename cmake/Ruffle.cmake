# Ruffle, the Flash Player emulator the game's page plays in. npm installs it
# (package.json pins the version); its scripts and WebAssembly go beside the
# program, in the build tree and when installed, where the program looks for
# them: <program dir>/../share/quorvane-desktop/ruffle. Source maps stay out.
# Without the package the program still builds and shows pages as before.
# The Windows program's browser is the system's own; it does not use them.
if(WIN32)
  return()
endif()

set(RUFFLE_PACKAGE_DIR "${PROJECT_SOURCE_DIR}/node_modules/@ruffle-rs/ruffle")
set(RUFFLE_INSTALL_DIR "share/quorvane-desktop/ruffle")

file(GLOB RUFFLE_RUNTIME_FILES "${RUFFLE_PACKAGE_DIR}/*.js" "${RUFFLE_PACKAGE_DIR}/*.wasm")
# A fresh `npm ci` rewrites this file, so the next build picks the package up.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${PROJECT_SOURCE_DIR}/package-lock.json")
if(EXISTS "${PROJECT_SOURCE_DIR}/node_modules/.package-lock.json")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               "${PROJECT_SOURCE_DIR}/node_modules/.package-lock.json")
endif()

if(NOT RUFFLE_RUNTIME_FILES)
  message(WARNING "Ruffle is not installed (run `npm ci` in ${PROJECT_SOURCE_DIR}, then configure "
                  "again): Flash content will not play.")
  return()
endif()

set(ruffle_build_dir "${PROJECT_BINARY_DIR}/${RUFFLE_INSTALL_DIR}")
set(ruffle_build_files)
foreach(source IN LISTS RUFFLE_RUNTIME_FILES)
  get_filename_component(name "${source}" NAME)
  set(target "${ruffle_build_dir}/${name}")
  add_custom_command(OUTPUT "${target}"
                     COMMAND "${CMAKE_COMMAND}" -E copy "${source}" "${target}"
                     DEPENDS "${source}"
                     COMMENT "Copying Ruffle's ${name}")
  list(APPEND ruffle_build_files "${target}")
endforeach()
add_custom_target(quorvane_ruffle ALL DEPENDS ${ruffle_build_files})

# The program serves every script in the directory: drop those of an earlier
# Ruffle version.
file(GLOB ruffle_copied "${ruffle_build_dir}/*")
list(REMOVE_ITEM ruffle_copied ${ruffle_build_files})
if(ruffle_copied)
  file(REMOVE ${ruffle_copied})
endif()

install(FILES ${RUFFLE_RUNTIME_FILES} DESTINATION "${RUFFLE_INSTALL_DIR}")
install(FILES "${RUFFLE_PACKAGE_DIR}/LICENSE_MIT" "${RUFFLE_PACKAGE_DIR}/LICENSE_APACHE"
        DESTINATION "share/doc/quorvane-desktop/ruffle")
