# Runs when installing. The desktop learns which programs open a type only from caches that these
# tools write; a staged install (DESTDIR) leaves them to the triggers of its package.
if(DEFINED ENV{DESTDIR})
  return()
endif()
set(share "${CMAKE_INSTALL_PREFIX}/${ondrel_share_folder}")
find_program(update_desktop_database update-desktop-database)
if(update_desktop_database)
  execute_process(COMMAND "${update_desktop_database}" -q "${share}/applications"
    COMMAND_ERROR_IS_FATAL ANY)
else()
  message(WARNING "update-desktop-database is missing, so the desktop won't offer Ondrel yet")
endif()
find_program(update_mime_database update-mime-database)
if(update_mime_database AND IS_DIRECTORY "${share}/mime/packages")
  execute_process(COMMAND "${update_mime_database}" "${share}/mime" COMMAND_ERROR_IS_FATAL ANY)
endif()
