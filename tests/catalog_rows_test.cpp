// The catalogue's rows: how many, in which sections and order, defaults that the store accepts, the
// fillers' room rules, agreement with the input layer's names and default pad map, and the file the
// defaults make.
#include <gtest/gtest.h>

#include <string.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "catalog_fixture.h"
#include "input_map.h"

using catalog_test::SettingsFile;

namespace {

// The pointers lead into the live catalogue and are not copies, so a value set through the store
// afterwards shows in the rows already collected. They come in catalogue order, which the section
// and keyboard tests rely on.
std::vector<OlvaneSetting *> rows() {
    std::vector<OlvaneSetting *> out;
    for (size_t i = 0; i < olvane_settings_count(); ++i)
        out.push_back(olvane_settings_at(i));
    return out;
}

// The choices are a list of names that ends with a null pointer. A row with no list at all counts
// as 0, so an enum row that lacks one fails the check for at least two choices instead of being
// read through a null pointer.
size_t choice_count(const OlvaneSetting *s) {
    size_t n = 0;
    while (s->choices && s->choices[n])
        ++n;
    return n;
}

// A null text has no control characters, so rows without help or default text pass. The cast
// matters where char is signed: a UTF-8 byte such as 0xC3 would be -61 there, below 0x20, and
// accented text would be taken for a control character.
bool has_control_char(const char *text) {
    for (const char *p = text; p && *p; ++p)
        if (static_cast<unsigned char>(*p) < 0x20 || *p == 0x7f)
            return true;
    return false;
}

} // namespace

TEST(CatalogRows, HasEveryRowOnceInFileOrder) {
    pc_settings_open("");
    ASSERT_EQ(olvane_settings_count(), 115u);

    // Sections in the order of their first row, with their row counts.
    std::vector<std::string> order;
    // Looking up a new section creates its count at 0, so the test for 0 before the increment is
    // true just for a section's first row. That puts each section into the order list once.
    std::map<std::string, int> per_section;
    std::set<std::string> names;
    for (const OlvaneSetting *s : rows()) {
        if (per_section[s->section]++ == 0)
            order.push_back(s->section);
        // The section is part of the name, so two sections may share a key, while a second row
        // with the same section and key makes the insert report false.
        EXPECT_TRUE(names.insert(std::string(s->section) + "." + s->key).second) << s->section << "." << s->key;
    }
    EXPECT_EQ(order, (std::vector<std::string>{"textures", "display", "input", "gamepad", "keyboard", "launcher",
                                               "debug", "ui", "language", "songs", "cheats"}));
    const std::map<std::string, int> expected{{"textures", 5},  {"display", 20}, {"input", 9},  {"gamepad", 22},
                                              {"keyboard", 24}, {"launcher", 2}, {"debug", 13}, {"ui", 3},
                                              {"language", 5},  {"songs", 7},    {"cheats", 5}};
    EXPECT_EQ(per_section, expected);
}

// Each row's default is first checked against the limits of its type, then sent through the store
// as text. Both are needed: a default outside its range could still be accepted by the store, but
// as another value.
TEST(CatalogRows, EveryDefaultIsAValueTheStoreAccepts) {
    pc_settings_open("");
    for (OlvaneSetting *s : rows()) {
        SCOPED_TRACE(std::string(s->section) + "." + s->key);
        EXPECT_EQ(s->source, OLVANE_SETTING_FROM_DEFAULT);
        switch (s->type) {
        case OLVANE_SETTING_BOOL: EXPECT_TRUE(s->def == 0 || s->def == 1); break;
        case OLVANE_SETTING_INT:
            EXPECT_LE(s->min, s->max);
            EXPECT_GE(s->def, s->min);
            EXPECT_LE(s->def, s->max);
            break;
        case OLVANE_SETTING_ENUM:
            // An enum's value is an index into its choices, so with two choices just 0 and 1 are
            // valid defaults. Being an ASSERT, a failure here leaves the whole test, and the rows
            // after this one are not checked.
            ASSERT_GE(choice_count(s), 2u);
            EXPECT_GE(s->def, 0);
            EXPECT_LT(static_cast<size_t>(s->def), choice_count(s));
            break;
        case OLVANE_SETTING_STRING:
            // The length must stay strictly below the limit because the buffers of that size also
            // hold the closing zero.
            EXPECT_LT(strlen(s->def_text ? s->def_text : ""), static_cast<size_t>(OLVANE_SETTING_TEXT_MAX));
            EXPECT_FALSE(has_control_char(s->def_text));
            break;
        default: ADD_FAILURE() << "unknown type " << s->type;
        }
        // Writing the default and reading it back through the store gives the default again.
        char buf[OLVANE_SETTING_TEXT_MAX];
        const std::string written = olvane_settings_format(s, s->def, buf, sizeof buf);
        // A negative result is a refusal. The comparison after it reads the stored value, not the
        // one in effect, since an environment override can hide what the store holds.
        EXPECT_GE(olvane_settings_set_text(s->section, s->key, written.c_str()), 0) << written;
        if (s->type == OLVANE_SETTING_STRING)
            EXPECT_STREQ(s->stored_text, s->def_text ? s->def_text : "");
        else
            EXPECT_EQ(s->stored, s->def);
        // Help is one comment line of the file; a line end in it would start a line the game reads as a key.
        EXPECT_FALSE(has_control_char(s->help));
        // A variable name is optional. Searching backwards from position 0 can match just at the
        // start, so this is a test for the prefix.
        if (s->env) {
            EXPECT_EQ(std::string(s->env).rfind("OLVANE_", 0), 0u) << s->env;
        }
        // Masking out the restart bit must leave nothing: a row's flags are either 0 or that one
        // bit, and a new flag has to be added here.
        EXPECT_EQ(s->flags & ~OLVANE_SETTING_RESTART, 0u);
    }
}

