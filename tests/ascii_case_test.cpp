// The one case rule for names: ASCII letters fold and nothing else does, whatever the locale would say of a byte.
#include "ascii_case.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

TEST(AsciiCase, OnlyAsciiLettersFold) {
    struct Case {
        const char *a, *b;
        bool same;
    } cases[] = {
        {"None", "none", true},
        {"VantorOlvane.EXE", "vantorolvane.exe", true},
        {"Caf\xC3\xA9", "CAF\xC3\xA9", true},
        {"", "", true},
        {"none", "", false},
        {"none ", "none", false},
        {"\xC3\x89", "\xC3\xA9", false}, // UTF-8 capital and small e acute
        {"\xC9", "\xE9", false},         // the same letters in Latin-1, which a Latin-1 locale folds
        {"@[\\]^", "`{|}~", false},      // 0x20 apart like the letters, but no letters
    };
    // A locale that folds Latin-1 bytes must not change the answer.
    const char *latin1 = std::setlocale(LC_CTYPE, "en_US.ISO-8859-1");
    for (const Case &c : cases) {
        EXPECT_EQ(app::same_ignoring_case(c.a, c.b), c.same) << c.a << " ~ " << c.b;
        EXPECT_EQ(app::same_ignoring_case(c.b, c.a), c.same) << c.b << " ~ " << c.a;
    }
    EXPECT_EQ(app::ascii_lowered("OLVANE_\xC3\x89\xC9"), "olvane_\xC3\x89\xC9");
    if (latin1)
        std::setlocale(LC_CTYPE, "C");
}

TEST(AsciiCase, PrefixIgnoringCase) {
    struct Case {
        const char *text, *prefix;
        bool starts;
    } cases[] = {
        {"Numpad7", "numpad", true}, {"F12", "f", true}, {"anything", "", true},
        {"num", "numpad", false},    {"", "f", false},   {"\xC3\x89t\xC3\xA9", "\xC3\xA9", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(app::starts_ignoring_case(c.text, c.prefix), c.starts) << c.text << " / " << c.prefix;
}

} // namespace
