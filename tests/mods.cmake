# The mods module's inventory, load order and roster without a window; the Mods page drawn in a UI context without a
# window and driven through scripted runs of the real program.
olvane_test(mods_inventory_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/mods_inventory_test.cpp LIBS olvane_mods)
olvane_test(mods_texture_order_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/mods_texture_order_test.cpp LIBS olvane_mods)
olvane_test(mods_fighters_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/mods_fighters_test.cpp LIBS olvane_mods)
olvane_test(mods_page_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/mods_page_test.cpp LIBS olvane_launcher)
olvane_test(mods_page_run_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/mods_page_run_test.cpp LIBS olvane_app olvane_os
            TIMEOUT 300)
