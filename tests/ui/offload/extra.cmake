# The offload panel's screenshots go to build/screenshots for review.
target_compile_definitions(${name} PRIVATE VANTREL_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
# The panel is driven against the real offload engine copying from vsftpd decks, and identifies a
# deck through the tests' HyperDeck.
target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/HyperDeckFixture.h)
target_compile_definitions(${name} PRIVATE VANTREL_FAULT_FTP="${CMAKE_SOURCE_DIR}/tests/offload/transfer/fault_ftp.py")
