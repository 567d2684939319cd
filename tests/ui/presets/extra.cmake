# The preset screenshots go to build/screenshots for review.
target_compile_definitions(${name} PRIVATE VANTREL_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
# The label editor's device tests write through the real Videohub driver to the loopback device.
target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/drivers/router/videohub/VideohubFixture.h)
