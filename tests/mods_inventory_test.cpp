// The installed-mod inventory over real folders: which folders are chosen, what kind each is, what is wrong with
// it, and which generated packs form one group.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc_mods.h"
#include "test_support.h"

namespace fs = std::filesystem;
using olvane_test::write_file;

namespace {

const std::string k_good = "[pack]\nschema = 1\n";
// 64 lower-case hex digits. Folder names of generated packs carry only the first 12 of them,
// 0123456789ab.
const std::string k_recipe = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// A mods folder that lasts as long as the object. dir must stay declared before root, which is
// built from it. Calling texture and language with one name gives a folder that holds both kinds
// of file.
struct Mods {
    olvane_test::TempDir dir;
    fs::path root = dir / "mods";
    Mods() { fs::create_directories(root); }
    // The name is taken as UTF-8 on every platform, not in the system's own code page.
    fs::path folder(const std::string &name) const { return root / fs::u8path(name); }
    void texture(const std::string &name, const std::string &manifest = k_good) const {
        write_file(folder(name) / "manifest.ini", manifest);
    }
    void language(const std::string &name, const std::string &ini) const {
        write_file(folder(name) / "language.ini", ini);
    }
};

// Member order and value types are the ones the recipe check accepts, so changing this text breaks
// the tests that expect a generated pack.
std::string builder(const std::string &policy, const std::string &recipe = k_recipe) {
    return "{\"schema\": 1, \"product\": \"VantorVeriluneHD\", \"recipe_id\": \"" + recipe + "\", \"png_mips\": \"" +
           policy + "\"}";
}

// A generated component named as the generator names it.
std::string generated(const Mods &m, const std::string &policy, const std::string &stated = std::string()) {
    // For the opacity policy this gives verilune-hd-0123456789ab-opacity.
    std::string name = "verilune-hd-" + k_recipe.substr(0, 12) + "-" + policy;
    // stated lets the manifest name another policy than the folder and builder.json do; left
    // empty, all three agree.
    m.texture(name, "[pack]\nschema=1\npng_mips=" + (stated.empty() ? policy : stated) + "\n[textures]\n");
    write_file(m.folder(name) / "builder.json", builder(policy));
    return name;
}

// Keeps the order of the packs, so comparing the result checks the sorting as well as the choice.
std::vector<std::string> names(const std::vector<pcui::Pack> &packs) {
    std::vector<std::string> out;
    for (const pcui::Pack &p : packs)
        out.push_back(p.name);
    return out;
}

} // namespace

// ---- Text rules
// ---------------------------------------------------------------------------------------------------------

TEST(ModsText, TrimTakesOnlyBlanksAndLineEnds) {
    EXPECT_EQ(pcui::trim(" \t\r\nab c\n\r\t "), "ab c");
    EXPECT_EQ(pcui::trim(" \t\r\n"), "");
    // Vertical tab and form feed stay, so a trim built on isspace would fail here.
    EXPECT_EQ(pcui::trim("\vx\f"), "\vx\f");
}

// The device check goes by what stands before the first dot, in either letter case: aux.tar.gz and
// Nul.txt are refused, while x.CON passes. com10 and LPT pass because a port name needs exactly
// one digit.
TEST(ModsText, PackNames) {
    for (const char *ok :
         {"a", "A-b_c.9", ".x", "verilune-hd", "a-", "CONSOLE", "com10", "LPT", "nul_pack", "x.CON", "COMx"})
        EXPECT_TRUE(pcui::pack_name(ok)) << ok;
    // An option for the mod manager, a name Windows shortens to the Mods folder itself ("..." loses its dots) or
    // to another name, and the device names Windows opens in every folder.
    for (const char *bad : {"",        ".",          "..",   "a b",  "a/b",      "a\\b",  "caf\xC3\xA9", "a;b",
                            "a:b",     "-",          "--id", "-x.y", "...",      "pack.", "CON",         "con",
                            "Nul.txt", "aux.tar.gz", "PRN",  "COM1", "com9.zip", "LPT0",  "lpt5"})
        EXPECT_FALSE(pcui::pack_name(bad)) << bad;
}

TEST(ModsText, PathAsUtf8) { EXPECT_EQ(pcui::path_utf8(fs::u8path("mods/caf\xC3\xA9")), "mods/caf\xC3\xA9"); }

