# The mod folder files a player or a mod author writes (manifest.ini, language.ini, builder.json, the pack list
# text) and the game's fighter table.
olvane_fuzz(mods_pack_files SOURCES mods_pack_files.cpp LIBS olvane_mods)
olvane_fuzz(mods_roster SOURCES mods_roster.cpp LIBS olvane_mods)
