# Install rules and the Debian package.
#
#   PREFIX/bin/vorna-downloader                 -> ../lib/vorna-downloader/vorna-downloader
#   PREFIX/lib/vorna-downloader/vorna-downloader   the program
#   PREFIX/lib/vorna-downloader/assets/tools/      the tagging tool, where the program looks for it
#   PREFIX/share/applications, icons/hicolor, metainfo   (resources/linux)
#
# The program finds its assets beside its own executable (the link in bin/ is resolved), so an
# installed copy works from any prefix.

install(TARGETS vorna-downloader RUNTIME DESTINATION ${VORNA_INSTALL_PROGRAM_DIR} COMPONENT program)
install(TARGETS id3-tag-cli RUNTIME DESTINATION ${VORNA_INSTALL_PROGRAM_DIR}/assets/tools COMPONENT program)

file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install-links)
file(CREATE_LINK ../${VORNA_INSTALL_PROGRAM_DIR}/vorna-downloader ${CMAKE_BINARY_DIR}/install-links/vorna-downloader
  SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/install-links/vorna-downloader DESTINATION bin COMPONENT program)

# cpack -G DEB: one package holding the program and the deployment that uses Debian's FFmpeg.
set(CPACK_PACKAGE_NAME vorna-downloader)
set(CPACK_PACKAGE_VENDOR "Vorna")
set(CPACK_PACKAGE_CONTACT "Vorna <downloader@vorna.example>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://vorna.example/downloader")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Downloads the music bought in the Vorna store")
set(CPACK_PACKAGE_DESCRIPTION "Takes a vrndl:// purchase link from the Vorna store, downloads every track with its cover and booklets, converts the music with FFmpeg into the chosen format and tags each file.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program system-ffmpeg)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The libraries come from the binaries; FFmpeg is a program we start and the QML modules are
# loaded by the window at run time, which no linker sees.
# libarchive unpacks FFmpeg and libsodium checks an update's installer; both are loaded when
# they are needed (convert/FFMpegWindowsConfigurator.cpp, startup/InstallerVerifier.cpp).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "ffmpeg, libarchive13, libsodium23, qml6-module-qtquick, qml6-module-qtquick-window, qml6-module-qtquick-controls, qml6-module-qtquick-templates, qml6-module-qtquick-layouts, qml6-module-qtquick-dialogs, qml6-module-qt-labs-folderlistmodel, qml6-module-qtqml-workerscript, qml6-module-qtqml-models")
# libcurl carries the downloads when it is there (loaded at run time, so no linker sees it);
# without it Qt's own HTTP stack does.
if(VORNA_CURL_TRANSFERS)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcurl4")
endif()
include(CPack)