// ---- Header checks
// --------------------------------------------------------------------------------------------------------

TEST(ModsManifest, HeaderCases) {
    struct Case {
        const char *what;
        std::string text;
        const char *problem;
    };
    // One character over the longest header line that is accepted.
    const std::string long_line(2049, 'x');
    // The line end is taken off before the length is measured: 2048 characters with CR LF pass,
    // although the CR would make them 2049. Reading goes on past a good schema line up to the next
    // section, so a later schema or a long line still counts. The value is compared as text, which
    // is why 01 is refused.
    const std::vector<Case> cases = {
        {"plain", "[pack]\nschema=1\n", ""},
        {"spaces, BOM and CR LF", "\xEF\xBB\xBF[pack]\r\n  schema  =  1  \r\n", ""},
        {"comments and blanks", "; note\n# note\n\n[pack]\nname=x\nschema=1\n", ""},
        {"value 01", "[pack]\nschema=01\n", "Unsupported manifest schema (expected 1)"},
        {"capital key", "[pack]\nSchema=1\n", "Unsupported manifest schema (expected 1)"},
        {"wrong section", "[other]\nschema=1\n", "Unsupported manifest schema (expected 1)"},
        {"section not alone", "[pack] x\nschema=1\n", "Unsupported manifest schema (expected 1)"},
        {"later schema wins", "[pack]\nschema=1\nschema=2\n", "Unsupported manifest schema (expected 1)"},
        {"empty file", "", "Unsupported manifest schema (expected 1)"},
        {"header ends at next section", "[pack]\nschema=1\n[textures]\n" + long_line + "\n", ""},
        {"long line before the schema", "[pack]\n" + long_line + "\nschema=1\n", "Manifest header line too long"},
        {"long line after the schema", "[pack]\nschema=1\n" + long_line + "\n", "Manifest header line too long"},
        {"2048 is not too long", "[pack]\n" + std::string(2048, 'x') + "\r\nschema=1\n", ""},
        {"2049 with CR LF", "[pack]\n" + long_line + "\r\nschema=1\n", "Manifest header line too long"},
    };
    // A fresh mods folder for each case, so nothing is left over from the case before.
    for (const Case &c : cases) {
        Mods m;
        m.texture("p", c.text);
        EXPECT_EQ(pcui::manifest_problem(m.folder("p")), c.problem) << c.what;
    }
}

TEST(ModsManifest, SchemaMustBeWithinTheFirst128Lines) {
    Mods m;
    std::string text = "[pack]\n";
    for (int i = 0; i < 126; ++i)
        text += "k=v\n";
    m.texture("at128", text + "schema=1\n");
    m.texture("at129", text + "k=v\nschema=1\n");
    EXPECT_EQ(pcui::manifest_problem(m.folder("at128")), "");
    EXPECT_EQ(pcui::manifest_problem(m.folder("at129")), "Unsupported manifest schema (expected 1)");
}

TEST(ModsManifest, MissingOrUnreadable) {
    Mods m;
    fs::create_directories(m.folder("empty"));
    // A folder in the manifest's place exists but cannot be read as a file; it gets the same
    // message as no manifest at all.
    fs::create_directories(m.folder("dir") / "manifest.ini");
    EXPECT_EQ(pcui::manifest_problem(m.folder("empty")), "Missing manifest.ini");
    EXPECT_EQ(pcui::manifest_problem(m.folder("dir")), "Missing manifest.ini");
}

