# The deck panel screenshots go to build/screenshots for review.
target_compile_definitions(${name} PRIVATE VANTREL_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
# The deck panel is driven against the HyperDeck on loopback, through the real driver.
target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/HyperDeckFixture.h)
