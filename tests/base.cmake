# The base under the OS layer: paths and their texts.
olvane_test(paths_test SOURCES paths_test.cpp LIBS olvane_base)
