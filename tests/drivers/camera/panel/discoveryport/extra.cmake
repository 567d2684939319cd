# The fixture that stands for a Sony panel or camera.
target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/drivers/camera/panel/SonyDeviceFixture.h)
