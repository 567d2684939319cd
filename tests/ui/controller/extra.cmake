# The controller panel screenshots go to build/screenshots for review.
target_compile_definitions(${name} PRIVATE VANTREL_SCREENSHOTS="${CMAKE_BINARY_DIR}/screenshots")
# The Sony panel's conditions come from the real driver and relay, a fake panel answering on loopback.
target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/drivers/camera/panel/SonyDeviceFixture.h)
