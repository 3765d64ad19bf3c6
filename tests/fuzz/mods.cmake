# The mod folder files a player or a mod author writes (manifest.ini, language.ini, builder.json, the pack list
# text) and the game's fighter table.
set(_mods ${CMAKE_SOURCE_DIR}/src/mods)
set(_mods_pure ${_mods}/mod_inventory.cpp ${_mods}/mod_inventory_lines.cpp ${_mods}/mod_inventory_selection.cpp
               ${_mods}/texture_order.cpp ${_mods}/fighters.cpp)
olvane_fuzz(mods_pack_files SOURCES mods_pack_files.cpp ${_mods_pure} LIBS olvane_os)
olvane_fuzz(mods_roster SOURCES mods_roster.cpp ${_mods_pure} LIBS olvane_os)
target_include_directories(fuzz_mods_pack_files PRIVATE ${_mods})
target_include_directories(fuzz_mods_roster PRIVATE ${_mods})
