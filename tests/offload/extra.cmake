# The engine's listing and destination tests start the FTP peers of the transfer tests.
target_compile_definitions(${name} PRIVATE VANTREL_FAULT_FTP="${CMAKE_CURRENT_SOURCE_DIR}/offload/transfer/fault_ftp.py")
