# Two copies of the peer service on real Avahi, each in its own network namespace (root only;
# skipped elsewhere).
add_test(NAME ${name}_two_copies COMMAND bash ${folder}/two-copies.sh $<TARGET_FILE:${name}>)
set_tests_properties(${name}_two_copies PROPERTIES TIMEOUT 180 SKIP_RETURN_CODE 77)
# A raw client speaks to a served port as any program on the network might.
add_test(NAME ${name}_raw_client COMMAND bash ${folder}/raw-client.sh $<TARGET_FILE:${name}>)
set_tests_properties(${name}_raw_client PROPERTIES TIMEOUT 60)
