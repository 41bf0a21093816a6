# Compiles SOURCE with -DCASE=${CASE} and passes only when the compiler
# rejects it on the line after `CASE == ${CASE}`: an error that line does
# not lead to
# (a broken include, a typo in another case) fails the check.
# Usage: cmake -DCOMPILER=... -DSOURCE=... -DINCLUDE=... -DCASE=n -P expect_error.cmake
# CASE 0 compiles the file without a case and expects success.
set(flags -std=c++20 -fsyntax-only -I${INCLUDE})
if(CASE EQUAL 0)
  execute_process(COMMAND ${COMPILER} ${flags} ${SOURCE} RESULT_VARIABLE rc ERROR_VARIABLE err
                  OUTPUT_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the accepted forms do not compile:\n${out}${err}")
  endif()
  return()
endif()

file(STRINGS ${SOURCE} lines)
set(line 0)
set(expected 0)
foreach(text IN LISTS lines)
  math(EXPR line "${line} + 1")
  if(text MATCHES "CASE == ${CASE}$")
    math(EXPR expected "${line} + 1")
  endif()
endforeach()
if(expected EQUAL 0)
  message(FATAL_ERROR "no case ${CASE} in ${SOURCE}")
endif()

execute_process(COMMAND ${COMPILER} ${flags} -DCASE=${CASE} ${SOURCE} RESULT_VARIABLE rc
                ERROR_VARIABLE err OUTPUT_VARIABLE out)
if(rc EQUAL 0)
  message(FATAL_ERROR "case ${CASE} (line ${expected}) compiled, but must be rejected")
endif()
get_filename_component(name ${SOURCE} NAME)
# The error itself, or the note that leads to it (an error inside a
# constant expression is reported where the expression's code is).
if(NOT err MATCHES "error" OR NOT err MATCHES "${name}:${expected}:[0-9]+:")
  message(FATAL_ERROR "case ${CASE} was not rejected on line ${expected}:\n${err}")
endif()
