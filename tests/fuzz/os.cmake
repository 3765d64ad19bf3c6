# The operating-system layer's readers of outside files: the desktop shortcut and the XDG user-dirs file.
olvane_fuzz(desktop_entry SOURCES desktop_entry.cpp LIBS olvane_os)
olvane_fuzz(user_dirs SOURCES user_dirs.cpp LIBS olvane_os)
# The POSIX form's reader of another process's status, behind the hand-off and the clean-up of temporary leftovers.
olvane_fuzz(process_stat SOURCES process_stat.cpp LIBS olvane_os)
