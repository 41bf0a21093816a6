# `make docs`: the API reference of the installed headers and the guide in
# docs/, by Doxygen, into docs/html of the build folder. A public member
# without a comment fails the build of the reference.
find_package(Doxygen QUIET)
find_package(Python3 QUIET COMPONENTS Interpreter)
set(LINKCTL_DOCS_DIR ${PROJECT_BINARY_DIR}/docs)
if(DOXYGEN_FOUND AND Python3_Interpreter_FOUND)
  configure_file(${PROJECT_SOURCE_DIR}/docs/Doxyfile.in ${LINKCTL_DOCS_DIR}/Doxyfile @ONLY)
  add_custom_target(docs
    COMMAND Doxygen::doxygen ${LINKCTL_DOCS_DIR}/Doxyfile
    COMMAND ${CMAKE_COMMAND} -E echo "The reference: ${LINKCTL_DOCS_DIR}/html/index.html"
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "Building the API reference" VERBATIM)
else()
  add_custom_target(docs
    COMMAND ${CMAKE_COMMAND} -E echo "The reference needs doxygen and python3 (Debian: doxygen, python3)"
    COMMAND ${CMAKE_COMMAND} -E false VERBATIM)
endif()
