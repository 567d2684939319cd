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
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/check-deduced-strings.py ${CMAKE_SOURCE_DIR}/scripts/source_rule.py
          ${VANTREL_RULED_SOURCES}
  COMMENT "Checking that no deduced type holds a string builder"
  VERBATIM)
add_custom_target(deduced_strings_rule ALL DEPENDS ${VANTREL_DEDUCED_STRINGS_STAMP})

# QCoro's wait for a signal posts one call per emission that holds the awaiter's address, so an
# emission after the first, posted before the waiter resumed, runs on the freed awaiter: a wait
# for a sender that outlives it goes through Wakeup instead.
file(GLOB_RECURSE VANTREL_PROGRAM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h)
set(VANTREL_SIGNAL_AWAITS_STAMP ${CMAKE_BINARY_DIR}/signal-awaits.checked)
add_custom_command(
  OUTPUT ${VANTREL_SIGNAL_AWAITS_STAMP}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/check-signal-awaits.py ${VANTREL_PROGRAM_SOURCES}
  COMMAND ${CMAKE_COMMAND} -E touch ${VANTREL_SIGNAL_AWAITS_STAMP}
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/check-signal-awaits.py ${CMAKE_SOURCE_DIR}/scripts/check-deduced-strings.py
          ${CMAKE_SOURCE_DIR}/scripts/source_rule.py
          ${VANTREL_PROGRAM_SOURCES}
  COMMENT "Checking that no signal awaited through QCoro can reach a freed awaiter"
  VERBATIM)
add_custom_target(signal_awaits_rule ALL DEPENDS ${VANTREL_SIGNAL_AWAITS_STAMP})

# Qt's painter fills large areas on the toolkit's global thread pool and the window waits for
# them: the program's own work runs on pools of its own, never there.
set(VANTREL_TOOLKIT_POOL_STAMP ${CMAKE_BINARY_DIR}/toolkit-pool.checked)
add_custom_command(
  OUTPUT ${VANTREL_TOOLKIT_POOL_STAMP}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/check-toolkit-pool.py ${VANTREL_PROGRAM_SOURCES}
  COMMAND ${CMAKE_COMMAND} -E touch ${VANTREL_TOOLKIT_POOL_STAMP}
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/check-toolkit-pool.py ${CMAKE_SOURCE_DIR}/scripts/check-deduced-strings.py
          ${CMAKE_SOURCE_DIR}/scripts/source_rule.py
          ${VANTREL_PROGRAM_SOURCES}
  COMMENT "Checking that no work of the program's runs on the toolkit's global pool"
  VERBATIM)
add_custom_target(toolkit_pool_rule ALL DEPENDS ${VANTREL_TOOLKIT_POOL_STAMP})
