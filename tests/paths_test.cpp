// Paths and their UTF-8 text, and the compare of two paths' texts that the receipt, the install page, uninstall and
// the setup hand-off share.
#include "paths.h"

#include <gtest/gtest.h>

#include <string>

namespace fs = std::filesystem;

namespace {

bool on_windows() { return std::string(OLVANE_EXE_SUFFIX) == ".exe"; }

TEST(SamePathText, ComparesAsWindowsDoes) {
    struct Case {
        const char *a, *b;
        bool same;
    } cases[] = {
        {"/Games/Vantor", "/games/VANTOR", true},
        {"/games/vantor/", "/games/vantor", true},
        {"/games/vantor//", "/games/vantor", true},
        {"/games\\vantor", "/games/vantor", true},
        {"/games/./old/../vantor", "/games/vantor", true},
        {"/games//vantor", "/games/vantor", true},
        {"/", "/", true},
        {"", "", true},
        // Only ASCII letters fold: É and é are two names, as they are in a path Windows compares byte for byte.
        {"/Caf\xC3\x89", "/caf\xC3\xA9", false},
        {"/games/vantor", "/games/vantor2", false},
        {"/games/vantor", "/games", false},
        {"/", "", false},
        {"games/vantor", "/games/vantor", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(app::same_path_text(fs::u8path(c.a), fs::u8path(c.b)), c.same) << c.a << " ~ " << c.b;
        EXPECT_EQ(app::same_path_text(fs::u8path(c.b), fs::u8path(c.a)), c.same) << c.b << " ~ " << c.a;
    }
}

TEST(PathText, UnusableTextGivesNoPathAndNoThrow) {
    const std::string utf8 = "/caf\xC3\xA9/\xE6\x97\xA5";
    EXPECT_EQ(app::text_of(app::path_of(utf8)), utf8);
    EXPECT_EQ(app::text_of(fs::path()), "");
    // Not UTF-8: Windows has no name for it, POSIX takes the bytes as they are (a folder name may be any bytes).
    const std::string bytes = "/not\xFFutf8";
    if (on_windows())
        EXPECT_TRUE(app::path_of(bytes).empty());
    else
        EXPECT_EQ(app::path_of(bytes), fs::path(bytes));
}

TEST(PathText, AWindowsNameWithoutUtf8FormGivesEmptyText) {
    if (!on_windows())
        GTEST_SKIP() << "only Windows names can hold a lone surrogate";
    fs::path lone;
    try {
        lone = fs::path(std::wstring{L'a', static_cast<wchar_t>(0xD800)});
    } catch (...) {
        GTEST_SKIP() << "the library refuses the name itself";
    }
    EXPECT_EQ(app::text_of(lone), "");
}

} // namespace
