# `cmake --install` lays the game out as a Linux program: binaries in bin/, content in share/mechshift/
# (found from bin/ at run time, so the prefix can be anything), the desktop entry and icon where desktops
# look for them. `xargs rm < install_manifest.txt` in the build folder removes it all again.
install(TARGETS mechshift mechshift-save RUNTIME DESTINATION bin)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/content/ DESTINATION share/mechshift)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/mechshift.desktop DESTINATION share/applications)
install(FILES ${MECHSHIFT_ICON} DESTINATION share/icons/hicolor/256x256/apps)
