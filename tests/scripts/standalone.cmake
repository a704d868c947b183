# The standalone app in a real window under Xvfb with a dummy JACK server: one free-play round
# driven with xdotool, the output recorded with jack_rec. Screenshots go to the build's review/.
add_test(NAME standalone_round
    COMMAND "${BW_TEST_ENV}" "${CMAKE_CURRENT_SOURCE_DIR}/e2e/standalone_round.sh"
            "$<TARGET_FILE:Bandwright_Standalone>" "${CMAKE_BINARY_DIR}/review/standalone")
set_tests_properties(standalone_round PROPERTIES TIMEOUT 180 ${BW_REAL_WINDOW_TEST})

# The first journey level played to its pass in the same real window, answers found by measuring
# the app's output; Levels.xml checked afterwards.
add_test(NAME standalone_journey
    COMMAND "${BW_TEST_ENV}" "${CMAKE_CURRENT_SOURCE_DIR}/e2e/standalone_journey.sh"
            "$<TARGET_FILE:Bandwright_Standalone>" "${CMAKE_BINARY_DIR}/review/journey")
set_tests_properties(standalone_journey PROPERTIES TIMEOUT 300 ${BW_REAL_WINDOW_TEST})

# The app as a newcomer first opens it: sound at once without a click (the full mix, or white
# noise without the recordings), the window's icon, and a clean quit on SIGTERM / SIGINT.
# BW_RECORDINGS_TEST_DIR and the "recordings" fixture come from recordings.cmake, included first.
add_test(NAME standalone_first_open_recordings
    COMMAND "${BW_TEST_ENV}" "${CMAKE_CURRENT_SOURCE_DIR}/e2e/standalone_first_open.sh"
            "$<TARGET_FILE:Bandwright_Standalone>" "${BW_RECORDINGS_TEST_DIR}" TERM "${CMAKE_BINARY_DIR}/review/standalone")
set_tests_properties(standalone_first_open_recordings PROPERTIES FIXTURES_REQUIRED recordings TIMEOUT 180 ${BW_REAL_WINDOW_TEST})
add_test(NAME standalone_first_open_noise
    COMMAND "${BW_TEST_ENV}" "${CMAKE_CURRENT_SOURCE_DIR}/e2e/standalone_first_open.sh"
            "$<TARGET_FILE:Bandwright_Standalone>" none INT "${CMAKE_BINARY_DIR}/review/standalone")
set_tests_properties(standalone_first_open_noise PROPERTIES TIMEOUT 180 ${BW_REAL_WINDOW_TEST})

# scripts/run.sh --no-launch (twice) and --uninstall under the test's HOME, against this build.
add_test(NAME run_install
    COMMAND "${BW_TEST_ENV}" "${CMAKE_CURRENT_SOURCE_DIR}/e2e/run_install.sh"
            "${CMAKE_BINARY_DIR}" "${BW_RECORDINGS_TEST_DIR}")
set_tests_properties(run_install PROPERTIES FIXTURES_REQUIRED recordings TIMEOUT 900 RUN_SERIAL TRUE)

# The same round from the keyboard alone, tour included: no click at all.
add_test(NAME standalone_keys
    COMMAND "${BW_TEST_ENV}" "${CMAKE_CURRENT_SOURCE_DIR}/e2e/standalone_keys.sh"
            "$<TARGET_FILE:Bandwright_Standalone>" "${CMAKE_BINARY_DIR}/review/standalone")
set_tests_properties(standalone_keys PROPERTIES TIMEOUT 180 ${BW_REAL_WINDOW_TEST})

# The window on a 1366 x 768 screen (the first window fits whole) and at "uiscale" 1.5 (a click
# on the scaled QUESTION lights it), each under an X server of its own size.
add_test(NAME standalone_scale
    COMMAND "${BW_TEST_ENV}" "${CMAKE_CURRENT_SOURCE_DIR}/e2e/standalone_scale.sh"
            "$<TARGET_FILE:Bandwright_Standalone>" "${CMAKE_BINARY_DIR}/review/standalone")
set_tests_properties(standalone_scale PROPERTIES TIMEOUT 180 ${BW_SILENT_WINDOW_TEST})

# The user's own file: "Bandwright tones.flac" plays it (its tones in the recorded output), the
# next start plays it again, once deleted it gives its message and the default source, a path
# typed into the file chooser plays, and a command-line file that has gone leaves the one
# opened before playing.
add_test(NAME standalone_open_file
    COMMAND "${BW_TEST_ENV}" "${CMAKE_CURRENT_SOURCE_DIR}/e2e/standalone_open_file.sh"
            "$<TARGET_FILE:Bandwright_Standalone>" "${CMAKE_BINARY_DIR}/review/standalone")
set_tests_properties(standalone_open_file PROPERTIES TIMEOUT 180 ${BW_REAL_WINDOW_TEST})

# SMART free play in the real window: clicked on over a short history, the next question is
# asked at its band's staircase gain (measured at the output) and recorded so.
add_test(NAME standalone_smart
    COMMAND "${BW_TEST_ENV}" "${CMAKE_CURRENT_SOURCE_DIR}/e2e/standalone_smart.sh"
            "$<TARGET_FILE:Bandwright_Standalone>" "${CMAKE_BINARY_DIR}/review/standalone")
set_tests_properties(standalone_smart PROPERTIES TIMEOUT 180 ${BW_REAL_WINDOW_TEST})
# QUESTION, RESPONSE and the right arrow held for a second: the question's band is not heard
# beyond the response's own while the response is edited.
add_test(NAME standalone_response_edit
    COMMAND "${BW_TEST_ENV}" "${CMAKE_CURRENT_SOURCE_DIR}/e2e/standalone_response_edit.sh"
            "$<TARGET_FILE:Bandwright_Standalone>" "${CMAKE_BINARY_DIR}/review/standalone")
set_tests_properties(standalone_response_edit PROPERTIES TIMEOUT 180 ${BW_REAL_WINDOW_TEST})

# LEVEL MATCH switched by its key and a click: RESPONSE as loud as BYPASS with it, louder without;
# the preference holds it across a restart.
add_test(NAME standalone_level_match
    COMMAND "${BW_TEST_ENV}" "${CMAKE_CURRENT_SOURCE_DIR}/e2e/standalone_level_match.sh"
            "$<TARGET_FILE:Bandwright_Standalone>" "${CMAKE_BINARY_DIR}/review/standalone")
set_tests_properties(standalone_level_match PROPERTIES TIMEOUT 180 ${BW_REAL_WINDOW_TEST})

# A newcomer's little trips: no muted-input notice over the app's own sound (a note of ours on
# pass-through); keys after a menu pick; sound under PAUSE after the profile (with and without a
# pause) and after a level's report; a level started after an answer takes its first Enter.
add_test(NAME standalone_newcomer
    COMMAND "${BW_TEST_ENV}" "${CMAKE_CURRENT_SOURCE_DIR}/e2e/standalone_newcomer.sh"
            "$<TARGET_FILE:Bandwright_Standalone>" "${CMAKE_BINARY_DIR}/review/standalone")
set_tests_properties(standalone_newcomer PROPERTIES TIMEOUT 180 ${BW_REAL_WINDOW_TEST})
