# The FTP tests start pyftpdlib with the fault handlers of this folder.
target_compile_definitions(${name} PRIVATE VANTREL_FAULT_FTP="${CMAKE_CURRENT_SOURCE_DIR}/offload/transfer/fault_ftp.py")
