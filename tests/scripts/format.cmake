# The C++ lines changed on the branch follow .clang-format.
add_test(NAME source_format
         COMMAND "${CMAKE_SOURCE_DIR}/tools/format/check_changed_lines.sh" "${CMAKE_SOURCE_DIR}")
add_test(NAME source_format_checker
         COMMAND /usr/bin/python3 -B -m unittest test_spacing_only
         WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}/tools/format")
