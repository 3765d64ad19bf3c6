// The Desktop Entry text of the POSIX shortcut and the user-dirs file behind the POSIX desktop folder: plain text,
// so both builds check them.
#include "app_os.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Returns the Exec line without its line break, or nothing when there is none. The line break in
// the search text makes it match at the start of a line, so TryExec= is not taken for it.
std::string exec_line(const std::string &text) {
    size_t at = text.find("\nExec=");
    if (at == std::string::npos)
        return {};
    // The search starts after the line break that was matched; otherwise it would find that one
    // again and the line would come out empty.
    size_t end = text.find('\n', at + 1);
    return text.substr(at + 1, end - at - 1);
}

} // namespace

// Two layers of escaping apply, first the quoting of the argument and then the escaping of the
// value. A quote becomes \" and then \\", a dollar sign becomes \$ and then \\$, and one backslash
// ends up as four.
TEST(OsDesktopEntry, TheExecLineIsQuotedByTheDesktopEntryRules) {
    // The expected lines are raw strings, so a backslash in them is one backslash in the file. The
    // tab case therefore expects a backslash and a t where the path has a real tab.
    struct Case {
        const char *program;
        const char *exec;
    } cases[] = {
        {"/opt/Vantor/VantorOlvane", R"(Exec="/opt/Vantor/VantorOlvane")"},
        {"/home/p/My Games/VantorOlvane", R"(Exec="/home/p/My Games/VantorOlvane")"},
        {"/a\"b/prog", R"(Exec="/a\\"b/prog")"},  // \" inside quotes, its backslash escaped once more
        {"/a\\b/prog", R"(Exec="/a\\\\b/prog")"}, // a literal backslash takes four
        {"/a$HOME/prog", R"(Exec="/a\\$HOME/prog")"},
        {"/a`x`/prog", R"(Exec="/a\\`x\\`/prog")"},
        {"/100%/prog", R"(Exec="/100%%/prog")"}, // % starts a field code
        {"/tab\there/prog", R"(Exec="/tab\there/prog")"},
        {"/semi;colon 'q'/prog", R"(Exec="/semi;colon 'q'/prog")"},
    };
    for (const Case &c : cases) {
        // Starts with text in it, to show that a successful call clears the message.
        std::string error = "stale";
        std::string text = app::os::desktop_entry(fs::u8path(c.program), &error);
        ASSERT_FALSE(text.empty()) << c.program << ": " << error;
        EXPECT_TRUE(error.empty());
        EXPECT_EQ(exec_line(text), c.exec) << c.program;
        // The reader has to undo both layers and arrive at the same path.
        EXPECT_EQ(app::os::desktop_entry_program(text), fs::u8path(c.program)) << "round trip of " << c.program;
    }
    // The error pointer may be null.
    std::string text = app::os::desktop_entry(fs::u8path("/opt/Vantor/VantorOlvane"), nullptr);
    // Searching backwards from position 0 can match only there, so this checks that the group
    // header is the very first text.
    EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u);
    EXPECT_NE(text.find("\nType=Application\n"), std::string::npos);
    EXPECT_NE(text.find("\nName=Vantor Olvane\n"), std::string::npos);
    // Path holds the folder of the program. The line breaks in these searches make them match
    // whole lines.
    EXPECT_NE(text.find("\nPath=/opt/Vantor\n"), std::string::npos);
}

TEST(OsDesktopEntry, PathsItCannotCarryAreRefusedWithAReason) {
    for (const std::string &bad : {std::string("/line\nbreak/prog"), std::string("/carriage\rreturn/prog"),
                                   std::string("/not\xff"
                                               "utf8/prog"),
                                   std::string("")}) {
        fs::path path;
        // Turning text into a path can throw where paths are stored in another encoding, as on
        // Windows for bytes that are not UTF-8. Where paths are plain bytes the text gets through,
        // and desktop_entry has to refuse it.
        try {
            path = fs::u8path(bad);
        } catch (const std::exception &) {
            continue; // not even a path here
        }
        std::string error;
        EXPECT_EQ(app::os::desktop_entry(path, &error), "");
        EXPECT_FALSE(error.empty());
    }
}

// The writer refuses what the reader would not read back: a shortcut that starts nothing. A long path whose Exec
// line passes the reader's line bound (escapes make it longer than the path) was once written and read back empty.
TEST(OsDesktopEntry, APathLongerThanTheReaderTakesIsRefused) {
    for (size_t length : {size_t(4000), size_t(4200), size_t(70000)}) {
        // A backslash takes four characters in the Exec line, so 4000 of them become 16000 and
        // pass a line bound that 4000 letters might keep within.
        for (char fill : {'a', '\\'}) {
            std::string program = "/" + std::string(length, fill);
            std::string error;
            std::string text = app::os::desktop_entry(fs::u8path(program), &error);
            SCOPED_TRACE(std::to_string(length) + " of " + fill);
            // Either outcome is accepted here, as long as a refusal gives a reason and a written
            // entry reads back to the same path.
            if (text.empty()) {
                EXPECT_FALSE(error.empty());
            } else {
                EXPECT_EQ(app::os::desktop_entry_program(text), fs::u8path(program)) << "written, so read back";
            }
        }
    }
    std::string error;
    // Two fixed points beside the loop: 4200 plain letters are refused with this exact message,
    // and 3000 are written.
    EXPECT_EQ(app::os::desktop_entry(fs::u8path("/" + std::string(4200, 'a')), &error), "");
    EXPECT_EQ(error, "the program's path is too long for a desktop entry");
    EXPECT_NE(app::os::desktop_entry(fs::u8path("/" + std::string(3000, 'a')), &error), "");
}

