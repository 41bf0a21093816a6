# Install rules, the CMake package (config, version, targets) and linkctl.pc.
include(CMakePackageConfigHelpers)

# One variable for the config folder, used by every rule below.
set(LINKCTL_CONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/linkctl)

# The terminal backend of this build, which linkctl::tv_default_backend
# names: ncurses, or in the browser's build the web backend and the page's
# files.
if(EMSCRIPTEN)
  set(LINKCTL_WEB ON)
  set(LINKCTL_BACKEND tv_web)
else()
  set(LINKCTL_WEB OFF)
  set(LINKCTL_BACKEND tv_ncurses)
endif()

install(TARGETS tv_term tv_core tv_controls tv_app tv ${LINKCTL_BACKEND} tv_default_backend linkctl
  linkctl_forms
  EXPORT linkctl-targets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(LINKCTL_WEB)
  install(DIRECTORY ${LINKCTL_WEB_PAGE_FILES}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/linkctl/web)
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/linkctl-web.cmake DESTINATION ${LINKCTL_CONFIG_DIR})
endif()
# The demo is for trying the library out, not a program of the user's; in
# the browser's build it is a page (build/web), not a program to install.
if(LINKCTL_INSTALL_DEMO AND NOT LINKCTL_WEB)
  install(TARGETS demo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The public headers keep their folders, so includes read the same in-tree
# and installed; *_internal.h stay behind.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/tv ${PROJECT_SOURCE_DIR}/linkctl ${PROJECT_SOURCE_DIR}/forms
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  FILES_MATCHING PATTERN "*.h" PATTERN "*_internal.h" EXCLUDE)

install(EXPORT linkctl-targets NAMESPACE linkctl:: DESTINATION ${LINKCTL_CONFIG_DIR})
# The build tree is a package too: point CMAKE_PREFIX_PATH (or linkctl_DIR)
# at the build folder.
export(EXPORT linkctl-targets NAMESPACE linkctl::
  FILE ${PROJECT_BINARY_DIR}/linkctl-targets.cmake)

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/linkctl-config.cmake.in
  ${PROJECT_BINARY_DIR}/linkctl-config.cmake INSTALL_DESTINATION ${LINKCTL_CONFIG_DIR}
  PATH_VARS CMAKE_INSTALL_DATADIR)
# Before 1.0 every minor version may break what the one before offered.
if(PROJECT_VERSION_MAJOR EQUAL 0)
  set(LINKCTL_COMPATIBILITY SameMinorVersion)
else()
  set(LINKCTL_COMPATIBILITY SameMajorVersion)
endif()
write_basic_package_version_file(${PROJECT_BINARY_DIR}/linkctl-config-version.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY ${LINKCTL_COMPATIBILITY})
install(FILES ${PROJECT_BINARY_DIR}/linkctl-config.cmake
  ${PROJECT_BINARY_DIR}/linkctl-config-version.cmake DESTINATION ${LINKCTL_CONFIG_DIR})

# pkg-config serves native builds only.
if(LINKCTL_WEB)
  return()
endif()

# pkg-config: the prefix is found from the file's own place, so the files
# work wherever `cmake --install --prefix` puts them.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(LINKCTL_PC_PREFIX ${CMAKE_INSTALL_PREFIX})
else()
  file(RELATIVE_PATH _up /p/${CMAKE_INSTALL_LIBDIR}/pkgconfig /p)
  string(REGEX REPLACE "/$" "" _up "${_up}")
  set(LINKCTL_PC_PREFIX "\${pcfiledir}/${_up}")
endif()
foreach(_dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${_dir}}")
    set(LINKCTL_PC_${_dir} ${CMAKE_INSTALL_${_dir}})
  else()
    set(LINKCTL_PC_${_dir} "\${prefix}/${CMAKE_INSTALL_${_dir}}")
  endif()
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/cmake/linkctl.pc.in ${PROJECT_BINARY_DIR}/linkctl.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/linkctl.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
