# The crash tests crash this helper for real and start it again to read back what it left.
add_executable(vantrel_crash_helper ${CMAKE_CURRENT_SOURCE_DIR}/support/CrashHelper.cpp)
target_link_libraries(vantrel_crash_helper PRIVATE vantrel_engine)
set_target_properties(vantrel_crash_helper PROPERTIES ENABLE_EXPORTS ON)
add_dependencies(${name} vantrel_crash_helper)
target_compile_definitions(${name} PRIVATE VANTREL_CRASH_HELPER="$<TARGET_FILE:vantrel_crash_helper>")
# The store sections read settings that a scripted driver reports for each opened device.
target_sources(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/control/ScriptedDriver.h)
