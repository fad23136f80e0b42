# Installs the library for external commands: the public headers, the static library (the text
# engine and the platform layer are inside it) and a CMake package, so that another project can
# write
#     find_package(JwwGaibu CONFIG REQUIRED)
#     target_link_libraries(mycommand PRIVATE JwwGaibu::jwwgaibu)
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(JWWGAIBU_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/JwwGaibu)

# The installed headers sit in one folder, so `#include "JwwGaibu.h"` works as in this tree.
target_include_directories(jwwgaibu PUBLIC
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/jwwgaibu>)

install(TARGETS jwwgaibu EXPORT JwwGaibuTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT jwwgaibu)
# Only the public interface: Growth.h, RecordFields.h, the reader's helpers, the text engine's and
# the platform layer's headers stay internal.
install(FILES
    ${PROJECT_SOURCE_DIR}/src/jwwgaibu/JwwGaibu.h
    ${PROJECT_SOURCE_DIR}/src/jwwgaibu/Visit.h
    ${PROJECT_SOURCE_DIR}/src/myfunc/MyFunc.h
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/jwwgaibu COMPONENT jwwgaibu)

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
