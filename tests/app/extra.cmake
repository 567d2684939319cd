# The screenshots of the shell's windows go beside the other screenshots of the build.
target_compile_definitions(${name} PRIVATE VANTREL_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
# The real application on a virtual display: it opens its window and quits cleanly on Ctrl+Q.
add_test(NAME app_under_xvfb
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/app/under-xvfb.sh $<TARGET_FILE:vantrel> ${CMAKE_BINARY_DIR}/screenshots)
set_tests_properties(app_under_xvfb PROPERTIES TIMEOUT 60)
# The deck naming tests reuse the registry's deck rack, whose driver needs its moc.
target_sources(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/registry/RackFixture.h)
