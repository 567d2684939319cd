# The network-mode tests need senders that are not loopback: the wrapper runs them in a private
# network namespace (root only; skipped elsewhere).
add_test(NAME ${name}_netns COMMAND bash ${folder}/with-netns.sh $<TARGET_FILE:${name}>)
set_tests_properties(${name}_netns PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77)
# The lock-owner notifications need a router that tells whose each lock is.
target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/drivers/router/videohub/VideohubFixture.h)
