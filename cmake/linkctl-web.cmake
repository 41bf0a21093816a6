# The page of a program built for the browser: linkctl_add_web_page(target
# [TITLE title]) puts the target's .js and .wasm into the folder
# ${CMAKE_CURRENT_BINARY_DIR}/web (or the target's RUNTIME_OUTPUT_DIRECTORY,
# if set), beside an index.html that shows the program full-page and the
# terminal emulator's files. The folder is served as it is: nothing is
# fetched from elsewhere at run time. LINKCTL_WEB_PAGE_FILES names the
# folder with the page's files (the installed package's share/linkctl/web).
function(linkctl_add_web_page target)
  cmake_parse_arguments(PAGE "" "TITLE" "" ${ARGN})
  if(NOT PAGE_TITLE)
    get_target_property(PAGE_TITLE ${target} OUTPUT_NAME)
    if(NOT PAGE_TITLE)
      set(PAGE_TITLE ${target})
    endif()
  endif()
  get_target_property(dir ${target} RUNTIME_OUTPUT_DIRECTORY)
  if(NOT dir)
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/web)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${dir})
  endif()
  get_target_property(LINKCTL_WEB_PROGRAM ${target} OUTPUT_NAME)
  if(NOT LINKCTL_WEB_PROGRAM)
    set(LINKCTL_WEB_PROGRAM ${target})
  endif()
  set(LINKCTL_WEB_TITLE ${PAGE_TITLE})
  configure_file(${LINKCTL_WEB_PAGE_FILES}/index.html.in ${dir}/index.html @ONLY)
  foreach(f linkctl-web.js linkctl-web.css xterm.js xterm.css addon-fit.js addon-unicode11.js
          xterm-LICENSE.txt)
    configure_file(${LINKCTL_WEB_PAGE_FILES}/${f} ${dir}/${f} COPYONLY)
  endforeach()
endfunction()
