# The controller panel screenshots go to build/screenshots for review.
target_compile_definitions(${name} PRIVATE VANTREL_SCREENSHOTS="${CMAKE_BINARY_DIR}/screenshots")
