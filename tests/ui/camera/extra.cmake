# The camera panel screenshots go to build/screenshots for review.
target_compile_definitions(${name} PRIVATE VANTREL_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
# Motion is checked byte by byte against the VISCA head on loopback; a Panasonic head on loopback
# brings speeds of its own.
target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/drivers/camera/VISCAHeadFixture.h
                               ${CMAKE_SOURCE_DIR}/tests/drivers/camera/AWCameraFixture.h)
