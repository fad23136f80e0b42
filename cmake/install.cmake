# Installs the library for external commands: the public headers, the static library (the text
# engine and the platform layer are inside it), the jgdata tool with the example script, and a CMake
# package, so that
# another project can write
#     find_package(JwwGaibu CONFIG REQUIRED)
#     target_link_libraries(mycommand PRIVATE JwwGaibu::jwwgaibu)
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(JWWGAIBU_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/JwwGaibu)

# The public headers, included as <jwwgaibu/JwwGaibu.h>, <jwwgaibu/Visit.h> and <jwwgaibu/MyFunc.h>.
set(JWWGAIBU_PUBLIC_HEADERS
    ${PROJECT_SOURCE_DIR}/src/jwwgaibu/JwwGaibu.h
    ${PROJECT_SOURCE_DIR}/src/jwwgaibu/Visit.h
    ${PROJECT_SOURCE_DIR}/src/myfunc/MyFunc.h)

# That form works in this tree too: the build tree holds one forwarding header per public header,
# so the examples compile here exactly as they are shown to users of the installed package.
foreach(header IN LISTS JWWGAIBU_PUBLIC_HEADERS)
    get_filename_component(name ${header} NAME)
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/include/jwwgaibu/${name}
        CONTENT "#include \"${header}\"\n" @ONLY)
endforeach()
# The installed headers sit in one folder, which is on the path as well, so that programs written
# with `#include "JwwGaibu.h"` (the form of this tree's own sources) keep building.
target_include_directories(jwwgaibu PUBLIC
    $<BUILD_INTERFACE:${PROJECT_BINARY_DIR}/include>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/jwwgaibu>)

install(TARGETS jwwgaibu EXPORT JwwGaibuTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT jwwgaibu)
# Only the public interface: Growth.h, RecordFields.h, the reader's helpers, the text engine's and
# the platform layer's headers stay internal.
install(FILES ${JWWGAIBU_PUBLIC_HEADERS}
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/jwwgaibu COMPONENT jwwgaibu)

# jgdata, to look into the files a command reads and writes (dump, rewrite, render) and to carry a
# selection to and from a script (entities, build); beside it the example script, which finds the
# jgdata beside itself without being told.
install(TARGETS jgdata RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT jwwgaibu)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/examples/scripts/texts_to_layer.py
    DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT jwwgaibu)

install(EXPORT JwwGaibuTargets
    NAMESPACE JwwGaibu::
    DESTINATION ${JWWGAIBU_CMAKE_DIR} COMPONENT jwwgaibu)

configure_package_config_file(
    ${CMAKE_CURRENT_LIST_DIR}/JwwGaibuConfig.cmake.in
    ${PROJECT_BINARY_DIR}/JwwGaibuConfig.cmake
    INSTALL_DESTINATION ${JWWGAIBU_CMAKE_DIR})
write_basic_package_version_file(
    ${PROJECT_BINARY_DIR}/JwwGaibuConfigVersion.cmake
    VERSION ${PROJECT_VERSION}
    COMPATIBILITY SameMajorVersion)
install(FILES
    ${PROJECT_BINARY_DIR}/JwwGaibuConfig.cmake
    ${PROJECT_BINARY_DIR}/JwwGaibuConfigVersion.cmake
    DESTINATION ${JWWGAIBU_CMAKE_DIR} COMPONENT jwwgaibu)
