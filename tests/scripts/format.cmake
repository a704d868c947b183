# The C++ lines changed on the branch follow .clang-format.
add_test(NAME source_format
         COMMAND "${CMAKE_SOURCE_DIR}/tools/format/check_changed_lines.sh" "${CMAKE_SOURCE_DIR}")