TEST(ModsLanguage, HeaderAndTitle) {
    struct Case {
        const char *what;
        std::string text;
        const char *problem;
        std::string title;
    };
    // The title is filled in even when the schema is refused, so a list can still show the mod by
    // its own name. A title of 200 characters is cut to 96 and is not a problem.
    const std::vector<Case> cases = {
        {"plain", "[language]\nschema=1\nname=Deutsch\n", "", "Deutsch"},
        {"title with a bad schema", "[language]\nname=Fr\nschema=2\n", "Unsupported language.ini schema (expected 1)",
         "Fr"},
        {"header ends at next section", "[language]\nname=A\n[strings]\nschema=1\n",
         "Unsupported language.ini schema (expected 1)", "A"},
        {"keys outside the section", "schema=1\nname=X\n[language]\n", "Unsupported language.ini schema (expected 1)",
         ""},
        {"long title", "[language]\nschema=1\nname=" + std::string(200, 'n') + "\n", "", std::string(96, 'n')},
        {"long line", "[language]\n" + std::string(2049, 'x') + "\nschema=1\n", "language.ini header line too long",
         ""},
    };
    for (const Case &c : cases) {
        Mods m;
        m.language("l", c.text);
        std::string title;
        EXPECT_EQ(pcui::language_problem(m.folder("l"), title), c.problem) << c.what;
        EXPECT_EQ(title, c.title) << c.what;
    }
    Mods m;
    // Without a language.ini the title is not touched, not even emptied.
    std::string title = "kept";
    EXPECT_EQ(pcui::language_problem(m.folder("none"), title), "Missing language.ini");
    EXPECT_EQ(title, "kept");
}

// ---- Inventory
// ------------------------------------------------------------------------------------------------------------

TEST(ModsInventory, ChosenFirstThenTheRestSorted) {
    Mods m;
    // Byte order puts capitals first (and the names differ in more than case, for Windows' sake).
    for (const char *n : {"c", "a", "b", "D"})
        m.texture(n);
    // Entries are trimmed, and a repeated name keeps its last place: b, a, b becomes a, b. The
    // chosen packs are not sorted; only the rest are, D (0x44) before c (0x63).
    std::vector<pcui::Pack> packs = pcui::inventory(m.root, "b; a ;b");
    EXPECT_EQ(names(packs), (std::vector<std::string>{"a", "b", "D", "c"}));
    EXPECT_TRUE(packs[0].selected);
    EXPECT_TRUE(packs[1].selected);
    EXPECT_FALSE(packs[2].selected);
    EXPECT_FALSE(packs[3].selected);
    for (const pcui::Pack &p : packs)
        EXPECT_EQ(p.problem, "") << p.name;
}

TEST(ModsInventory, ChosenButBrokenStaysChosen) {
    Mods m;
    m.texture("bad", "[pack]\nschema=2\n");
    write_file(m.root / "file", "not a folder");
    // The five come back in the order of the list; sorted, the name with the blank would be first.
    // A plain file counts as not installed, because a pack has to be a folder.
    std::vector<pcui::Pack> packs = pcui::inventory(m.root, "gone;a b;x/y;bad;file");
    ASSERT_EQ(packs.size(), 5u);
    EXPECT_EQ(packs[0].problem, "Not installed");
    EXPECT_EQ(packs[1].problem, "Invalid pack folder name");
    EXPECT_EQ(packs[2].problem, "Invalid pack folder name");
    EXPECT_EQ(packs[3].problem, "Unsupported manifest schema (expected 1)");
    EXPECT_EQ(packs[4].problem, "Not installed");
    for (const pcui::Pack &p : packs)
        EXPECT_TRUE(p.selected) << p.name;
}

TEST(ModsInventory, FighterPackIsNeverSelected) {
    Mods m;
    m.texture("f");
    write_file(m.folder("f") / "fighters.json", "{}");
    // The pack is named both as a texture pack and as the language, yet fighters.json overrules
    // both, and it is listed once.
    std::vector<pcui::Pack> packs = pcui::inventory(m.root, "f", "f");
    ASSERT_EQ(packs.size(), 1u);
    EXPECT_TRUE(packs[0].fighter);
    EXPECT_FALSE(packs[0].selected);
    EXPECT_EQ(packs[0].problem, "");
}

TEST(ModsInventory, LanguageModsAreChosenOnlyAsTheLanguage) {
    Mods m;
    m.language("de", "[language]\nschema=1\nname=Deutsch\n");
    m.language("fr", "[language]\nschema=1\nname=Francais\n");
    m.language("es", "[language]\nschema=1\n");
    m.texture("es", "[pack]\nschema=2\n");
    // Being named in the texture list gives fr its place at the front, though not the selected
    // mark. de follows as the chosen language, and es, named nowhere, comes last.
    std::vector<pcui::Pack> packs = pcui::inventory(m.root, "fr", " de ");
    EXPECT_EQ(names(packs), (std::vector<std::string>{"fr", "de", "es"}));
    EXPECT_TRUE(packs[0].language);
    EXPECT_FALSE(packs[0].selected) << "named only in the texture list";
    EXPECT_TRUE(packs[1].language);
    EXPECT_TRUE(packs[1].selected);
    EXPECT_EQ(packs[1].title, "Deutsch");
    // Its language.ini is good and the fault lies in manifest.ini, so the prefix tells which half
    // of the mod the message is about.
    EXPECT_EQ(packs[2].problem, "Its images: Unsupported manifest schema (expected 1)");
}

