# The helper programs' outside files: the mod manager's view.ini and progress.ini, its fighter notice, and the save
# importer's result.ini.
olvane_fuzz(runners_view SOURCES runners_view.cpp LIBS olvane_mods)
olvane_fuzz(runners_save_result SOURCES runners_save_result.cpp LIBS olvane_mods)
olvane_fuzz(fighter_notice SOURCES fighter_notice.cpp LIBS olvane_mods)
