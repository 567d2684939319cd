# The route log screenshots go to build/screenshots for review.
target_compile_definitions(${name} PRIVATE VANTREL_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
# The identify button is pressed against the tests' HyperDeck, and the log is fed by the Videohub.
target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/HyperDeckFixture.h
                               ${CMAKE_SOURCE_DIR}/tests/drivers/router/videohub/VideohubFixture.h)
