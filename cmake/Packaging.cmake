# What `cmake --install` puts where, and the Debian package made from it with
# `cpack -G DEB`. The game finds its data as ../share/brask from the folder of
# its executable, so bin/ and share/ stay side by side under one prefix.
set(BRASK_RELEASE_DATE 2026-12-21)
set(BRASK_PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)
configure_file(packaging/brask.metainfo.xml.in ${BRASK_PACKAGING_DIR}/brask.metainfo.xml @ONLY)
configure_file(packaging/brask.6.in ${BRASK_PACKAGING_DIR}/brask.6 @ONLY)

if(BRASK_BUILD_GAME)
  install(TARGETS brask RUNTIME DESTINATION bin)
endif()
install(FILES ${BRASK_ASSET_FILES} DESTINATION share/brask)
install(FILES packaging/brask.desktop DESTINATION share/applications)
foreach(size ${BRASK_ICON_SIZES})
  install(FILES ${BRASK_ICON_DIR}/${size}x${size}/brask.png DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${BRASK_PACKAGING_DIR}/brask.metainfo.xml DESTINATION share/metainfo)
install(FILES ${BRASK_PACKAGING_DIR}/brask.6 DESTINATION share/man/man6)
install(FILES LICENSE DESTINATION share/doc/brask RENAME copyright)

set(CPACK_PACKAGE_NAME brask)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cycles that leave solid trails, up to ten players at one keyboard")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "A full-screen arena game for up to ten players at one keyboard. Every seat\n"
  "steers a cycle that runs straight on inside a walled arena and leaves a solid\n"
  "trail behind it; two keys per seat turn it. A crash blasts a hole into the\n"
  "trails and the wall, and a cycle that slips through it to the edge of the\n"
  "screen escapes for a bonus. Seats are steered by players or by the computer.")
set(CPACK_PACKAGE_CONTACT "The brask developers")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # brask_<version>_<architecture>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0, libfreetype6, libfontconfig1, fonts-liberation, libwebsockets17, libqrencode4, libenet7")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
