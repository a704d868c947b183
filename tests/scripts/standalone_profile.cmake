# The profile screen opened and left in the real standalone window (MY PROFILE, "< BACK"),
# under Xvfb with a dummy JACK server. Screenshots go to the build's review/.
add_test(NAME standalone_profile
    COMMAND "${BW_TEST_ENV}" "${CMAKE_CURRENT_SOURCE_DIR}/e2e/standalone_profile.sh"
            "$<TARGET_FILE:Bandwright_Standalone>" "${CMAKE_BINARY_DIR}/review/standalone")
set_tests_properties(standalone_profile PROPERTIES TIMEOUT 120 ${BW_SILENT_WINDOW_TEST})
