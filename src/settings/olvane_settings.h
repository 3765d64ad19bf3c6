/* The settings store: one table of typed settings and settings.ini, the file the app and the game share.
 *
 * Effective value, lowest layer first: the table's default, the file, the row's environment variable.
 * An environment value is a per-run override and is never written to the file. Lines of the file that
 * the table does not know are kept and written back in their sections.
 *
 * Order of use: register, set the log callback, load; then any mix of get, get text, set, set text,
 * reset, format and save. */
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Room for a string setting's text, terminator included (1023 characters at most). */
#define OLVANE_SETTING_TEXT_MAX 1024
/* Row flag: the change takes effect at the next start, not while running. */
#define OLVANE_SETTING_RESTART 0x1u
/* Largest settings file the store reads; a bigger file counts as unreadable and is never overwritten. */
#define OLVANE_SETTINGS_FILE_MAX (4u * 1024u * 1024u)

typedef enum OlvaneSettingType {
    OLVANE_SETTING_BOOL = 0,  /* written "true"/"false"; read also as 1/0, yes/no, on/off */
    OLVANE_SETTING_INT = 1,   /* clamped to [min, max] */
    OLVANE_SETTING_ENUM = 2,  /* one of choices; the value is the choice's index */
    OLVANE_SETTING_STRING = 3 /* free text of at most OLVANE_SETTING_TEXT_MAX - 1 characters */
} OlvaneSettingType;

typedef enum OlvaneSettingSource {
    OLVANE_SETTING_FROM_DEFAULT = 0, /* the stored value is the table's default */
    OLVANE_SETTING_FROM_FILE = 1,    /* the stored value came from the file or from a set call */
    OLVANE_SETTING_FROM_ENV = 2      /* the effective value is the environment variable's */
} OlvaneSettingSource;

/* One row of the table. The host fills `section` to `def_text`; the last five fields are the store's
 * and start zero. */
typedef struct OlvaneSetting {
    const char *section; /* "display" */
    const char *key;     /* "fullscreen" */
    OlvaneSettingType type;
    int def;                    /* default: bool, int or enum index (not used for strings) */
    int min, max;               /* range of an int */
    const char *const *choices; /* an enum's choice names, null-terminated, index order */
    const char *env;            /* overriding environment variable, or null */
    unsigned flags;             /* OLVANE_SETTING_RESTART or 0 */
    const char *help;           /* one line written above the key as a comment, or null */
    const char *def_text;       /* a string setting's default; null means "" */

    int stored; /* default or file value: what a save writes */
    int value;  /* effective value: stored, or the environment override */
    OlvaneSettingSource source;
    char stored_text[OLVANE_SETTING_TEXT_MAX]; /* a string setting's text as saved */
    char value_text[OLVANE_SETTING_TEXT_MAX];  /* a string setting's effective text */
} OlvaneSetting;

/* Keeps the table (which must outlive the store's use of it); every row goes to its default, then its
 * environment override. */
void olvane_settings_register(OlvaneSetting *table, size_t count);

/* Reads the file over the defaults. Returns the number of lines that set a known key, 0 for a null path
 * or a file that is not there, -1 when the file is there but cannot be read (then later saves to this
 * path fail until a save can read it again; see olvane_settings_save). */
int olvane_settings_load(const char *path);

/* Writes every setting and the kept lines through a flushed temporary file (path + ".tmp") and a rename.
 * 0 on success, -1 on failure (the old file is left as it was). A text longer than OLVANE_SETTINGS_FILE_MAX
 * bytes, which the next load could not read, is not written: -1.
 * When the last load could not read this same path, the save first reads it again: still unreadable
 * gives -1 and writes nothing; readable takes the file's values and kept lines, puts the settings
 * changed since that load back on top and then writes. */
int olvane_settings_save(const char *path);

/* 1 while the store holds back saves because the last load could not read its file, else 0. */
int olvane_settings_unreadable(void);

/* The first row whose section and key equal the arguments ignoring ASCII case; null when none. */
OlvaneSetting *olvane_settings_find(const char *section, const char *key);

/* 1 while the setting's environment variable holds its effective value (the pages show it locked and leave it
 * alone), 0 when it does not or the setting is unknown. */
int olvane_settings_from_env(const char *section, const char *key);

size_t olvane_settings_count(void);
/* The row at index; null at or past the count. */
OlvaneSetting *olvane_settings_at(size_t index);

/* The effective value, or fallback for an unknown setting. */
int olvane_settings_get(const char *section, const char *key, int fallback);

/* A string setting's effective text copied into buf (cut to size - 1 characters); returns buf, or
 * fallback when buf is null, size is 0, or the setting is unknown or not a string. */
const char *olvane_settings_get_text(const char *section, const char *key, char *buf, size_t size,
                                     const char *fallback);

/* Sets the stored value (bool: non-zero is 1; int: clamped). 1 when what a save writes changed, 0 when
 * not, -1 for an unknown setting, a string setting or a bad enum index. An environment override keeps
 * its hold on the effective value. */
int olvane_settings_set(const char *section, const char *key, int value);

/* Parses text as the setting's type and sets it (strings are trimmed; other types are not). Same results
 * as set; -1 also for null text, text that does not parse, is 1024 characters or more, or (for a string)
 * still holds a control character once trimmed. */
int olvane_settings_set_text(const char *section, const char *key, const char *text);

/* Puts a setting back to its default; the results of set and set text, -1 for an unknown setting. */
int olvane_settings_reset_to_default(const char *section, const char *key);

/* The value as the file writes it: "true"/"false", "%d", the choice name ("" out of range), or for a
 * string the row's stored_text (value unused). Returns buf ("" when buf is null or size is 0). */
const char *olvane_settings_format(const OlvaneSetting *setting, int value, char *buf, size_t size);

/* Reads settings from bytes in memory exactly as load reads a file's bytes (no path, so no guard);
 * -1 for more than OLVANE_SETTINGS_FILE_MAX bytes. */
int olvane_settings_load_bytes(const char *bytes, size_t size);

/* The text a save would write now (CR LF lines), cut to size - 1 bytes in buf (which may be null);
 * returns its full length. */
size_t olvane_settings_text(char *buf, size_t size);

/* The report callback (one call a message, no line end); null for none. Never called under the lock. */
void olvane_settings_set_log(void (*log)(const char *message));

#ifdef __cplusplus
}
#endif
