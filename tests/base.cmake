# The base under the OS layer: paths and their texts, and the case rule for names.
olvane_test(paths_test SOURCES paths_test.cpp LIBS olvane_base)
olvane_test(ascii_case_test SOURCES ascii_case_test.cpp LIBS olvane_base)