TEST(ModsInventory, ChosenLanguageWithoutLanguageIni) {
    Mods m;
    m.texture("lang");
    // Being named as the language is enough to mark the pack as one. The good manifest.ini keeps
    // it free of a problem, even with no language.ini.
    std::vector<pcui::Pack> packs = pcui::inventory(m.root, "", "lang");
    ASSERT_EQ(packs.size(), 1u);
    EXPECT_TRUE(packs[0].language);
    EXPECT_TRUE(packs[0].selected);
    EXPECT_EQ(packs[0].problem, "");
}

TEST(ModsInventory, MissingModsFolderGivesOnlyTheChosen) {
    olvane_test::TempDir dir;
    // A folder that cannot be listed is no error. The chosen names are still returned, texture
    // packs first and the language after them, so a setting is not lost from view.
    std::vector<pcui::Pack> packs = pcui::inventory(dir / "nowhere", "a;b", "c");
    ASSERT_EQ(names(packs), (std::vector<std::string>{"a", "b", "c"}));
    for (const pcui::Pack &p : packs) {
        EXPECT_TRUE(p.selected);
        EXPECT_EQ(p.problem, "Not installed");
    }
    EXPECT_TRUE(packs[2].language);
}

TEST(ModsInventory, FilesAndLinksInTheModsFolder) {
    Mods m;
    m.texture("real");
    write_file(m.root / "loose.txt", "x");
    std::error_code ec;
    // Making a link can fail, for example on Windows without the right to do so. The error code
    // keeps that from throwing, and the test then expects the real folder alone.
    fs::create_directory_symlink(m.folder("real"), m.folder("linked"), ec);
    std::vector<pcui::Pack> packs = pcui::inventory(m.root, "");
    if (ec) {
        EXPECT_EQ(names(packs), (std::vector<std::string>{"real"}));
    } else {
        // A link to a folder counts as a folder, and its manifest is read through the link. The
        // loose file is listed in neither branch.
        EXPECT_EQ(names(packs), (std::vector<std::string>{"linked", "real"}));
        EXPECT_EQ(packs[0].problem, "");
    }
}

// ---- Generated packs
// ------------------------------------------------------------------------------------------------------

TEST(ModsRecipe, TheGeneratorsShapeOnly) {
    struct Case {
        const char *what;
        std::string text;
        bool generated;
    };
    std::string good = builder("opacity");
    // The text must be these four members in this order, beginning with the brace. Between the
    // parts and after the end white space is free, and here vertical tab and form feed count as
    // white space too, unlike in trim.
    const std::vector<Case> cases = {
        {"plain", good, true},
        {"white space everywhere",
         "{ \n\t\"schema\"\v:\f1 ,\r\n \"product\" : \"VantorVeriluneHD\" , \"recipe_id\" : \"" + k_recipe +
             "\" , \"png_mips\" : \"opacity\" \n}\n\t ",
         true},
        {"BOM", "\xEF\xBB\xBF" + good, false},
        {"space first", " " + good, false},
        {"schema 10",
         "{\"schema\": 10, \"product\": \"VantorVeriluneHD\", \"recipe_id\": \"" + k_recipe +
             "\", \"png_mips\": \"opacity\"}",
         false},
        {"schema quoted",
         "{\"schema\": \"1\", \"product\": \"VantorVeriluneHD\", \"recipe_id\": \"" + k_recipe +
             "\", \"png_mips\": \"opacity\"}",
         false},
        {"members reordered",
         "{\"product\": \"VantorVeriluneHD\", \"schema\": 1, \"recipe_id\": \"" + k_recipe +
             "\", \"png_mips\": \"opacity\"}",
         false},
        {"extra member", good.substr(0, good.size() - 1) + ", \"x\": 1}", false},
        {"trailing comma", good.substr(0, good.size() - 1) + ",}", false},
        {"uppercase hex", builder("opacity", "0123456789ABCDEF" + k_recipe.substr(16)), false},
        {"other product",
         "{\"schema\": 1, \"product\": \"Other\", \"recipe_id\": \"" + k_recipe + "\", \"png_mips\": \"opacity\"}",
         false},
        {"text after", good + "x", false},
        {"empty", "", false},
    };
    for (const Case &c : cases) {
        Mods m;
        // The folder starts out complete and only builder.json is replaced, so the result depends
        // on the text of the case alone.
        std::string name = generated(m, "opacity");
        write_file(m.folder(name) / "builder.json", c.text);
        // Only the name is set; the empty problem matters, because a pack with a problem has no
        // recipe.
        pcui::Pack pack;
        pack.name = name;
        EXPECT_EQ(pcui::hd_recipe(m.root, pack), c.generated ? k_recipe : "") << c.what;
    }
}

