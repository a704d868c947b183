# The first-run tour in the standalone app's real window under Xvfb (dummy JACK server),
# driven with xdotool from a fresh HOME. Screenshots go to the build's review/.
add_test(NAME standalone_tour
    COMMAND "${BW_TEST_ENV}" "${CMAKE_CURRENT_SOURCE_DIR}/e2e/standalone_tour.sh"
            "$<TARGET_FILE:Bandwright_Standalone>" "${CMAKE_BINARY_DIR}/review/standalone-tour")
set_tests_properties(standalone_tour PROPERTIES TIMEOUT 180 ${BW_SILENT_WINDOW_TEST})
