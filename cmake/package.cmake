# The release package of the Windows build: `cmake --build --preset windows --target package` makes
# m264-<version>-win64.zip holding m264.exe, jgdata.exe with the example script that drives it and the
# batch file that runs it as an external command, the Japanese user guide and the licence, and nothing else: the library's own install rules belong to
# another component, which the ZIP leaves out.
if(NOT WIN32)
    return()
endif()

install(TARGETS m264 jgdata RUNTIME DESTINATION . COMPONENT m264)
# Beside jgdata.exe, where the script finds it without being told, with the batch file that registers
# it as an external command through `jgdata run`.
install(FILES ${PROJECT_SOURCE_DIR}/examples/scripts/texts_to_layer.py DESTINATION . COMPONENT m264)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/texts_to_layer.bat DESTINATION . COMPONENT m264)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/README-ja.txt DESTINATION . COMPONENT m264)
# The .txt name lets Windows open the licence with a double click.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt COMPONENT m264)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME m264)
set(CPACK_PACKAGE_VENDOR "the m264 developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME m264-${PROJECT_VERSION}-win64)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# The files at the top of the archive, as the guide describes them.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL m264)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
include(CPack)
