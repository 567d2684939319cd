# The panel screenshots go to build/screenshots for review.
target_compile_definitions(${name} PRIVATE VANTREL_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
# The end-to-end tests route through the real Videohub driver against the loopback device.
target_sources(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/drivers/router/videohub/VideohubFixture.h)
# The scripted driver of the controller tests lets a test make the device say what it likes.
target_sources(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/control/ScriptedDriver.h)
