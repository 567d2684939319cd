# The device fixtures the hostile peers stand in front of.
target_sources(${name} PRIVATE
  ${CMAKE_SOURCE_DIR}/tests/drivers/router/videohub/VideohubFixture.h
  ${CMAKE_SOURCE_DIR}/tests/drivers/switcher/ATEMSwitcherFixture.h
  ${CMAKE_SOURCE_DIR}/tests/drivers/switcher/ATEMSwitcherFixture.cpp)
# The settings flood's deck.
target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/HyperDeckFixture.h)
