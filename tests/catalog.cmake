# The settings catalogue: its rows, opening settings.ini over it, the presets and the launcher rule.
olvane_test(catalog_rows_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/catalog_rows_test.cpp
            LIBS olvane_catalog olvane_input olvane_os)
olvane_test(catalog_open_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/catalog_open_test.cpp LIBS olvane_catalog olvane_os)
olvane_test(catalog_experience_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/catalog_experience_test.cpp
            LIBS olvane_catalog olvane_os)
olvane_test(catalog_launcher_rule_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/catalog_launcher_rule_test.cpp
            LIBS olvane_catalog)
