# The build for the browser, with emscripten (`make web`): the web backend
# (tv_web) takes the place of ncurses, and the demo becomes ein-test.wasm and
# ein-test.js beside the page that runs it (LINKCTL_WEB_DIR). The sources are
# the same as for the native build; only the backend is chosen here.
#
# The program waits for input inside nested modal loops, as natively. It
# runs on the page's own thread and, when it waits, Asyncify suspends its
# whole stack and gives the browser its loop back. A worker blocking on
# shared memory would need cross-origin isolation headers from every server
# the page is put on, and every update posted over to the emulator on the
# page's thread.

# Neither the tests nor the tools run in a browser; their tools do not exist
# for it (GoogleTest, tmux).
foreach(_option LINKCTL_BUILD_TESTS LINKCTL_BUILD_BENCH LINKCTL_BUILD_TOOLS)
  set(${_option} OFF)
endforeach()

# The framework reports failures with exceptions, and the program catches
# them (out of memory, among others): every unit is built with them on.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# The page loads the whole program before it shows anything: built for size,
# with link-time optimisation across the floors (the libraries hold bitcode,
# which a consumer's link optimises the same way).
add_compile_options(-Oz -flto)
add_link_options(-Oz -flto)

set(LINKCTL_WEB_DIR ${PROJECT_BINARY_DIR}/web CACHE PATH "Where the demo's page is made")
set(LINKCTL_XTERM_DIR ${PROJECT_SOURCE_DIR}/web/node_modules/@xterm CACHE PATH
  "The terminal emulator's npm packages (npm ci in web/)")
if(NOT EXISTS ${LINKCTL_XTERM_DIR}/xterm/lib/xterm.js)
  message(FATAL_ERROR "The terminal emulator is missing in ${LINKCTL_XTERM_DIR}: "
    "run `npm ci` in web/ (`make web` does)")
endif()

file(GLOB TV_WEB_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tv/term/web/*.cpp)
add_library(tv_web STATIC ${TV_WEB_SOURCES})
add_library(linkctl::tv_web ALIAS tv_web)
target_link_libraries(tv_web PUBLIC tv_term)
linkctl_set_options(tv_web)
# What every program on the web backend is linked with; an installed package
# passes them on. The Asyncify stack holds the frames of the program's
# whole stack while it waits.
target_compile_options(tv_web INTERFACE -fexceptions)
#
# Asyncify instruments every function that may be on the stack while the
# program waits. With exceptions, each call that has a cleanup goes through an
# invoke_* import, which Asyncify must assume may wait: left alone it would
# instrument nearly every function and double the wasm. The functions below
# never wait: nothing reached from them reads input. Drawing, the writer and
# the decoder, the terminal floor's text and cells, destructors and the
# containers' own members; of the terminal floor only the backend's
# ReadEvent, which waits for the page, keeps its instrumentation.
set(LINKCTL_WEB_NEVER_WAIT
  "*::Draw*" "tv::TDrawBuffer::*" "tv::TView::Write*" "tv::(anonymous namespace)::Write*"
  "tv::TView::GetColor*" "tv::TView::MapColor*"
  "tv::term::TTermWriter::*" "tv::term::StandardCaps*"
  "tv::term::TInputDecoder::*" "tv::term::NextCluster*" "tv::term::PrevCluster*"
  "tv::term::TextWidth*" "tv::term::FitWidth*" "tv::term::Joins*" "tv::term::SameLetter*"
  "tv::term::TTermError::*" "tv::term::DefaultBackend*"
  "tv::term::TWebBackend::TWebBackend*" "tv::term::TWebBackend::Update*"
  "tv::term::TWebBackend::Valid*" "tv::term::TWebBackend::Restore*"
  "tv::term::TWebBackend::NowMs*"
  "tv::TScreen::TScreen*" "tv::TWindow::TWindow*" "tv::TCluster::TCluster*"
  "tv::TDepButton::TDepButton*" "tv::TLinkGate::TLinkGate*"
  "tv::THistoryWindow::THistoryWindow*" "tv::TWindowList::TWindowList*"
  "*~*" "__cxxabiv1::*"
  "std::__2::basic_string*" "std::__2::deque*" "std::__2::vector*" "std::__2::__hash*"
  "std::__2::__split_buffer*" "std::__2::unique_ptr*")
# The setting takes a list as ["a","b"]; CMake quotes it for the shell.
function(linkctl_asyncify_list out)
  list(JOIN ARGN "\",\"" joined)
  set(${out} "[\"${joined}\"]" PARENT_SCOPE)
endfunction()
linkctl_asyncify_list(_never_wait ${LINKCTL_WEB_NEVER_WAIT})
target_link_options(tv_web INTERFACE -fexceptions -sASYNCIFY -sASYNCIFY_STACK_SIZE=131072
  "-sASYNCIFY_REMOVE=${_never_wait}"
  -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=web)

# The page's files, gathered where linkctl_add_web_page looks for them; the
# package installs the same folder.
set(LINKCTL_WEB_PAGE_FILES ${PROJECT_BINARY_DIR}/web-page)
foreach(_f index.html.in linkctl-web.js linkctl-web.css)
  configure_file(${PROJECT_SOURCE_DIR}/web/${_f} ${LINKCTL_WEB_PAGE_FILES}/${_f} COPYONLY)
endforeach()
configure_file(${LINKCTL_XTERM_DIR}/xterm/lib/xterm.js ${LINKCTL_WEB_PAGE_FILES}/xterm.js COPYONLY)
configure_file(${LINKCTL_XTERM_DIR}/xterm/css/xterm.css ${LINKCTL_WEB_PAGE_FILES}/xterm.css
  COPYONLY)
configure_file(${LINKCTL_XTERM_DIR}/addon-fit/lib/addon-fit.js
  ${LINKCTL_WEB_PAGE_FILES}/addon-fit.js COPYONLY)
configure_file(${LINKCTL_XTERM_DIR}/addon-unicode11/lib/addon-unicode11.js
  ${LINKCTL_WEB_PAGE_FILES}/addon-unicode11.js COPYONLY)
configure_file(${LINKCTL_XTERM_DIR}/xterm/LICENSE ${LINKCTL_WEB_PAGE_FILES}/xterm-LICENSE.txt
  COPYONLY)
include(${PROJECT_SOURCE_DIR}/cmake/linkctl-web.cmake)

# The demo: the same main, which picks the web backend when built for it.
add_executable(demo demo/main.cpp)
set_target_properties(demo PROPERTIES OUTPUT_NAME ein-test RUNTIME_OUTPUT_DIRECTORY ${LINKCTL_WEB_DIR})
target_link_libraries(demo PRIVATE demo_app tv_default_backend)
linkctl_set_options(demo)
linkctl_add_web_page(demo TITLE "Ein Test")
