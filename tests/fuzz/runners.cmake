# The helper programs' outside files: the mod manager's view.ini and progress.ini, its fighter notice, and the save
# importer's result.ini.
set(_mods ${CMAKE_SOURCE_DIR}/src/mods)
olvane_fuzz(runners_view SOURCES runners_view.cpp ${_mods}/mod_view_file.cpp ${_mods}/mod_inventory.cpp
            ${_mods}/mod_inventory_lines.cpp ${_mods}/texture_order.cpp LIBS olvane_os)
target_include_directories(fuzz_runners_view PRIVATE ${_mods})
olvane_fuzz(runners_save_result SOURCES runners_save_result.cpp ${_mods}/save_import_result.cpp)
target_include_directories(fuzz_runners_save_result PRIVATE ${_mods})
olvane_fuzz(fighter_notice SOURCES fighter_notice.cpp LIBS olvane_app)
target_include_directories(fuzz_fighter_notice PRIVATE ${_mods})
