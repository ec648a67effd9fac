include(GNUInstallDirs)

install(TARGETS ondrel-app ondrel)

set(icon_theme "${CMAKE_INSTALL_DATADIR}/icons/hicolor")
install(FILES config/icons/icon.svg
  DESTINATION "${icon_theme}/scalable/apps" RENAME "${ONDREL_IDENTIFIER}.svg")
foreach(size 16 24 32 48 64 256)
  install(FILES "config/icons/icon-${size}.png"
    DESTINATION "${icon_theme}/${size}x${size}/apps" RENAME "${ONDREL_IDENTIFIER}.png")
endforeach()

# The desktop entry names the viewer by its full path, and the prefix is only known when installing.
set(desktop_entry "${CMAKE_BINARY_DIR}/${ONDREL_IDENTIFIER}.desktop")
install(CODE "
  set(ONDREL_IDENTIFIER \"${ONDREL_IDENTIFIER}\")
  file(REAL_PATH \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/ondrel-app\" viewer)
  configure_file(\"${PROJECT_SOURCE_DIR}/config/ondrel.desktop.in\" \"${desktop_entry}\" @ONLY)
")
install(FILES "${desktop_entry}" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
