# The group page screenshots go to build/screenshots for review.
target_compile_definitions(${name} PRIVATE VANTREL_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
# Member decks are driven against the HyperDeck on loopback, through the real driver.
target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/HyperDeckFixture.h)
