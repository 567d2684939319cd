# The sidebar screenshots go to build/screenshots for review.
target_compile_definitions(${name} PRIVATE VANTREL_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
# One row is fed by the loopback Videohub of the router driver tests.
target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/drivers/router/videohub/VideohubFixture.h)
