# The engine's listing and destination tests start the FTP peers of the transfer tests; the clip
# copy tests start pyftpdlib with the deck faults of this folder.
target_compile_definitions(${name} PRIVATE VANTREL_FAULT_FTP="${CMAKE_CURRENT_SOURCE_DIR}/offload/transfer/fault_ftp.py"
                                           VANTREL_DECK_FAULTS_FTP="${CMAKE_CURRENT_SOURCE_DIR}/offload/deck_faults.py")