TEST(ModsRecipe, SizeNameManifestAndProblem) {
    Mods m;
    std::string name = generated(m, "channels");
    pcui::Pack pack;
    pack.name = name;
    EXPECT_EQ(pcui::hd_recipe(m.root, pack), k_recipe);

    std::string text = builder("channels");
    // The padding is trailing white space, which the shape allows, so size is the only thing that
    // differs: 4096 characters are read and 4097 are refused.
    write_file(m.folder(name) / "builder.json", text + std::string(4096 - text.size(), ' '));
    EXPECT_EQ(pcui::hd_recipe(m.root, pack), k_recipe) << "4096 characters";
    write_file(m.folder(name) / "builder.json", text + std::string(4097 - text.size(), ' '));
    EXPECT_EQ(pcui::hd_recipe(m.root, pack), "") << "4097 characters";
    write_file(m.folder(name) / "builder.json", text);

    // The files on disk are good again at this point, so it is the problem noted in the pack that
    // stops the recipe.
    pack.problem = "Missing manifest.ini";
    EXPECT_EQ(pcui::hd_recipe(m.root, pack), "");
    pack.problem.clear();

    Mods other;
    // Manifest and builder.json agree here; only the folder name does not fit the recipe and
    // policy.
    other.texture("renamed", "[pack]\nschema=1\npng_mips=channels\n");
    write_file(other.folder("renamed") / "builder.json", text);
    pcui::Pack renamed;
    renamed.name = "renamed";
    EXPECT_EQ(pcui::hd_recipe(other.root, renamed), "");
}

TEST(ModsGroups, OneRecipeIsOneBuiltInGroup) {
    Mods m;
    std::string opacity = generated(m, "opacity");
    std::string channels = generated(m, "channels");
    m.texture("custom");
    // Choosing custom puts it at index 0. The generated packs follow by name, channels at 1 and
    // opacity at 2, and these are the indexes the group lists as members below.
    std::vector<pcui::Pack> packs = pcui::inventory(m.root, "custom");
    std::vector<pcui::ModGroup> groups = pcui::mod_groups(m.root, packs);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].id, "custom");
    EXPECT_FALSE(groups[0].builtin);
    // The id carries all 64 digits of the recipe, not the 12 used in the folder names.
    EXPECT_EQ(groups[1].id, "olvane-hd-" + k_recipe);
    EXPECT_EQ(groups[1].name, "Upscaled Original Textures");
    EXPECT_TRUE(groups[1].builtin);
    EXPECT_EQ(groups[1].members, (std::vector<std::size_t>{1, 2}));
    EXPECT_TRUE(pcui::mod_groups(m.root, {}).empty());
}

TEST(ModsGroups, ManifestPolicyMustMatch) {
    Mods m;
    // Folder name and builder.json agree in both packs, but each manifest states the other policy.
    generated(m, "opacity", "channels");
    generated(m, "channels", "opacity");
    std::vector<pcui::Pack> packs = pcui::inventory(m.root, "");
    std::vector<pcui::ModGroup> groups = pcui::mod_groups(m.root, packs);
    ASSERT_EQ(groups.size(), 2u);
    // Packs that fail the check are not dropped: each becomes an ordinary group of one, with its
    // folder name as the id, even though both name the same recipe.
    for (const pcui::ModGroup &g : groups) {
        EXPECT_FALSE(g.builtin);
        EXPECT_EQ(g.members.size(), 1u);
        EXPECT_EQ(g.id, packs[g.members[0]].name);
    }
}

