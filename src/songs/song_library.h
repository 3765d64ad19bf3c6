/* The player's own songs: the scan that finds their music files under the data folder and the extra folders of
 * [songs] folders, the record of which of them are in the game (song-state/library.txt), and the tag reader that
 * names them for the Songs page in text the game's menus can draw.
 *
 *   Library      SongEntry, song_library_folder / _scan / _save / _id
 *   Tags         SongTags, song_is_music_file, song_read_tags
 *   In memory    the readers' cores over bytes or a file's reads, for tests, fuzzing and the bench */
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Library ---------------------------------------------------------------------------------------------------- */

#define SONG_LIBRARY_PATH 1024 /* room of a path, terminator included */
#define SONG_LIBRARY_MAX 1024  /* the most songs one scan returns */
#define SONG_LIBRARY_ROOM 27   /* the player's songs the game holds next to its own 33 */

typedef struct SongEntry {
    char path[SONG_LIBRARY_PATH]; /* full path, UTF-8 */
    char id[16];                  /* "u" + 8 lower-case hex digits: the song's folder in the game's converted music */
    int on;                       /* 1: in the game (the default) */
    int interactive;              /* 1: the experimental interactive arrangement; 0: straight */
} SongEntry;

/* The default songs folder (<data root>/songs) into out, cut to size; the folder is made when missing. */
void song_library_folder(const char *data_root, char *out, size_t size);

/* The music files found, sorted by path, duplicates dropped, each with its id and the choices of library.txt.
 * Returns the count (at most max). */
int song_library_scan(const char *data_root, SongEntry *out, int max);

/* song_library_scan with the [songs] folders text given rather than read from the settings: for a scan off the main
 * thread, which then touches nothing but the files. */
int song_library_scan_folders(const char *data_root, const char *folders, SongEntry *out, int max);

/* Writes the choices of n entries to library.txt; 1 on success, 0 on failure (the old file is kept). */
int song_library_save(const char *data_root, const SongEntry *entries, int n);

/* The id of a path into out (at least 10 bytes): FNV-1a over the path with "\" read as "/" and ASCII lowered. */
void song_library_id(const char *path, char *out, size_t size);

/* ---- Tags ------------------------------------------------------------------------------------------------------- */

typedef struct SongTags {
    char title[48]; /* ASCII, at most 47 characters, trimmed */
    char artist[48];
    char album[48];
} SongTags;

/* 1 when the path's extension is mp3, flac, ogg or wav (ignoring ASCII case), else 0. */
int song_is_music_file(const char *path);

/* Fills out from the file's tags and then its name and folder; 1, or 0 with every field empty when the file cannot
 * be opened, its size cannot be told, it is empty or reading fails. */
int song_read_tags(const char *path, SongTags *out);

/* ---- In memory -------------------------------------------------------------------------------------------------- */

/* Applies the lines of a library file's bytes to the entries whose ids they name. */
void song_library_apply(const char *bytes, size_t size, SongEntry *entries, int n);

/* The tag reader over bytes already read (the head of the file and, past 4 MiB, its last 128 bytes); `path` gives
 * the kind of file and the name-based fallbacks. Always fills out; returns 1. */
int song_read_tags_from(const char *path, const unsigned char *bytes, size_t size, SongTags *out);

/* Reads up to `size` bytes at `offset` of an open file into `out`: the count read (fewer only at the file's end), or
 * -1 on a read error. */
typedef long long (*SongReadAt)(void *file, unsigned long long offset, void *out, size_t size);

/* song_read_tags over a file of `size` bytes read through `read`: only the bytes that hold the tags are asked for.
 * 0 with every field empty when the size rules the file out or a read fails. */
int song_read_tags_at(const char *path, unsigned long long size, SongReadAt read, void *file, SongTags *out);

/* The whole-head reading song_read_tags stands for: the file's first 4 MiB and, past them, its last 128 bytes read at
 * once, then song_read_tags_from. The same answer, at the cost of the whole head; the reference for tests and bench. */
int song_read_tags_whole(const char *path, SongTags *out);

#ifdef __cplusplus
}
#endif
