# Rules over the sources that the compiler cannot state, run as part of the build so that a new
# instance fails it.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# One rule: its script over `ARGN`, run again whenever the script, the runner or a source changes.
function(vantrel_source_rule target script stamp comment)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/${stamp}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/${script} ${ARGN}
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/${stamp}
    DEPENDS ${CMAKE_SOURCE_DIR}/scripts/${script} ${CMAKE_SOURCE_DIR}/scripts/check-deduced-strings.py
            ${CMAKE_SOURCE_DIR}/scripts/source_rule.py ${ARGN}
    COMMENT "${comment}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${CMAKE_BINARY_DIR}/${stamp})
endfunction()

# With QT_USE_QSTRINGBUILDER a string concatenation is a builder holding references to its
# operands: a lambda or `auto` function that returns one, or an `auto` variable that keeps one,
# reads freed memory once the temporaries it refers to are gone.
file(GLOB_RECURSE VANTREL_RULED_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h
     ${CMAKE_SOURCE_DIR}/tests/*.cpp ${CMAKE_SOURCE_DIR}/tests/*.h
     ${CMAKE_SOURCE_DIR}/bench/*.cpp ${CMAKE_SOURCE_DIR}/bench/*.h)
vantrel_source_rule(deduced_strings_rule check-deduced-strings.py deduced-strings.checked
                    "Checking that no deduced type holds a string builder" ${VANTREL_RULED_SOURCES})

# QCoro's wait for a signal posts one call per emission that holds the awaiter's address, so an
# emission after the first, posted before the waiter resumed, runs on the freed awaiter: a wait
# for a sender that outlives it goes through Wakeup instead.
file(GLOB_RECURSE VANTREL_PROGRAM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h)
vantrel_source_rule(signal_awaits_rule check-signal-awaits.py signal-awaits.checked
                    "Checking that no signal awaited through QCoro can reach a freed awaiter"
                    ${VANTREL_PROGRAM_SOURCES})

# Qt's painter fills large areas on the toolkit's global thread pool and the window waits for
# them: the program's own work runs on pools of its own, never there.
vantrel_source_rule(toolkit_pool_rule check-toolkit-pool.py toolkit-pool.checked
                    "Checking that no work of the program's runs on the toolkit's global pool"
                    ${VANTREL_PROGRAM_SOURCES})

# A call queued from a worker thread waits, one for every change, while its receiver is busy: what
# a worker hands another thread goes through HandOver, which keeps one delivery of each kind
# waiting, the latest.
vantrel_source_rule(hand_overs_rule check-hand-overs.py hand-overs.checked
                    "Checking that what a worker thread hands another goes through HandOver"
                    ${VANTREL_PROGRAM_SOURCES})
