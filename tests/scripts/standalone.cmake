# The standalone app in a real window under Xvfb with a dummy JACK server: one free-play round
# driven with xdotool, the output recorded with jack_rec. Screenshots go to the build's review/.
add_test(NAME standalone_round
    COMMAND "${BW_TEST_ENV}" "${CMAKE_CURRENT_SOURCE_DIR}/e2e/standalone_round.sh"
            "$<TARGET_FILE:Bandwright_Standalone>" "${CMAKE_BINARY_DIR}/review/standalone")
set_tests_properties(standalone_round PROPERTIES TIMEOUT 180 RUN_SERIAL TRUE)

# The first journey level played to its pass in the same real window, answers found by measuring
# the app's output; Levels.xml checked afterwards.
add_test(NAME standalone_journey
    COMMAND "${BW_TEST_ENV}" "${CMAKE_CURRENT_SOURCE_DIR}/e2e/standalone_journey.sh"
            "$<TARGET_FILE:Bandwright_Standalone>" "${CMAKE_BINARY_DIR}/review/journey")
set_tests_properties(standalone_journey PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)
