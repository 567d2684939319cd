# The editor's screenshots go to build/screenshots for review.
target_compile_definitions(${name} PRIVATE VANTREL_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
# The keyring tests run against a private Secret Service, then with none reachable.
add_test(NAME ${name}_keyring COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/core/with-keyring.sh $<TARGET_FILE:${name}>)
set_tests_properties(${name}_keyring PROPERTIES TIMEOUT 120 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
# The offload destination test connects to the transfer tests' FTP peers.
target_compile_definitions(${name} PRIVATE VANTREL_FAULT_FTP="${CMAKE_CURRENT_SOURCE_DIR}/offload/transfer/fault_ftp.py")
# The Sony panel's camera search asks a fake camera on loopback.
target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/drivers/camera/panel/SonyDeviceFixture.h)
