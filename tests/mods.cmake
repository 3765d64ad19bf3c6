# The mods module's pure parts (inventory, load order, roster) are tested on their own sources over the OS layer's
# reader, without a window; the Mods page is drawn in a UI context without a window and driven through scripted runs
# of the real program.
set(_mods ${CMAKE_SOURCE_DIR}/src/mods)
set(_mods_pure ${_mods}/mod_inventory.cpp ${_mods}/mod_inventory_lines.cpp ${_mods}/mod_inventory_selection.cpp
               ${_mods}/texture_order.cpp ${_mods}/fighters.cpp)
olvane_test(mods_inventory_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/mods_inventory_test.cpp ${_mods_pure}
            LIBS olvane_os)
olvane_test(mods_texture_order_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/mods_texture_order_test.cpp ${_mods_pure}
            LIBS olvane_os)
olvane_test(mods_fighters_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/mods_fighters_test.cpp ${_mods_pure}
            LIBS olvane_os)
foreach(_t mods_inventory_test mods_texture_order_test mods_fighters_test)
  target_include_directories(${_t} PRIVATE ${_mods})
endforeach()
olvane_test(mods_page_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/mods_page_test.cpp LIBS olvane_launcher)
olvane_test(mods_page_run_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/mods_page_run_test.cpp LIBS olvane_app olvane_os
            TIMEOUT 300)
