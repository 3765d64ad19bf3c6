// The fighter roster read from the game's fighter table text.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pc_mods.h"

namespace {

// The closing tag is always written, so the tests about an unclosed entry spell that entry out by
// hand.
std::string fighter(const std::string &inner) { return "<fighter>" + inner + "</fighter>\n"; }

// An empty disp leaves the tag out altogether, so cases with a blank dispname or without a name
// build their own inner text.
std::string entry(const std::string &id, const std::string &name, const std::string &disp = std::string()) {
    std::string inner = "<ID>" + id + "</ID><name>" + name + "</name>";
    if (!disp.empty())
        inner += "<dispname>" + disp + "</dispname>";
    return fighter(inner);
}

} // namespace

TEST(ModsRoster, NothingToRead) {
    EXPECT_TRUE(pcui::roster("").empty());
    // The opening tag has to match whole and in exact case: fighters and Fighter are both passed
    // over, and on the next line so is one with an attribute.
    EXPECT_TRUE(pcui::roster("<fighters><Fighter><ID>1</ID><name>A</name></Fighter></fighters>").empty());
    EXPECT_TRUE(pcui::roster("<fighter id=\"1\"><ID>1</ID><name>A</name></fighter>").empty());
}

TEST(ModsRoster, WhichEntriesAreFighters) {
    struct Case {
        const char *what;
        std::string text;
        int id; // -1: skipped
        const char *name;
    };
    // The number is decimal with at most three digits: 012 gives 12, 999 is kept and 1000 drops
    // the entry. Blanks around it are cut off first.
    const std::vector<Case> cases = {
        {"plain", entry("7", "Rook"), 7, "Rook"},
        {"three digits with blanks", fighter("<ID> \t012\r\n</ID><name>Ash</name>"), 12, "Ash"},
        {"999", entry("999", "Top"), 999, "Top"},
        {"four digits", entry("1000", "Big"), -1, ""},
        {"negative", entry("-1", "Neg"), -1, ""},
        {"letter", entry("1a", "Let"), -1, ""},
        {"no number", fighter("<name>None</name>"), -1, ""},
        {"empty number", entry("", "Empty"), -1, ""},
        {"style template", entry("3", "CP Style", "Shown"), -1, ""},
        {"CP without the space", entry("4", "CPU"), 4, "CPU"},
        {"dispname wins", entry("5", "Inner", "Outer"), 5, "Outer"},
        {"dispname only", fighter("<ID>6</ID><dispname>Disp</dispname>"), 6, "Disp"},
        {"neither name", fighter("<ID>8</ID>"), -1, ""},
        {"blank names", fighter("<ID>8</ID><name>  </name><dispname> </dispname>"), -1, ""},
        {"entities as written", entry("9", "Salt &amp; Pepper"), 9, "Salt &amp; Pepper"},
        {"tag case differs", fighter("<id>1</id><Name>x</Name>"), -1, ""},
        {"unclosed name", fighter("<ID>2</ID><name>Open"), -1, ""},
    };
    for (const Case &c : cases) {
        std::vector<pcui::Fighter> got = pcui::roster(c.text);
        if (c.id < 0) {
            EXPECT_TRUE(got.empty()) << c.what;
            continue;
        }
        // The assert ends the whole test on a wrong count, because got[0] must not be read from an
        // empty roster.
        ASSERT_EQ(got.size(), 1u) << c.what;
        EXPECT_EQ(got[0].id, c.id) << c.what;
        EXPECT_EQ(got[0].name, c.name) << c.what;
    }
}

TEST(ModsRoster, SortedByNameBytesKeepingRepeats) {
    // Bytes compare as unsigned: A is 0x41, a is 0x61, and the leading 0xC3 of the last name comes
    // after both. The two entries with id 4 and name Beta both stay.
    std::string text = entry("1", "beta") + entry("2", "Alpha") + entry("3", "alpha") + entry("4", "Beta") +
                       entry("4", "Beta") + entry("5", "\xC3\x89lan");
    std::vector<pcui::Fighter> got = pcui::roster(text);
    std::vector<std::string> names;
    for (const pcui::Fighter &f : got)
        names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Beta", "Beta", "alpha", "beta", "\xC3\x89lan"}));
}

TEST(ModsRoster, UnclosedFighterEndsTheScan) {
    std::string text = entry("1", "First") + "<fighter><ID>2</ID><name>Open</name>" + entry("3", "Lost");
    std::vector<pcui::Fighter> got = pcui::roster(text);
    // The unclosed entry runs to the next closing tag, so it and everything in it is one entry.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].name, "First");
    EXPECT_EQ(got[1].id, 2);

    // With no later closing tag to borrow, the open entry is dropped, while the one before it
    // stays.
    got = pcui::roster(entry("1", "First") + "<fighter><ID>2</ID><name>Open</name>");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].name, "First");
}

TEST(ModsRoster, AtMost512FightersInFileOrder) {
    std::string text;
    for (int i = 0; i < 600; ++i) {
        text += entry("1", "CP template"); // skipped ones do not count
        char name[16];
        std::snprintf(name, sizeof name, "f%03d", 599 - i);
        text += entry(std::to_string(i % 1000), name);
    }
    // Names fall as file order rises: i = 0 is f599 and i = 511 is f088. The cut at 512 comes
    // before the sort; the other way round f000 would be in front.
    std::vector<pcui::Fighter> got = pcui::roster(text);
    ASSERT_EQ(got.size(), 512u);
    EXPECT_EQ(got.front().name, "f088"); // the 512th in file order is 599 - 511
    EXPECT_EQ(got.front().id, 511);
    EXPECT_EQ(got.back().name, "f599");
    EXPECT_EQ(got.back().id, 0);
}
