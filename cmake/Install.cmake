# `cmake --install` lays the game out as a Linux program: binaries in bin/, the window front end in
# lib/mechshift/ and content in share/mechshift/ (both found from bin/ at run time, so the prefix can be
# anything), the desktop entry and icon where desktops look for them. `xargs rm < install_manifest.txt` in the build folder removes it all again.
install(TARGETS mechshift mechshift-save RUNTIME DESTINATION bin)
install(TARGETS mechshift_desktop LIBRARY DESTINATION lib/mechshift)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/content/ DESTINATION share/mechshift)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/mechshift.desktop DESTINATION share/applications)
install(FILES ${MECHSHIFT_ICON} DESTINATION share/icons/hicolor/256x256/apps)
