# Install-time step of cmake/VelloryInstall.cmake: writes the desktop entry with Exec naming the
# installed binary and installs it into share/applications (listed with the other files; file(INSTALL)
# puts DESTDIR in front by itself).
# VELLORY_DESKTOP_IN: the entry with @VELLORY_EXEC@; VELLORY_DESKTOP_OUT: where it is written first.
set(exec "${CMAKE_INSTALL_PREFIX}/bin/vellory")
# A path with a character the entry's Exec reserves goes in double quotes, with ", `, $ and \
# escaped; as a string value the entry then escapes each \ again. A % is always doubled.
string(REGEX MATCH "[] \t\n\"'\\\\><~|&;$*?#()`[]" reserved "${exec}")
if(NOT reserved STREQUAL "")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" exec "${exec}")
  set(exec "\"${exec}\"")
  string(REPLACE "\\" "\\\\" exec "${exec}")
endif()
string(REPLACE "%" "%%" exec "${exec}")
file(READ "${VELLORY_DESKTOP_IN}" entry)
string(REPLACE "@VELLORY_EXEC@" "${exec}" entry "${entry}")
file(WRITE "${VELLORY_DESKTOP_OUT}" "${entry}")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE FILES "${VELLORY_DESKTOP_OUT}")
