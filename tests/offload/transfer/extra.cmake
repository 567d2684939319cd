# The FTP tests start pyftpdlib with the fault handlers of this folder.
target_compile_definitions(${name} PRIVATE VANTREL_FAULT_FTP="${CMAKE_CURRENT_SOURCE_DIR}/offload/transfer/fault_ftp.py")
# The real share mount: smbd, gvfs and gio in a private network namespace and D-Bus session
# (root only; skipped elsewhere).
add_test(NAME ${name}_samba COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/offload/transfer/with-samba.sh $<TARGET_FILE:${name}>)
set_tests_properties(${name}_samba PROPERTIES TIMEOUT 180 SKIP_RETURN_CODE 77)