TEST(CatalogRows, PresetAndRangeRowsSayWhatTheyAre) {
    pc_settings_open("");
    struct Case {
        const char *section, *key;
        int def, min, max;
    } cases[] = {
        {"textures", "cache_mb", PC_TEXTURE_CACHE_MB, 32, 4096},
        {"display", "window_width", 1920, 320, 16384},
        {"display", "widescreen_fov_cap", 150, 90, 170},
        {"cheats", "story_hero", -1, -1, CHEAT_FIGHTER_MAX},
        {"gamepad", "button_threshold", 50, 10, 90},
        {"ui", "scale", 100, 60, 250},
    };
    for (const Case &c : cases) {
        const OlvaneSetting *s = olvane_settings_find(c.section, c.key);
        ASSERT_NE(s, nullptr) << c.key;
        EXPECT_EQ(s->type, OLVANE_SETTING_INT) << c.key;
        EXPECT_EQ(s->def, c.def) << c.key;
        EXPECT_EQ(s->min, c.min) << c.key;
        EXPECT_EQ(s->max, c.max) << c.key;
    }
    // A number above the range is accepted and brought down to the maximum, not refused: 500 is
    // stored as CHEAT_FIGHTER_MAX.
    EXPECT_EQ(olvane_settings_set_text("cheats", "story_hero", "500"), 1);
    EXPECT_EQ(olvane_settings_get("cheats", "story_hero", 0), CHEAT_FIGHTER_MAX);
}

TEST(CatalogRows, FillersWriteNothingWithoutTheirRoom) {
    using Filler = size_t (*)(OlvaneSetting *, size_t);
    // The last two numbers are the rows the filler reports and the rows it clears. The input
    // filler needs room for 64, clears 64 and fills 55 (9 input, 22 gamepad and 24 keyboard rows);
    // with room for 63 it touches nothing. The language filler takes 4 or 5, and more room than
    // that changes nothing.
    struct Case {
        const char *name;
        Filler fill;
        size_t room;
        size_t written;
        size_t zeroed;
    } cases[] = {
        {"input", pc_input_settings, 63, 0, 0},
        {"input", pc_input_settings, 64, 55, 64},
        {"input", pc_input_settings, 160, 55, 64},
        {"ui", pc_ui_settings, 7, 0, 0},
        {"ui", pc_ui_settings, 8, 7, 7},
        {"debug", pc_debug_settings, 10, 0, 0},
        {"debug", pc_debug_settings, 11, 11, 11},
        {"language", pc_language_settings, 3, 0, 0},
        {"language", pc_language_settings, 4, 4, 4},
        {"language", pc_language_settings, 5, 5, 5},
        {"language", pc_language_settings, 8, 5, 5},
        {"songs", pc_songs_settings, 6, 0, 0},
        {"songs", pc_songs_settings, 7, 7, 7},
        {"cheats", cheats_settings, 4, 0, 0},
        {"cheats", cheats_settings, 5, 5, 5},
    };
    static OlvaneSetting table[PC_SETTINGS_MAX];
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " with room " + std::to_string(c.room));
        // A pattern that is neither zero nor a filled row tells the three outcomes apart: rows
        // written, rows cleared but unused, and rows left alone. It is laid down again for each
        // case so that no earlier result shows through.
        memset(table, 0xAB, sizeof table);
        EXPECT_EQ(c.fill(table, c.room), c.written);
        for (size_t i = 0; i < PC_SETTINGS_MAX; ++i) {
            const unsigned char *bytes = reinterpret_cast<const unsigned char *>(&table[i]);
            if (i < c.written) {
                EXPECT_NE(table[i].section, nullptr);
                // The filler doesn't set this text, so a zero here shows that it cleared the row
                // first; without that the 0xAB pattern would still stand.
                EXPECT_EQ(table[i].stored_text[0], 0) << "row " << i << " not zeroed";
            } else if (i < c.zeroed) {
                // Just the input filler clears more than it fills: with 55 written and 64 cleared,
                // these are rows 55 to 63.
                EXPECT_EQ(table[i].section, nullptr) << "row " << i;
            } else {
                // Past the rows it fills the table is not touched.
                EXPECT_EQ(bytes[0], 0xAB) << "row " << i;
                // The first and last bytes stand for the whole row, which catches a clear that
                // runs over the end of the filled part.
                EXPECT_EQ(bytes[sizeof(OlvaneSetting) - 1], 0xAB) << "row " << i;
            }
        }
        // A null table yields 0 rows even where the room would be enough.
        EXPECT_EQ(c.fill(nullptr, c.room), 0u);
    }
    memset(table, 0, sizeof table);
    // With room for 4 the row left out is the last one, "game", and the four before it keep their
    // places.
    ASSERT_EQ(pc_language_settings(table, 4), 4u);
    EXPECT_STREQ(table[3].key, "subtitle_size");
    ASSERT_EQ(pc_language_settings(table, 5), 5u);
    EXPECT_STREQ(table[4].key, "game");
}

