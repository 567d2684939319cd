# The device fixtures the hostile gates stand in front of.
target_sources(${name} PRIVATE
  ${CMAKE_SOURCE_DIR}/tests/drivers/camera/VISCAHeadFixture.h
  ${CMAKE_SOURCE_DIR}/tests/drivers/router/videohub/VideohubFixture.h
  ${CMAKE_SOURCE_DIR}/tests/drivers/router/swp08/SWP08Fixture.h
  ${CMAKE_SOURCE_DIR}/tests/drivers/router/extron/ExtronFixture.h
  ${CMAKE_SOURCE_DIR}/tests/drivers/router/quartz/QuartzFixture.h
  ${CMAKE_SOURCE_DIR}/tests/drivers/router/lw3/LW3Fixture.h
  ${CMAKE_SOURCE_DIR}/tests/drivers/router/rcp3/UtahRCP3Fixture.h
  ${CMAKE_SOURCE_DIR}/tests/drivers/devices/TeranexFixture.h
  ${CMAKE_SOURCE_DIR}/tests/drivers/devices/PJLinkFixture.h)
target_sources(${name} PRIVATE
  ${CMAKE_SOURCE_DIR}/tests/drivers/switcher/ATEMSwitcherFixture.h
  ${CMAKE_SOURCE_DIR}/tests/drivers/switcher/ATEMSwitcherFixture.cpp)
# The Sony panel and camera of the panel tests answer the discovery enquiry here too.
target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/drivers/camera/panel/SonyDeviceFixture.h)
# The HTTP kinds' fixtures.
target_sources(${name} PRIVATE
  ${CMAKE_SOURCE_DIR}/tests/drivers/router/kumo/KumoFixture.h
  ${CMAKE_SOURCE_DIR}/tests/drivers/router/kumo/KumoFixture.cpp
  ${CMAKE_SOURCE_DIR}/tests/drivers/camera/AWCameraFixture.h
  ${CMAKE_SOURCE_DIR}/tests/drivers/camera/panel/HttpPeer.h
  ${CMAKE_SOURCE_DIR}/tests/drivers/deck/KiProFixture.h)
target_compile_definitions(${name} PRIVATE
  VANTREL_IMAGEPRO_FIXTURE="${CMAKE_SOURCE_DIR}/tests/drivers/devices/imagepro_fixture.py")
