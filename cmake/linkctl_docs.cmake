# `make docs`: the API reference of the installed headers and the guide in
# docs/, by Doxygen, into docs/html of the build folder. A public member
# without a comment fails the build of the reference, and so does what
# check_reference.py finds in Doxygen's output (a description that is a
# comment marker, an empty page, a picture or link that leads nowhere).
find_package(Doxygen QUIET)
find_package(Python3 QUIET COMPONENTS Interpreter)
set(LINKCTL_DOCS_DIR ${PROJECT_BINARY_DIR}/docs)
if(DOXYGEN_FOUND AND Python3_Interpreter_FOUND)
  # Every page in docs/, a new one included without a change here. Named one
  # by one: the folder as an input would get a page of its own, empty.
  file(GLOB LINKCTL_DOCS_PAGES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md)
  list(SORT LINKCTL_DOCS_PAGES)
  list(TRANSFORM LINKCTL_DOCS_PAGES PREPEND "\"")
  list(TRANSFORM LINKCTL_DOCS_PAGES APPEND "\"")
  list(JOIN LINKCTL_DOCS_PAGES " \\\n                         " LINKCTL_DOCS_PAGES)
  configure_file(${PROJECT_SOURCE_DIR}/docs/Doxyfile.in ${LINKCTL_DOCS_DIR}/Doxyfile @ONLY)
  # Doxygen leaves the files of an earlier run in place; the check is to
  # see only this one's.
  add_custom_target(docs
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${LINKCTL_DOCS_DIR}/html ${LINKCTL_DOCS_DIR}/xml
    COMMAND Doxygen::doxygen ${LINKCTL_DOCS_DIR}/Doxyfile
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/docs/check_reference.py ${LINKCTL_DOCS_DIR}
    COMMAND ${CMAKE_COMMAND} -E echo "The reference: ${LINKCTL_DOCS_DIR}/html/index.html"
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "Building the API reference" VERBATIM)
else()
  add_custom_target(docs
    COMMAND ${CMAKE_COMMAND} -E echo "The reference needs doxygen and python3 (Debian: doxygen, python3)"
    COMMAND ${CMAKE_COMMAND} -E false VERBATIM)
endif()

# The check of the reference and the filter of the headers, on small
# fixtures of their own (no Doxygen needed).
if(Python3_Interpreter_FOUND)
  add_test(NAME docs.reference
           COMMAND Python3::Interpreter -B -m unittest -v reference_test
           WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}/tests/docs)
  set_tests_properties(docs.reference PROPERTIES TIMEOUT 120)
endif()
