# Every kind's device fixture the hostile peers stand in front of, as the engine's check has them.
include(${CMAKE_SOURCE_DIR}/tests/hostile/extra.cmake)
# The settings flood's deck.
target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/HyperDeckFixture.h)
