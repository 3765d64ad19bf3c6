# The song library file and the song tag reader, over bytes.
olvane_fuzz(song_library_file SOURCES song_library_file.cpp LIBS olvane_songs)
olvane_fuzz(song_tags SOURCES song_tags.cpp LIBS olvane_songs)
# A profile's Beatbox file, which the game writes too: the reader alone, without the page that draws it.
olvane_fuzz(beatbox_file SOURCES beatbox_file.cpp LIBS olvane_songs)
