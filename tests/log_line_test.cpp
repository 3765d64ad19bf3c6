// The session log's tagged lines: one whole line each, whatever its length, with its tag and one line end.
#include <gtest/gtest.h>

#include "log_line.h"

#include <string>

TEST(LogLine, EachLineComesWholeWithItsTag) {
    const std::string long_text(3000, 'x'); // past the writer's first buffer
    struct Case {
        const char *tag;
        std::string text;
        std::string line;
    } cases[] = {
        {"APP", "setup: repair", "[APP] setup: repair\n"},
        {"SETTINGS", "", "[SETTINGS] \n"},
        {"UI", long_text, "[UI] " + long_text + "\n"},
        {"SAVE-IMPORT", "100% done", "[SAVE-IMPORT] 100% done\n"},
    };
    for (const Case &c : cases) {
        testing::internal::CaptureStderr();
        app::log_line(c.tag, "%s", c.text.c_str());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line) << c.tag;
    }
}
