include(GNUInstallDirs)

install(TARGETS ondrel-app ondrel)

set(icon_theme "${CMAKE_INSTALL_DATADIR}/icons/hicolor")
install(FILES config/icons/icon.svg
  DESTINATION "${icon_theme}/scalable/apps" RENAME "${ONDREL_IDENTIFIER}.svg")
foreach(size 16 24 32 48 64 256)
  install(FILES "config/icons/icon-${size}.png"
    DESTINATION "${icon_theme}/${size}x${size}/apps" RENAME "${ONDREL_IDENTIFIER}.png")
endforeach()

set(desktop_entry "${CMAKE_BINARY_DIR}/${ONDREL_IDENTIFIER}.desktop")
install(CODE "
  set(ONDREL_IDENTIFIER \"${ONDREL_IDENTIFIER}\")
  set(ondrel_bin_folder \"${CMAKE_INSTALL_BINDIR}\")
  set(ondrel_entry_template \"${PROJECT_SOURCE_DIR}/config/ondrel.desktop.in\")
  set(ondrel_entry \"${desktop_entry}\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/desktop_entry.cmake\")
")
install(FILES "${desktop_entry}" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(CODE "
  set(ondrel_share_folder \"${CMAKE_INSTALL_DATADIR}\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/register.cmake\")
")
