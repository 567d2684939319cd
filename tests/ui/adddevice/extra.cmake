# The add-sheet screenshots go to build/screenshots for review.
target_compile_definitions(${name} PRIVATE VANTREL_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
# The end-to-end road against a real Avahi daemon: the wrapper runs it in a private network
# namespace with its own system bus and daemon (root only; skipped elsewhere).
add_test(NAME ${name}_avahi COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/support/with-avahi.sh $<TARGET_FILE:${name}>)
set_tests_properties(${name}_avahi PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77)
# The end-to-end tests talk to the tests' loopback Videohub.
target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/drivers/router/videohub/VideohubFixture.h)
