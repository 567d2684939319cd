# The keyring tests of this folder need a Secret Service of their own: the wrapper starts one in a
# private D-Bus session and runs the tests against it, then once more with none reachable.
add_test(NAME ${name}_keyring COMMAND bash ${folder}/with-keyring.sh $<TARGET_FILE:${name}>)
set_tests_properties(${name}_keyring PROPERTIES TIMEOUT 120 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
# The checks that every reader of a peer's input goes through TurnReader, and that every program
# ends as the application does, read the sources.
target_compile_definitions(${name} PRIVATE VANTREL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
