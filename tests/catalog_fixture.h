// Shared by the catalogue tests: a settings file in a scratch folder, environment variables set for one
// test only, and the [SETTINGS] lines a call writes to standard error.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app_os.h"
#include "pc_settings_catalog.h"
#include "test_support.h"

namespace catalog_test {

// What `call` writes to standard error.
template <typename F> std::string stderr_of(F &&call) {
    testing::internal::CaptureStderr();
    call();
    return testing::internal::GetCapturedStderr();
}

inline std::string text_of(const char *section, const char *key) {
    char buf[OLVANE_SETTING_TEXT_MAX];
    return olvane_settings_get_text(section, key, buf, sizeof buf, "<none>");
}

// A scratch folder holding settings.ini; every test starts from the catalogue with no file open.
class SettingsFile : public testing::Test {
protected:
    olvane_test::TempDir dir;
    std::filesystem::path file = dir / "settings.ini";
    std::string path = file.u8string();

    void TearDown() override { pc_settings_open(""); }

    int open() { return pc_settings_open(path.c_str()); }
    std::string contents() const { return olvane_test::read_file(file); }
    void write(const std::string &bytes) const { olvane_test::write_file(file, bytes); }
};

} // namespace catalog_test
