# Opening, parsing and saving the full settings file.
olvane_bench(settings_open_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/settings_open_bench.cpp LIBS olvane_catalog)
