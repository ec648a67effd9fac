# Runs when installing, since the entry names the viewer by its full path and only then is the
# prefix known. Within the quotes of an Exec value " ` $ and \ take a backslash, the value's own
# escapes then double every backslash, and "%" would begin a field code.
file(REAL_PATH "${CMAKE_INSTALL_PREFIX}/${ondrel_bin_folder}/ondrel-app" viewer)
string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" viewer "${viewer}")
string(REPLACE "\\" "\\\\" viewer "${viewer}")
string(REPLACE "%" "%%" viewer "${viewer}")
configure_file("${ondrel_entry_template}" "${ondrel_entry}" @ONLY)
