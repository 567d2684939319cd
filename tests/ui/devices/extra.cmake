# The device panel screenshots go to build/screenshots for review.
target_compile_definitions(${name} PRIVATE VANTREL_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
# The panels are driven through the device fixtures of the drivers' own tests, on loopback.
target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/drivers/devices/PJLinkFixture.h)
target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/drivers/devices/TeranexFixture.h)
target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/drivers/router/videohub/VideohubFixture.h)
target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/drivers/devices/ImageProFixture.h)
target_compile_definitions(${name} PRIVATE VANTREL_IMAGEPRO_FIXTURE="${CMAKE_SOURCE_DIR}/tests/drivers/devices/imagepro_fixture.py")
