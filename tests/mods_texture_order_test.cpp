// The texture load order: the stored list text, its rows highest priority first, moving rows, and conflicts
// between packs that replace the same textures.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "pc_mods.h"
#include "test_support.h"

namespace fs = std::filesystem;
using olvane_test::write_file;

namespace {

// 64 hex digits; component uses the first 12, fedcba987654, in its folder names and the whole text
// in builder.json.
const std::string k_recipe = "fedcba9876543210fedcba9876543210fedcba9876543210fedcba9876543210";

// Makes a texture id of 64 hex digits, padded with zeros in front: id(10) is 63 zeros and an a,
// and id(10, true) ends in A. Small numbers thus give ids that are easy to tell apart.
std::string id(int n, bool upper = false) {
    // 64 digits and the closing zero.
    char text[65];
    std::snprintf(text, sizeof text, "%064x", n);
    std::string out = text;
    // toupper is defined only for unsigned char values and EOF, hence the cast before the call.
    if (upper)
        for (char &c : out)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Gives every id the same image name, since the tests here look only at which ids two packs share.
// An empty list still gives a manifest with schema 1.
std::string manifest(const std::vector<std::string> &ids) {
    std::string text = "[pack]\nschema=1\n[textures]\n";
    for (const std::string &i : ids)
        text += i + " = x.png\n";
    return text;
}

// A mods folder on disk for the tests that go through inventory, mod_groups and pack_conflicts.
// The constructor makes the folder, and dir stands before root because root is built from it.
struct Mods {
    olvane_test::TempDir dir;
    fs::path root = dir / "mods";
    Mods() { fs::create_directories(root); }
    void texture(const std::string &name, const std::vector<std::string> &ids = {}) const {
        write_file(root / name / "manifest.ini", manifest(ids));
    }
    // Writes one half of a generated pair and returns its folder name, such as
    // verilune-hd-fedcba987654-opacity, for use in a list text. Two calls with different policies
    // share the recipe id in builder.json, and the tests expect such a pair to be joined.
    std::string component(const std::string &policy) const {
        std::string name = "verilune-hd-" + k_recipe.substr(0, 12) + "-" + policy;
        write_file(root / name / "manifest.ini", "[pack]\nschema=1\npng_mips=" + policy + "\n");
        write_file(root / name / "builder.json", "{\"schema\":1,\"product\":\"VantorVeriluneHD\",\"recipe_id\":\"" +
                                                     k_recipe + "\",\"png_mips\":\"" + policy + "\"}");
        return name;
    }
};

// A pack in memory only, with no folder behind it; fields not named here keep their defaults.
pcui::Pack pack(const std::string &name, bool selected, bool language = false, bool fighter = false) {
    pcui::Pack p;
    p.name = name;
    p.selected = selected;
    p.language = language;
    p.fighter = fighter;
    return p;
}

// Each pack its own ordinary group, as mod_groups gives for ordinary packs.
std::vector<pcui::ModGroup> own_groups(const std::vector<pcui::Pack> &packs) {
    std::vector<pcui::ModGroup> groups;
    for (std::size_t i = 0; i < packs.size(); ++i) {
        pcui::ModGroup g;
        g.id = g.name = packs[i].name;
        // Members are positions in packs and not names, so a group fits only the order that packs
        // had when it was made.
        g.members = {i};
        groups.push_back(g);
    }
    return groups;
}

// Keeps the order of the rows, so a comparison checks their priority as well as their names.
std::vector<std::string> row_names(const std::vector<pcui::ModGroup> &rows) {
    std::vector<std::string> out;
    for (const pcui::ModGroup &r : rows)
        out.push_back(r.name);
    return out;
}

} // namespace

// ---- List text
// -------------------------------------------------------------------------------------------------------

TEST(ModsOrderText, SplitPacks) {
    struct Case {
        const char *text;
        std::vector<std::string> names;
    };
    // Blanks around a name and empty parts are dropped, and case counts. Of a repeated name the
    // last place is kept, since later means higher priority: a;b;a becomes b, a, and x;;x;y;x
    // becomes y, x.
    const std::vector<Case> cases = {
        {"", {}},
        {" ; ;\t;\r\n", {}},
        {" a ;b\t; c", {"a", "b", "c"}},
        {"a;b;a", {"b", "a"}},
        {"a;A", {"a", "A"}},
        {"x;;x;y;x", {"y", "x"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pcui::split_packs(c.text), c.names) << c.text;
}

TEST(ModsOrderText, SelectedPacksSkipsLanguageAndFighters) {
    // The language and the fighter pack are marked selected too, so it is their kind that keeps
    // them out of the text; the third pack is left out for not being selected.
    std::vector<pcui::Pack> packs = {pack("lang", true, true), pack("fight", true, false, true), pack("off", false)};
    EXPECT_EQ(pcui::selected_packs(packs), "");
    packs.push_back(pack("a", true));
    packs.push_back(pack("b", true));
    // A selected pack with a problem stays in the text, so a pack that is not installed at the
    // moment keeps its place.
    packs.back().problem = "Not installed";
    EXPECT_EQ(pcui::selected_packs(packs), "a;b");
}

// ---- Rows
// ------------------------------------------------------------------------------------------------------------

TEST(ModsOrderRows, MovingOrdinaryRows) {
    // The language pack and the unselected one stand between the ordinary packs, so a move has to
    // reach across them.
    std::vector<pcui::Pack> packs = {pack("x", true), pack("lang", true, true), pack("y", true), pack("off", false),
                                     pack("z", true)};
    std::vector<pcui::ModGroup> groups = own_groups(packs);
    EXPECT_EQ(row_names(pcui::priority_groups(packs, groups)), (std::vector<std::string>{"z", "y", "x"}));

    // The number is a row and not a position in packs. Row 0 is z and cannot rise, row 2 is x and
    // cannot sink, and row 3 does not exist; a refused move leaves the order as it was.
    EXPECT_FALSE(pcui::move_priority(packs, groups, 0, pcui::Toward::Higher));
    EXPECT_FALSE(pcui::move_priority(packs, groups, 2, pcui::Toward::Lower));
    EXPECT_FALSE(pcui::move_priority(packs, groups, 3, pcui::Toward::Higher));
    EXPECT_EQ(pcui::selected_packs(packs), "x;y;z");

    // z trades places with y, the next pack that takes part in the order, although the unselected
    // one stands between them in packs.
    ASSERT_TRUE(pcui::move_priority(packs, groups, 0, pcui::Toward::Lower));
    EXPECT_EQ(pcui::selected_packs(packs), "x;z;y");
    // Packs outside the order keep their places.
    EXPECT_EQ(packs[1].name, "lang");
    EXPECT_EQ(packs[3].name, "off");
}

// Whether the two components share a row depends on their being next to each other in the stored
// list, so the same two folders are tried with several list texts.
TEST(ModsOrderRows, GeneratedComponentsTogetherOrApart) {
    Mods m;
    std::string opacity = m.component("opacity");
    std::string channels = m.component("channels");
    m.texture("custom");

    // Both adjacent: one row holding both.
    std::vector<pcui::Pack> packs = pcui::inventory(m.root, "custom;" + opacity + ";" + channels);
    std::vector<pcui::ModGroup> groups = pcui::mod_groups(m.root, packs);
    std::vector<pcui::ModGroup> rows = pcui::priority_groups(packs, groups);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "Upscaled Original Textures");
    // inventory puts the packs in list order, custom first, so the components are at positions 1
    // and 2.
    EXPECT_EQ(rows[0].members, (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(rows[1].name, "custom");
    ASSERT_TRUE(pcui::move_priority(packs, groups, 0, pcui::Toward::Lower));
    // The joined row moves as one, and opacity stays before channels inside it.
    EXPECT_EQ(pcui::selected_packs(packs), opacity + ";" + channels + ";custom");

    // A custom pack between them: each component its own row, moving alone.
    packs = pcui::inventory(m.root, opacity + ";custom;" + channels);
    groups = pcui::mod_groups(m.root, packs);
    rows = pcui::priority_groups(packs, groups);
    EXPECT_EQ(row_names(rows), (std::vector<std::string>{"Upscaled Original Textures (material channels)", "custom",
                                                         "Upscaled Original Textures (transparency)"}));
    // A component on a row of its own is known by its folder name.
    EXPECT_EQ(rows[0].id, channels);
    // Row 2 is opacity, the first in the list. Raising it past custom gives
    // custom;opacity;channels.
    ASSERT_TRUE(pcui::move_priority(packs, groups, 2, pcui::Toward::Higher));
    EXPECT_EQ(pcui::selected_packs(packs), "custom;" + opacity + ";" + channels);
    // Now adjacent again, they join.
    groups = pcui::mod_groups(m.root, packs);
    EXPECT_EQ(row_names(pcui::priority_groups(packs, groups)),
              (std::vector<std::string>{"Upscaled Original Textures", "custom"}));

    // Stored the other way round, still adjacent: one row.
    packs = pcui::inventory(m.root, channels + ";" + opacity);
    groups = pcui::mod_groups(m.root, packs);
    EXPECT_EQ(pcui::priority_groups(packs, groups).size(), 1u);

    // Only one selected.
    packs = pcui::inventory(m.root, opacity);
    groups = pcui::mod_groups(m.root, packs);
    rows = pcui::priority_groups(packs, groups);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "Upscaled Original Textures (transparency)");
    EXPECT_EQ(rows[0].members, (std::vector<std::size_t>{0}));
}

TEST(ModsOrderRows, ProblemsStillTakePart) {
    olvane_test::TempDir dir;
    // Neither the folder nor the packs exist, but the two chosen names still get rows, highest
    // priority first. With no manifests to read there are no conflicts either.
    std::vector<pcui::Pack> packs = pcui::inventory(dir / "none", "a;b");
    std::vector<pcui::ModGroup> groups = pcui::mod_groups(dir / "none", packs);
    EXPECT_EQ(row_names(pcui::priority_groups(packs, groups)), (std::vector<std::string>{"b", "a"}));
    EXPECT_TRUE(pcui::pack_conflicts(dir / "none", packs).empty());
}

// ---- Conflicts
// -------------------------------------------------------------------------------------------------------

TEST(ModsOrderConflicts, TextureIds) {
    Mods m;
    // Only two ids may come out of this text. id(1) stands before [textures] and id(8) after it,
    // id(3) is a digit short, id(4) a digit long, id(5) has a g in it, and the id(7) line has no
    // equals sign. id(2) appears twice and counts once; the blanks around id(6) are ignored.
    std::string text = "[pack]\nschema=1\n" + id(1) + "=in pack\n[textures]\n" + id(2) + "=a\n" + id(2, true) +
                       " = b\n" + id(3).substr(1) + "=short\n" + id(4) + "0=long\n" + id(5).substr(1) + "g=bad\n" +
                       "  " + id(6, true) + "  =  c  \n" + "no equals " + id(7) + "\n[other]\n" + id(8) + "=x\n";
    write_file(m.root / "p" / "manifest.ini", text);
    std::set<std::string> ids = pcui::pack_texture_ids(m.root / "p");
    EXPECT_EQ(ids, (std::set<std::string>{id(2), id(6)}));
    EXPECT_TRUE(pcui::pack_texture_ids(m.root / "missing").empty());

    // The line of 2049 characters ends the reading: id(1) before it is kept and id(2) after it is
    // not seen.
    write_file(m.root / "q" / "manifest.ini",
               "[textures]\n" + id(1) + "=x\n" + std::string(2049, 'y') + "\n" + id(2) + "=x\n");
    EXPECT_EQ(pcui::pack_texture_ids(m.root / "q"), (std::set<std::string>{id(1)}));
}

// With the order a;b;c, pack a loses id 4 to b and ids 1, 2 and 3 to c, which gives the counts 1
// and 3.
TEST(ModsOrderConflicts, LaterPacksOverrideEarlierOnes) {
    Mods m;
    m.texture("a", {id(1), id(2), id(3), id(4), id(9)});
    m.texture("b", {id(4), id(10)});
    m.texture("c", {id(1), id(2), id(3, true)});
    // Shares id 9 with a but is not selected, so it overrides nothing.
    m.texture("off", {id(9)});
    // Shares id 10 with b and comes later in the list, but a manifest with schema 2 takes no part:
    // b keeps an empty text and broken gets no entry.
    write_file(m.root / "broken" / "manifest.ini", "[pack]\nschema=2\n[textures]\n" + id(10) + "=x\n");
    std::vector<pcui::Pack> packs = pcui::inventory(m.root, "a;b;c;broken");
    std::map<std::string, std::string> conflicts = pcui::pack_conflicts(m.root, packs);
    EXPECT_EQ(conflicts,
              (std::map<std::string, std::string>{
                  {"a", "1 texture(s) overridden by b; 3 texture(s) overridden by c"}, {"b", ""}, {"c", ""}}));
}
