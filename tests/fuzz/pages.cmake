# The game's last-error.txt, read by Home.
olvane_fuzz(last_error SOURCES last_error.cpp LIBS olvane_app)
