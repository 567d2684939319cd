# Rules over the sources that the compiler cannot state, run as part of the build so that a new
# instance fails it.
#
# With QT_USE_QSTRINGBUILDER a string concatenation is a builder holding references to its
# operands: a lambda or `auto` function that returns one, or an `auto` variable that keeps one,
# reads freed memory once the temporaries it refers to are gone.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
file(GLOB_RECURSE VANTREL_RULED_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h
     ${CMAKE_SOURCE_DIR}/tests/*.cpp ${CMAKE_SOURCE_DIR}/tests/*.h
     ${CMAKE_SOURCE_DIR}/bench/*.cpp ${CMAKE_SOURCE_DIR}/bench/*.h)
set(VANTREL_DEDUCED_STRINGS_STAMP ${CMAKE_BINARY_DIR}/deduced-strings.checked)
add_custom_command(
  OUTPUT ${VANTREL_DEDUCED_STRINGS_STAMP}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/check-deduced-strings.py ${VANTREL_RULED_SOURCES}
  COMMAND ${CMAKE_COMMAND} -E touch ${VANTREL_DEDUCED_STRINGS_STAMP}
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/check-deduced-strings.py ${VANTREL_RULED_SOURCES}
  COMMENT "Checking that no deduced type holds a string builder"
  VERBATIM)
add_custom_target(deduced_strings_rule ALL DEPENDS ${VANTREL_DEDUCED_STRINGS_STAMP})