// The input layer reads [gamepad] and [keyboard] by its control names and falls back to its default pad
// map; both must describe the same controller.
TEST(CatalogRows, InputRowsMatchTheInputLayer) {
    pc_settings_open("");
    InputPadMap map;
    xbox_InputMap_PadMapDefaults(&map);
    // Pad controls are the first numbers of the same control numbering that the keyboard rows use
    // below, so one name function serves both sections.
    for (int c = 0; c < INPUT_PAD_CONTROL_COUNT; ++c) {
        const char *name = xbox_InputMap_ControlName(c);
        const OlvaneSetting *s = olvane_settings_find("gamepad", name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_STREQ(s->key, name);
        EXPECT_STREQ(s->def_text, xbox_InputMap_SourceName(map.source[c])) << name;
    }
    EXPECT_EQ(olvane_settings_get("gamepad", "left_deadzone", -1), map.deadzone_left);
    EXPECT_EQ(olvane_settings_get("gamepad", "right_deadzone", -1), map.deadzone_right);
    EXPECT_EQ(olvane_settings_get("gamepad", "trigger_threshold", -1), map.trigger_threshold);
    EXPECT_EQ(olvane_settings_get("gamepad", "button_threshold", -1), map.button_threshold);
    EXPECT_EQ(olvane_settings_get("gamepad", "left_stick", -1), map.left_stick);
    EXPECT_EQ(olvane_settings_get("gamepad", "right_stick", -1), map.right_stick);

    // The [keyboard] rows in control order, each default a list of real key names.
    std::vector<const OlvaneSetting *> keyboard;
    for (const OlvaneSetting *s : rows())
        if (strcmp(s->section, "keyboard") == 0)
            keyboard.push_back(s);
    // The index into this list is used as the control number, so the sizes must agree before the
    // loop reads from it.
    ASSERT_EQ(keyboard.size(), static_cast<size_t>(INPUT_CONTROL_COUNT));
    for (int c = 0; c < INPUT_CONTROL_COUNT; ++c) {
        EXPECT_STREQ(keyboard[c]->key, xbox_InputMap_ControlName(c));
        // Fresh bindings for each control, so the count below comes from this row's text alone.
        InputBindings b{};
        EXPECT_EQ(xbox_InputMap_BindingsParse(&b, c, keyboard[c]->def_text), 0) << keyboard[c]->def_text;
        // Parsing without an error is not enough, as the control must also end up with at least
        // one key.
        EXPECT_GE(b.count[c], 1) << keyboard[c]->key;
    }
}

TEST(CatalogRows, RestoredSongHelpNamesTheSong) {
    pc_settings_open("");
    const OlvaneSetting *s = olvane_settings_find("songs", "restored");
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->help, nullptr);
    const std::string help = s->help;
    EXPECT_NE(help.find(std::string("\"") + PC_RESTORED_SONG_TITLE + "\""), std::string::npos) << help;
    EXPECT_NE(help.find(PC_RESTORED_SONG_PERFORMER), std::string::npos) << help;
    EXPECT_NE(help.find("Beatbox"), std::string::npos) << help;
    EXPECT_EQ(s->def, 1);
    EXPECT_STREQ(s->env, "OLVANE_SONGS_RESTORED");
    EXPECT_EQ(s->flags, OLVANE_SETTING_RESTART);
}

// The whole file a first run writes, byte for byte: every section, key, default, help line, range and
// choice list as the game reads them.
TEST_F(SettingsFile, FirstRunWritesTheDefaultsFile) {
    ASSERT_EQ(open(), 0);
    const std::string expected = olvane_test::read_file(olvane_test::fixtures() / "catalog" / "defaults.ini");
    // An empty fixture stops the test here instead of being compared.
    ASSERT_FALSE(expected.empty());
    // The store ends its lines with a carriage return and a line feed, so the fixture must keep
    // the same line ends; a tool that converts them makes this fail.
    EXPECT_EQ(contents(), expected);
    EXPECT_EQ(open(), 115);
}
