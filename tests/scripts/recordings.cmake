# The looping recordings: rendered once into the build folder (a fresh render each run),
# then checked by rule, played through the plug-in's loader, and rendered again into a
# user's folder to show that only missing files are written.
set(BW_RECORDINGS_TEST_DIR "${CMAKE_BINARY_DIR}/test-recordings")
set(BW_RECORDINGS_TOOLS "${CMAKE_SOURCE_DIR}/tools/recordings")

add_test(NAME recordings_render
         COMMAND "${BW_TEST_ENV}" "${CMAKE_SOURCE_DIR}/scripts/render-recordings.sh"
                 --force --dest "${BW_RECORDINGS_TEST_DIR}")
set_tests_properties(recordings_render PROPERTIES FIXTURES_SETUP recordings TIMEOUT 900)

add_test(NAME recordings_rules
         COMMAND /usr/bin/python3 -B "${BW_RECORDINGS_TOOLS}/check.py" "${BW_RECORDINGS_TEST_DIR}")
set_tests_properties(recordings_rules PROPERTIES FIXTURES_REQUIRED recordings TIMEOUT 900)

add_test(NAME recordings_playback
         COMMAND "${CMAKE_COMMAND}" -E env "BANDWRIGHT_RECORDINGS_DIR=${BW_RECORDINGS_TEST_DIR}"
                 "${BW_TEST_ENV}" $<TARGET_FILE:bandwright_tests> --gtest_filter=Recordings.* --gtest_brief=1)
set_tests_properties(recordings_playback PROPERTIES FIXTURES_REQUIRED recordings TIMEOUT 600)

add_test(NAME recordings_rerun
         COMMAND "${BW_TEST_ENV}" bash "${BW_RECORDINGS_TOOLS}/test_rerun.sh"
                 "${CMAKE_SOURCE_DIR}" "${BW_RECORDINGS_TEST_DIR}")
set_tests_properties(recordings_rerun PROPERTIES FIXTURES_REQUIRED recordings TIMEOUT 600)

# The checker itself, on small synthetic loops with one fault each.
add_test(NAME recordings_checker
         COMMAND /usr/bin/python3 -B -m unittest test_check
         WORKING_DIRECTORY "${BW_RECORDINGS_TOOLS}")
set_tests_properties(recordings_checker PROPERTIES TIMEOUT 600)

# Level matching's goal table: every question as loud as BYPASS, for noise and the recordings.
add_test(NAME recordings_level_match
         COMMAND "${CMAKE_COMMAND}" -E env "BANDWRIGHT_RECORDINGS_DIR=${BW_RECORDINGS_TEST_DIR}"
                 "${BW_TEST_ENV}" $<TARGET_FILE:bandwright_tests> --gtest_filter=RecordingsLevelMatch.* --gtest_brief=1)
set_tests_properties(recordings_level_match PROPERTIES FIXTURES_REQUIRED recordings TIMEOUT 600)
