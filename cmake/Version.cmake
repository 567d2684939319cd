# The build identifier is the number of commits on the checked-out branch, or "0" outside git.
execute_process(COMMAND git rev-list --count HEAD
                WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                OUTPUT_VARIABLE VANTREL_BUILD OUTPUT_STRIP_TRAILING_WHITESPACE
                ERROR_QUIET RESULT_VARIABLE _vantrel_git_rc)
if(NOT _vantrel_git_rc EQUAL 0 OR VANTREL_BUILD STREQUAL "")
  set(VANTREL_BUILD "0")
endif()
configure_file(${CMAKE_SOURCE_DIR}/src/core/BuildInfo.h.in
               ${CMAKE_BINARY_DIR}/generated/BuildInfo.h @ONLY)
