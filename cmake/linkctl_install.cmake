# Install rules, the CMake package (config, version, targets) and linkctl.pc.
include(CMakePackageConfigHelpers)

# One variable for the config folder, used by every rule below.
set(LINKCTL_CONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/linkctl)

install(TARGETS tv_term tv_core tv_controls tv_app tv tv_ncurses linkctl EXPORT linkctl-targets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The demo is for trying the library out, not a program of the user's.
if(LINKCTL_INSTALL_DEMO)
  install(TARGETS demo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The public headers keep their folders, so includes read the same in-tree
# and installed; *_internal.h stay behind.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/tv ${PROJECT_SOURCE_DIR}/linkctl
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  FILES_MATCHING PATTERN "*.h" PATTERN "*_internal.h" EXCLUDE)

install(EXPORT linkctl-targets NAMESPACE linkctl:: DESTINATION ${LINKCTL_CONFIG_DIR})
# The build tree is a package too: point CMAKE_PREFIX_PATH (or linkctl_DIR)
# at the build folder.
export(EXPORT linkctl-targets NAMESPACE linkctl::
  FILE ${PROJECT_BINARY_DIR}/linkctl-targets.cmake)

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/linkctl-config.cmake.in
  ${PROJECT_BINARY_DIR}/linkctl-config.cmake INSTALL_DESTINATION ${LINKCTL_CONFIG_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/linkctl-config-version.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/linkctl-config.cmake
  ${PROJECT_BINARY_DIR}/linkctl-config-version.cmake DESTINATION ${LINKCTL_CONFIG_DIR})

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
