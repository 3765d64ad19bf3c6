# The base under the OS layer: paths and their texts, the case rule for names, lines and UTF-8 cuts, the log line.
olvane_test(paths_test SOURCES paths_test.cpp LIBS olvane_base)
olvane_test(ascii_case_test SOURCES ascii_case_test.cpp LIBS olvane_base)
olvane_test(log_line_test SOURCES log_line_test.cpp LIBS olvane_base)
olvane_test(text_lines_test SOURCES text_lines_test.cpp LIBS olvane_base)
