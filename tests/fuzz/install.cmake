# The self-installation's readers of outside files: the location record and the payload manifest's version.
olvane_fuzz(install_records SOURCES install_records.cpp LIBS olvane_app)
