# The image processor tests start this folder's JSON-RPC fixture.
target_compile_definitions(${name} PRIVATE VANTREL_IMAGEPRO_FIXTURE="${CMAKE_CURRENT_SOURCE_DIR}/drivers/devices/imagepro_fixture.py")
