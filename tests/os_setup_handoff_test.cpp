// The fresh copy's check of the setup hand-off's handle texts. What well-formed numbers lead to (waits on real
// processes, or numbers that name none) is in handoff_test.
#include "app_os.h"

#include <gtest/gtest.h>

TEST(OsSetupHandoff, MalformedHandleTextsAreRefused) {
    const std::string invalid = "The setup launcher handoff is invalid. Close the app and run setup directly.";
    struct Case {
        const char *app;
        const char *wrapper;
        bool valid;
    } cases[] = {
        {"0", "5678", false},
        {"1234", "0", false},
        {"18446744073709551615", "5678", false}, // all ones
        {"18446744073709551616", "5678", false}, // past 64 bits
        {"99999999999999999999999", "5678", false},
        {"12a", "5678", false},
        {"1234", "", false},
        {"", "", false},
        {" 12", "5678", false},
        {"+12", "5678", false},
        {"-12", "5678", false},
        {"0x10", "5678", false},
        {"1234", "1234", false},
        {"01234", "1234", false}, // the same number spelled twice
    };
    for (const Case &c : cases) {
        std::string error = "stale";
        bool got = app::os::wait_setup_handoff(c.app, c.wrapper, "C:/Games/Vantor", &error, 0);
        EXPECT_EQ(got, c.valid) << c.app << " / " << c.wrapper;
        EXPECT_EQ(error, c.valid ? "" : invalid) << c.app << " / " << c.wrapper;
    }
    std::string error;
    EXPECT_FALSE(app::os::wait_setup_handoff(nullptr, "5678", "", &error));
    EXPECT_EQ(error, invalid);
}
