// The base's text rules: the lines of a text as the readers take them, and a cut that never splits a character.
#include <gtest/gtest.h>

#include "text_lines.h"
#include "utf8.h"

#include <string>
#include <vector>

namespace {

// Copies each view into a string of its own, so the lines outlive the call; returning true asks
// for the next line until the text ends.
std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    app::for_each_line(text, [&](std::string_view line) {
        lines.emplace_back(line);
        return true;
    });
    return lines;
}

} // namespace

TEST(TextLines, SplitAtLineFeedsWithoutTheirCarriageReturns) {
    using L = std::vector<std::string>;
    // A final line feed closes the last line and opens no further one, so "\n\n" is two empty
    // lines, not three. The text with a NUL is given its length, since a plain literal would end
    // at that byte.
    struct Case {
        std::string text;
        L lines;
    } cases[] = {
        {"", L{}},
        {"a", L{"a"}},
        {"a\n", L{"a"}},
        {"a\r\nb\n", L{"a", "b"}},
        {"\n\n", L{"", ""}},
        {"a\rb\r\r\n", L{"a\rb\r"}}, // only the CR just before LF goes
        {std::string("x\0y\nz", 5), L{std::string("x\0y", 3), "z"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lines_of(c.text), c.lines) << c.text;
}

TEST(TextLines, StopsWhenTheCallerSaysSo) {
    int seen = 0;
    // The callback returns true for "a" and false for "b", so "c" is never handed over and seen
    // stays 2.
    app::for_each_line("a\nb\nc\n", [&](std::string_view) { return ++seen < 2; });
    EXPECT_EQ(seen, 2);
}

TEST(Utf8Fit, ACutNeverSplitsACharacter) {
    // These take 2, 3 and 4 bytes. "ab" plus the last is 6 bytes: with room for 5 the cut falls
    // back to 2.
    const std::string e_acute = "\xC3\xA9", euro = "\xE2\x82\xAC", smile = "\xF0\x9F\x98\x80";
    struct Case {
        std::string text;
        size_t room, kept;
    } cases[] = {
        {"abc", 5, 3},         {"abc", 3, 3},         {"abc", 2, 2},        {"", 0, 0},
        {"a" + e_acute, 2, 1}, {"a" + e_acute, 3, 3}, {euro + "x", 1, 0},   {euro + "x", 2, 0},
        {euro + "x", 3, 3},    {smile, 3, 0},         {"ab" + smile, 5, 2}, {"\x80\x80z", 1, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(app::utf8_fit(c.text, c.room), c.kept) << c.text.size() << " bytes in " << c.room;
}
