# The Windows game's install tree and packages (the windows preset), included
# by packaging/CMakeLists.txt in place of the Linux layout. One folder that
# can lie anywhere, the game finding data/ beside its .exe
# (DataFolderCandidates):
#   isoblocks.exe   the game (static: imports only Windows' own DLLs)
#   data/           its art, sounds and font
#   README.md, LICENSE.txt
# cpack makes, in the build folder (scripts/package runs it):
#   isoblocks-<version>-win64.zip   that folder, to unpack anywhere and play
#   isoblocks-<version>-win64.exe   a 64-bit installer for the user who runs it
#                                   (packaging/NSIS.template.in)

# As on Linux, installing builds what it installs, and only that.
install(CODE "execute_process(COMMAND \"${CMAKE_COMMAND}\" --build \"${CMAKE_BINARY_DIR}\"
                              --target isoblocks COMMAND_ERROR_IS_FATAL ANY)")
install(TARGETS isoblocks RUNTIME DESTINATION .)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION data PATTERN icons EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION .)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)

set(CPACK_PACKAGE_NAME isoblocks)
set(CPACK_PACKAGE_VENDOR "the isoblocks developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "falling-block puzzle on an isometric board")
set(CPACK_PACKAGE_FILE_NAME isoblocks-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY isoblocks)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR ZIP NSIS)

set(CPACK_MODULE_PATH ${CMAKE_CURRENT_SOURCE_DIR})  # our NSIS.template.in
set(CPACK_NSIS_PACKAGE_NAME isoblocks)
set(CPACK_NSIS_DISPLAY_NAME isoblocks)
set(CPACK_NSIS_MUI_ICON ${CMAKE_SOURCE_DIR}/data/icons/isoblocks.ico)

include(CPack)
