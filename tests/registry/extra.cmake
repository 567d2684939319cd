# The discovery tests that need a real Avahi daemon: the wrapper runs them in a private network
# namespace with its own system bus and daemon (root only; skipped elsewhere).
add_test(NAME ${name}_avahi COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/support/with-avahi.sh $<TARGET_FILE:${name}>)
set_tests_properties(${name}_avahi PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77)