TEST(OsDesktopEntry, ReadingFindsTheFirstExecOfTheEntryGroup) {
    // The text goes to the reader as a file would hold it. Arguments after the program are
    // dropped, blanks around the equals sign and CRLF line ends are accepted, and the first Exec
    // in the [Desktop Entry] group counts. An unclosed quote, an empty value or bytes that are not
    // UTF-8 give an empty path.
    struct Case {
        const char *text;
        const char *program;
    } cases[] = {
        {"[Desktop Entry]\nExec=/usr/bin/game --fullscreen %f\n", "/usr/bin/game"},
        {"[Desktop Entry]\nExec = \"/with space/game\" --x\n", "/with space/game"},
        {"[Desktop Entry]\r\nName=x\r\nExec=\"/crlf/game\"\r\n", "/crlf/game"},
        {"# comment\n\n[Desktop Entry]\nExec=\"/a\\\\\"b\"\n", "/a\"b"},
        {"[Desktop Entry]\nExec=\"/a\\\\\\\\b\"\n", "/a\\b"},
        {"[Desktop Entry]\nExec=\"/p\\scat\"\n", "/p cat"},
        {"[Desktop Entry]\nExec=/p\\scat\n", "/p"}, // unquoted, the space from \s ends the argument
        {"[Desktop Entry]\nExec=\"/100%%\"\n", "/100%"},
        {"[Desktop Entry]\nExec=/first\nExec=/second\n", "/first"},
        {"[Other]\nExec=/not/this\n[Desktop Entry]\nExec=/this\n", "/this"},
        {"[Desktop Entry]\nExec=/this\n[Desktop Action x]\nExec=/not/this\n", "/this"},
        {"[Desktop Entry]\nExecutable=/no\nTryExec=/no\n", ""},
        {"[Desktop Entry]\nExec=\"/unclosed\n", ""},
        {"[Desktop Entry]\nExec=\n", ""},
        {"[Desktop Entry]\nExec=\"\"\n", ""},
        {"Exec=/outside/any/group\n", ""},
        {"", ""},
        {"[Desktop Entry]\nExec=\"/bad\xff\"\n", ""},
    };
    // The reader takes the layers off in reverse order. In the file the fourth case is "/a\\"b":
    // undoing the value escapes leaves "/a\"b", and undoing the quoting leaves /a"b.
    for (const Case &c : cases)
        EXPECT_EQ(app::os::desktop_entry_program(c.text), fs::u8path(c.program)) << c.text;
}

TEST(OsDesktopEntry, AFileOrLineBeyondTheBoundsReadsAsEmpty) {
    std::string entry = "[Desktop Entry]\nExec=/game\n";
    // The entry is 27 bytes, so 65509 more fill the bound of 65536 exactly. The padding is one
    // very long line, which does no harm because Exec came before it.
    EXPECT_EQ(app::os::desktop_entry_program(entry + std::string(65536 - entry.size(), '#')), fs::path("/game"));
    // One byte more and the whole text is refused, although its Exec line stands near the start.
    EXPECT_EQ(app::os::desktop_entry_program(entry + std::string(65537 - entry.size(), '#')), fs::path());
    EXPECT_EQ(app::os::desktop_entry_program("[Desktop Entry]\n#" + std::string(5000, 'x') + "\nExec=/game\n"),
              fs::path())
        << "what follows a line past the bound is not read";
}

TEST(OsUserDirs, TheDesktopLineOfTheUserDirsFile) {
    fs::path home = fs::u8path("/home/player");
    // The value has to be quoted and be either an absolute path or one that starts with $HOME.
    // When the key comes twice the last line wins, the other way round from Exec in a desktop
    // entry.
    struct Case {
        const char *text;
        const char *desktop;
    } cases[] = {
        {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", "/home/player/Desktop"},
        {"# comment\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\nXDG_DESKTOP_DIR=\"$HOME/Bureau\"\n", "/home/player/Bureau"},
        {"XDG_DESKTOP_DIR=\"/srv/desk\"\n", "/srv/desk"},
        {"  XDG_DESKTOP_DIR = \"$HOME/spaced\"\n", "/home/player/spaced"},
        {"XDG_DESKTOP_DIR=\"$HOME/\"\n", "/home/player"},
        {"XDG_DESKTOP_DIR=\"$HOME\"\n", "/home/player"},
        {"XDG_DESKTOP_DIR=\"$HOME/with \\\"quote\\\"\"\n", "/home/player/with \"quote\""},
        {"XDG_DESKTOP_DIR=\"$HOME/Sch\xc3\xa9ma\"\n", "/home/player/Sch\xc3\xa9ma"},
        {"XDG_DESKTOP_DIR=\"$HOME/one\"\nXDG_DESKTOP_DIR=\"$HOME/two\"\n", "/home/player/two"},
        {"XDG_DESKTOP_DIR=relative\n", ""},
        {"XDG_DESKTOP_DIR=\"relative\"\n", ""},
        {"XDG_DESKTOP_DIRECTORY=\"/no\"\n", ""},
        {"#XDG_DESKTOP_DIR=\"/commented\"\n", ""},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(app::os::user_dirs_desktop(c.text, home), fs::u8path(c.desktop)) << c.text;
    EXPECT_EQ(app::os::user_dirs_desktop("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", fs::path()), fs::path())
        << "no home to stand for $HOME";
    // A text past the size bound gives nothing, even though its first line alone would have been
    // valid.
    EXPECT_EQ(app::os::user_dirs_desktop("XDG_DESKTOP_DIR=\"/d\"\n" + std::string(70000, '#'), home), fs::path());
}
