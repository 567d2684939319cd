# The SuperSource screenshots go to build/screenshots for review.
target_compile_definitions(${name} PRIVATE VANTREL_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
# A canvas drag and a recall go through the real switcher driver to the loopback switcher.
target_sources(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/drivers/switcher/ATEMSwitcherFixture.cpp
                               ${CMAKE_CURRENT_SOURCE_DIR}/drivers/switcher/ATEMSwitcherFixture.h)
target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/drivers/switcher)
