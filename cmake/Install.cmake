# `cmake --install`: the three programs, the content, and what desktops look for (a launcher
# entry, an icon in two forms, AppStream metadata), under freedesktop.org's usual folders.
set(WRAPPLE_APP_ID "org.wrapple.Wrapple")

if(WRAPPLE_CONTENT_DIR)
  set(content_destination "${WRAPPLE_CONTENT_DIR}")
else()
  set(content_destination "${CMAKE_INSTALL_DATADIR}/wrapple")
endif()

install(TARGETS wrapple wrapple-sim wrapple-tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS wrapple-sim-desktop LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/wrapple)
install(DIRECTORY content/ DESTINATION "${content_destination}")

# The PNG icon is drawn from the SVG by our own tool, so no rasterizer is needed to build.
set(icon_svg "${CMAKE_SOURCE_DIR}/packaging/${WRAPPLE_APP_ID}.svg")
set(icon_png "${CMAKE_BINARY_DIR}/packaging/${WRAPPLE_APP_ID}.png")
add_custom_command(OUTPUT "${icon_png}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/packaging"
  # A sanitizer build's tool must not fail the build over a library's leak at exit.
  COMMAND "${CMAKE_COMMAND}" -E env ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:wrapple-tool> render-svg "${icon_svg}" "${icon_png}" --size 256
  DEPENDS wrapple-tool "${icon_svg}"
  COMMENT "Drawing the 256 px icon"
  VERBATIM)
add_custom_target(wrapple_icon ALL DEPENDS "${icon_png}")

configure_file(packaging/${WRAPPLE_APP_ID}.metainfo.xml.in
               "${CMAKE_BINARY_DIR}/packaging/${WRAPPLE_APP_ID}.metainfo.xml" @ONLY)

install(FILES packaging/${WRAPPLE_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${icon_svg}" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES "${icon_png}" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(FILES "${CMAKE_BINARY_DIR}/packaging/${WRAPPLE_APP_ID}.metainfo.xml"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES LICENSE README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
