// Removal after exit: the app's files, its marker and digest, the desktop shortcut and the per-user logs go once
// the app has ended; anything else, and any folder that still holds something, stays.
#include "app_os.h"
#include "app_process.h"
#include "env_scope.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace fs = std::filesystem;
using olvane_test::TempDir;

namespace {

// Wine's cmd expands percent signs inside a variable's value again and keeps its running script open, which the
// system's interpreter does not; those two checks need the real one.
bool under_wine() { return std::getenv("WINEPREFIX") != nullptr; }

fs::path probe() { return olvane_test::bin_dir() / (std::string("removal_probe") + OLVANE_EXE_SUFFIX); }

bool gone(const fs::path &path) {
    std::error_code ec;
    return !fs::exists(fs::symlink_status(path, ec));
}

bool wait_gone(const fs::path &path, int ms) {
    for (int waited = 0; waited < ms; waited += 50) {
        if (gone(path))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

struct App {
    TempDir dir;
    fs::path home, user, link;
    explicit App(const std::string &home_name) {
        home = dir / home_name;
        user = dir / "user" / "VantorOlvane";
        link = dir / "Desktop" / "Vantor Olvane.lnk";
        fs::create_directories(home / "payload" / "engine");
        fs::create_directories(home / "payload.old");
        fs::create_directories(home / "payload.new");
        fs::create_directories(home / "game");
        fs::copy_file(probe(), home / "VantorOlvane.exe");
        olvane_test::write_file(home / "VantorOlvane.exe.old", "old");
        // What an interrupted placement or update leaves is the app's own too.
        olvane_test::write_file(home / "VantorOlvane.exe.new", "new");
        olvane_test::write_file(home / "payload.sha256.new", "abc\n");
        olvane_test::write_file(home / "place.lock", "");
        olvane_test::write_file(home / "place-steps.txt", "end\n");
        olvane_test::write_file(home / ".update" / "payload" / "manifest.json", "{}");
        olvane_test::write_file(home / "payload" / "engine" / "run.py", "");
        olvane_test::write_file(home / "payload.sha256", "abc\n");
        olvane_test::write_file(home / ".vantor-portable", "marker\n");
        olvane_test::write_file(user / "logs" / "play-1.log", "log");
        olvane_test::write_file(link, "link");
    }
    // Runs the app, which asks for the removal and stays `stay_ms` before it exits.
    std::string run(const fs::path &shortcut, int stay_ms = 1500) {
        // The app gets a temporary folder of its own, so script() finds this run's script and no other test's;
        // this process keeps its own.
        fs::create_directories(dir / "tmp");
        env_test::ScopedEnv own_tmp("TMPDIR", (dir / "tmp").u8string());
        app_test::prepare_env(dir / "base", {});
        app_test::run_program(
            dir.path, home / "VantorOlvane.exe",
            {shortcut.u8string(), user.u8string(), (dir / "answer").u8string(), std::to_string(stay_ms)});
        return olvane_test::read_file(dir / "answer");
    }
    fs::path script() const {
        std::string name = "VantorOlvane-uninstall-";
        std::error_code ec;
        for (fs::directory_iterator it(dir / "tmp", ec), end; !ec && it != end; ++it)
            if (it->path().filename().u8string().rfind(name, 0) == 0)
                return it->path();
        return {};
    }
};

} // namespace

TEST(Removal, PathsThatCouldDeleteElsewhereAreRefused) {
    fs::path root = fs::current_path().root_path();
    TempDir dir;
    struct Case {
        fs::path program, user;
    } cases[] = {
        {"", dir.path},
        {"VantorOlvane.exe", dir.path},
        {dir / "VantorOlvane.exe", "user"},
        {root / "VantorOlvane.exe", dir.path},
    };
    for (const Case &c : cases) {
        std::string error;
        EXPECT_FALSE(app::os::remove_after_exit(c.program, {}, c.user, &error)) << c.program.u8string();
        EXPECT_EQ(error, "its folders are not known");
    }
}

TEST(Removal, EverythingTheAppPutThereGoesOnceItHasEnded) {
    // A percent sign and an exclamation mark are never expanded a second time.
    App app(under_wine() ? "home !x!" : "home %PATH% !x!");
    std::string answer = app.run(app.link);
    EXPECT_EQ(answer, "ok");
    // Once the app has ended, the whole folder goes.
    ASSERT_TRUE(wait_gone(app.home, 20000)) << "the program's folder stayed";
    EXPECT_TRUE(wait_gone(app.user, 5000));
    EXPECT_TRUE(gone(app.link));
    EXPECT_TRUE(fs::exists(app.dir / "user")); // only the app's own per-user folder goes
    if (!under_wine()) {
        EXPECT_TRUE(wait_gone(app.script(), 5000));
    }
}

TEST(Removal, WhatTheAppDidNotPutThereStays) {
    App app("home");
    olvane_test::write_file(app.home / "game" / "default.xbe", "game");
    olvane_test::write_file(app.home / "data" / "settings.ini", "data");
    olvane_test::write_file(app.user / "location.json", "{}");
    // No shortcut to remove: a variable of that name from the app's own start changes nothing.
    olvane_test::write_file(app.dir / "other.lnk", "keep");
    app::os::set_env("VANTOR_REMOVE_LINK", (app.dir / "other.lnk").u8string());
    std::string answer = app.run({}, 300);
    app::os::unset_env("VANTOR_REMOVE_LINK");
    EXPECT_EQ(answer, "ok");
    ASSERT_TRUE(wait_gone(app.home / "VantorOlvane.exe", 20000));
    ASSERT_TRUE(wait_gone(app.home / "payload", 5000));
    EXPECT_TRUE(wait_gone(app.user / "logs", 5000));
    if (!under_wine()) {
        EXPECT_TRUE(wait_gone(app.script(), 5000));
    }
    for (const char *left :
         {"VantorOlvane.exe.old", "VantorOlvane.exe.new", "payload.old", "payload.new", "payload.sha256",
          "payload.sha256.new", ".vantor-portable", "place.lock", "place-steps.txt", ".update"})
        EXPECT_TRUE(gone(app.home / left)) << left;
    EXPECT_TRUE(fs::exists(app.home / "game" / "default.xbe"));
    EXPECT_TRUE(fs::exists(app.home / "data" / "settings.ini"));
    EXPECT_TRUE(fs::exists(app.user / "location.json"));
    EXPECT_TRUE(fs::exists(app.link));
    EXPECT_TRUE(fs::exists(app.dir / "other.lnk"));
}

// An app that ends the moment the removal has started, before its interpreter is under way, is still removed.
TEST(Removal, AnAppThatEndsAtOnceIsRemovedAllTheSame) {
    App app("home");
    EXPECT_EQ(app.run(app.link, 0), ""); // no answer: it exits right after the start
    EXPECT_TRUE(wait_gone(app.home, 20000)) << "the program's folder stayed";
    EXPECT_TRUE(wait_gone(app.user, 5000));
}

// An app whose parent never reaps it stays a zombie after it has ended: that is no running app.
TEST(Removal, AnEndedAppItsParentHasNotReapedIsRemoved) {
    if (app_test::windows_build())
        GTEST_SKIP() << "a Windows process that has ended is ended";
    App app("home");
    fs::create_directories(app.dir / "tmp");
    app_test::prepare_env(app.dir / "base", {{"TMPDIR", (app.dir / "tmp").u8string()}});
    // The shell starts the app and then becomes a sleep that never waits for its child.
    app::os::Process parent;
    std::string error;
    ASSERT_TRUE(app::os::start({"/bin/sh", "-c", "\"$0\" \"$1\" \"$2\" \"$3\" 200 & exec sleep 20",
                                (app.home / "VantorOlvane.exe").u8string(), app.link.u8string(), app.user.u8string(),
                                (app.dir / "answer").u8string()},
                               nullptr, &parent, &error))
        << error;
    EXPECT_TRUE(wait_gone(app.home, 8000)) << "the program's folder stayed while its parent did not reap it";
    app::os::end_process(parent, 0, 2000);
    app::os::unset_env("TMPDIR");
    EXPECT_EQ(olvane_test::read_file(app.dir / "answer"), "ok");
}
