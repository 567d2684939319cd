# The screenshots of the shell's windows go beside the other screenshots of the build.
target_compile_definitions(${name} PRIVATE VANTREL_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
# The real application on a virtual display: it opens its window and quits cleanly on Ctrl+Q.
add_test(NAME app_under_xvfb
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/app/under-xvfb.sh $<TARGET_FILE:vantrel> ${CMAKE_BINARY_DIR}/screenshots)
set_tests_properties(app_under_xvfb PROPERTIES TIMEOUT 60)
# The deck naming tests reuse the registry's deck rack, whose driver needs its moc.
target_sources(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/registry/RackFixture.h)
# The README's run command itself, so that it cannot break silently again.
add_test(NAME run_script
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/app/run-script.sh ${PROJECT_SOURCE_DIR}/scripts/run.sh ${CMAKE_BINARY_DIR})
set_tests_properties(run_script PROPERTIES TIMEOUT 180)
# The operator's day moves a Videohub between two loopback units of the router tests' fixture.
target_sources(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/drivers/router/videohub/VideohubFixture.h)
# The desktop entry's icon is compared with the windows' own.
target_compile_definitions(${name} PRIVATE VANTREL_DIST_DIR="${PROJECT_SOURCE_DIR}/dist")
# The real application ends within 2 s of SIGTERM while an offload listing is stuck on a destination.
add_test(NAME app_quit_while_listing
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/app/quit-while-listing.sh $<TARGET_FILE:vantrel>)
set_tests_properties(app_quit_while_listing PROPERTIES TIMEOUT 60)
# The largest deck listing in the real application, its panel open, holds its budget over idle.
add_test(NAME app_deck_listing_memory
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/app/deck-listing-memory.sh $<TARGET_FILE:vantrel> ${CMAKE_BINARY_DIR}/screenshots)
set_tests_properties(app_deck_listing_memory PROPERTIES TIMEOUT 180 SKIP_RETURN_CODE 77)
# The real application with OSC on and a Videohub of 4,096 ports, flooded by four OSC senders with
# pings and with bundles of routes: no hang, answers within a second, the Videohub's session up.
add_test(NAME app_osc_flood COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/app/osc-flood.sh $<TARGET_FILE:vantrel> 4)
set_tests_properties(app_osc_flood PROPERTIES TIMEOUT 90 PROCESSORS 2)
# The real application quits cleanly on SIGTERM with the panel proxy holding panels, OSC, the nearby
# copies and an offload at work, and two devices whose names the resolver never answers; in the
# sanitizer build, with nothing found.
add_library(vantrel_hanging_lookup MODULE ${CMAKE_CURRENT_SOURCE_DIR}/support/HangingLookup.cpp)
target_link_libraries(vantrel_hanging_lookup PRIVATE ${CMAKE_DL_LIBS})
add_dependencies(${name} vantrel_hanging_lookup)
add_test(NAME app_quit_with_services
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/app/quit-with-services.sh $<TARGET_FILE:vantrel>
                 $<TARGET_FILE:vantrel_hanging_lookup>)
set_tests_properties(app_quit_with_services PROPERTIES TIMEOUT 180)
# The same listings landing on an FTP server that answers every listing with a megabyte.
add_test(NAME app_deck_listing_memory_server
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/app/deck-listing-memory.sh $<TARGET_FILE:vantrel> ${CMAKE_BINARY_DIR}/screenshots server)
set_tests_properties(app_deck_listing_memory_server PROPERTIES TIMEOUT 180 SKIP_RETURN_CODE 77)
