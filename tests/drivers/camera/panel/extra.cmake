# The discovery tests that need broadcasts and addresses of their own: the wrapper runs them in a
# private network namespace (root only; skipped elsewhere).
add_test(NAME ${name}_netns COMMAND bash ${folder}/with-netns.sh $<TARGET_FILE:${name}>)
set_tests_properties(${name}_netns PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77)

# The VISCA head of the camera tests stands behind a stand-in here too.
target_sources(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/drivers/camera/VISCAHeadFixture.h)
