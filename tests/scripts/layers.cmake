# The folders of src/ form layers: the include graph between them prints and has no cycle.
add_test(NAME source_layers
         COMMAND /usr/bin/python3 -B "${CMAKE_SOURCE_DIR}/tools/layers/folder_graph.py" "${CMAKE_SOURCE_DIR}/src")
add_test(NAME source_layers_checker
         COMMAND /usr/bin/python3 -B -m unittest test_folder_graph
         WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}/tools/layers")
