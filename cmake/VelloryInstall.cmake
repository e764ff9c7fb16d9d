# What `make install` (cmake --install) puts under the prefix: the app alone (not the self-check
# build, the tests or the benchmarks); what it reads at run time, in share/vellory, where the app
# looks first from its bin/ folder; its desktop entry, icon and AppStream metainfo, named by the
# app's identifier as the window names its desktop file; and last the list of what went where,
# share/vellory/install_manifest.txt, which `make uninstall` (cmake/uninstall.cmake) reads.
# Included last, so the list is written after every other rule has run.
set(VELLORY_APP_ID local.vellory.Vellory)
set(VELLORY_DESKTOP ${CMAKE_SOURCE_DIR}/desktop)

install(TARGETS vellory RUNTIME DESTINATION bin)
install(DIRECTORY ${VELLORY_RESOURCE_DIR}/ DESTINATION share/vellory)

# The entry starts the installed binary by its full path (a fresh ~/.local/bin is not on the
# session's PATH until the next login); the prefix is known only now, at install time.
install(CODE "set(VELLORY_DESKTOP_IN [[${VELLORY_DESKTOP}/${VELLORY_APP_ID}.desktop.in]])
set(VELLORY_DESKTOP_OUT [[${CMAKE_BINARY_DIR}/install/${VELLORY_APP_ID}.desktop]])")
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/install_desktop_entry.cmake)

install(FILES ${VELLORY_DESKTOP}/${VELLORY_APP_ID}.metainfo.xml DESTINATION share/metainfo)
# Every size drawn for itself (desktop/icon/<size>x<size>.png) goes into the icon theme at that
# size, so a launcher or menu never has to scale one down; the largest drawing stands for any
# other size.
file(GLOB vellory_icon_sizes CONFIGURE_DEPENDS ${VELLORY_DESKTOP}/icon/*.png)
foreach(png IN LISTS vellory_icon_sizes)
  get_filename_component(size ${png} NAME_WE)
  install(FILES ${png} DESTINATION share/icons/hicolor/${size}/apps RENAME ${VELLORY_APP_ID}.png)
endforeach()
install(FILES ${VELLORY_DESKTOP}/icon/256x256.svg DESTINATION share/icons/hicolor/scalable/apps
  RENAME ${VELLORY_APP_ID}.svg)

# The list names the files as they stand once installed (CMake keeps them without DESTDIR).
install(CODE [[
set(vellory_installed "")
foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
  string(APPEND vellory_installed "${file}\n")
endforeach()
file(WRITE "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/vellory/install_manifest.txt" "${vellory_installed}")
]])