TEST(ModsInventory, NoModsFolderNeverLooksInTheWorkingFolder) {
    olvane_test::TempDir dir;
    fs::path here = fs::current_path();
    write_file(dir / "cwd-pack" / "manifest.ini", k_good);
    fs::current_path(dir.path);
    // Joined to an empty root, the name alone would be a relative path and would find the pack
    // just written to the working folder. The empty root has to be caught before that.
    std::vector<pcui::Pack> packs = pcui::inventory(fs::path(), "cwd-pack", "");
    // The working folder belongs to the whole process, so it is put back before the assert can
    // leave the test and before the temporary folder is removed; Windows does not remove a folder
    // that is in use as the working folder.
    fs::current_path(here);
    ASSERT_EQ(packs.size(), 1u);
    EXPECT_EQ(packs[0].problem, "Not installed");
}

// ---- Switching on and off
// -----------------------------------------------------------------------------------------------

TEST(ModsSelection, GroupsAndOneLanguageAtATime) {
    std::vector<pcui::Pack> packs(5);
    // This array hides the names helper for the rest of the test.
    const char *names[] = {"de", "fr", "tex-a", "tex-b", "es"};
    for (std::size_t i = 0; i < packs.size(); ++i)
        packs[i].name = names[i];
    packs[0].language = packs[1].language = packs[4].language = true;
    packs[0].selected = true;
    packs[2].selected = true;
    EXPECT_EQ(pcui::selected_language(packs), "de");

    // Members are indexes into packs, so a group is valid only while that vector keeps its order.
    // Here 1 is fr.
    pcui::ModGroup french{"fr", "fr", {1}, false};
    // Switching a language on switches off the others, here de.
    pcui::select_mod(packs, french, true);
    EXPECT_FALSE(packs[0].selected);
    EXPECT_TRUE(packs[1].selected);
    EXPECT_TRUE(packs[2].selected) << "texture packs are left alone";
    EXPECT_EQ(pcui::selected_language(packs), "fr");

    pcui::ModGroup both{"olvane-hd-x", "Upscaled Original Textures", {2, 3}, true};
    // Switching off a group clears each of its members, although only tex-a was selected before.
    pcui::select_mod(packs, both, false);
    EXPECT_FALSE(packs[2].selected);
    EXPECT_FALSE(packs[3].selected);
    EXPECT_TRUE(packs[1].selected);
    // Only languages exclude each other: switching on the texture group leaves fr selected.
    pcui::select_mod(packs, both, true);
    EXPECT_TRUE(packs[2].selected && packs[3].selected && packs[1].selected);

    // Switching the language off leaves none chosen; de does not come back.
    pcui::select_mod(packs, french, false);
    EXPECT_EQ(pcui::selected_language(packs), "");
}

TEST(ModsInventory, ModsFolderBeneathANonAsciiPath) {
    olvane_test::TempDir dir;
    // One two-byte letter and two three-byte ones, which no single Windows code page for Western
    // text can hold together.
    fs::path root = dir / "Jos\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC" / "mods";
    // The key under textures is 64 hex digits long and serves as the one texture id counted below.
    write_file(root / "tex" / "manifest.ini", "[pack]\nschema=1\n[textures]\n" + k_recipe + "=x\n");
    write_file(root / "de" / "language.ini", "[language]\nschema=1\nname=Deutsch\n");
    // The texture pack comes before the language, although de sorts before tex.
    std::vector<pcui::Pack> packs = pcui::inventory(root, "tex", "de");
    ASSERT_EQ(names(packs), (std::vector<std::string>{"tex", "de"}));
    EXPECT_EQ(packs[0].problem, "");
    EXPECT_EQ(packs[1].problem, "");
    EXPECT_EQ(packs[1].title, "Deutsch");
    EXPECT_EQ(pcui::pack_texture_ids(root / "tex").size(), 1u);
    // Comparing the UTF-8 bytes shows that the path was not changed into another encoding on the
    // way.
    EXPECT_NE(pcui::path_utf8(root).find("Jos\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC"), std::string::npos);
}
