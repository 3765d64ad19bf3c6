// A one-folder install moved elsewhere and started there, interrupted at each step of following the move: the
// location record, the receipt and the old play wrapper's record rewritten, the build cache dropped and the game's
// link to the dump pointed at the moved folder. Each next start plays the game from the moved folder.
#include "fault_run.h"

#include "app.h"
#include "installed_ini.h"
#include "json_values.h"
#include "paths.h"
#include "self_install.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using app_test::Vars;
using fault_run::built_in_digest;
using fault_run::exists_at;
using fault_run::Mode;
using fault_run::with;

namespace {

// The whole folder of a one-folder install, copied from Old to New; its receipt, the wrapper's record and, where
// links can be made, the game's link to the dump still name the old folder.
struct MovedTry {
    olvane_test::TempDir dir;
    fs::path user = dir / "user";
    fs::path old_folder = dir / "Old" / "VantorOlvane";
    fs::path folder = dir / "New" / "VantorOlvane";
    fs::path program = folder / app::k_program;
    fs::path source = folder / "game" / "versions" / "1.2.3";
    fs::path report = dir / "report.json";
    fs::path logs = user / "VantorOlvane" / "logs";
    bool links = !app_test::windows_build(); // Wine cannot make NTFS junctions

    MovedTry() {
        fs::create_directories(folder / "payload");
        fs::copy_file(fault_run::fault_app(), program);
        olvane_test::write_file(folder / app::k_portable_marker, app::k_portable_text);
        olvane_test::write_file(folder / "payload" / "manifest.json", "{\"version\": \"1.3.0\"}\n");
        olvane_test::write_file(folder / "payload.sha256", built_in_digest() + "\n");
        fs::path old_source = old_folder / "game" / "versions" / "1.2.3";
        olvane_test::write_file(folder / "game" / "installed.json",
                                "{\"data\": \"" + app::json_escaped(old_folder / "data") + "\", \"source\": \"" +
                                    app::json_escaped(old_source) + "\", \"executable\": \"" +
                                    app::json_escaped(old_source / "bin" / "game.exe") +
                                    "\", \"version\": \"1.2.3\"}\n");
        olvane_test::write_file(
            folder / "game" / "installed.ini",
            app::installed_ini_text(old_source, old_folder / "data", old_source / "bin" / "game.exe"));
        fs::create_directories(source / "bin");
        fs::copy_file(olvane_test::standin_path(), source / "bin" / "game.exe");
        olvane_test::write_file(source / "bin" / "CMakeCache.txt", "names the old folder");
        olvane_test::write_file(folder / "data" / "save" / "slot1", "progress");
        olvane_test::write_file(folder / "data" / "extracted" / "default.xbe", "dump");
        if (links) {
            olvane_test::write_file(old_folder / "data" / "extracted" / "default.xbe", "old dump");
            fs::create_directory_symlink(old_folder / "data" / "extracted", source / "game");
        }
        // The old place was the home; it is not there any more.
        app::os::set_env("VANTOR_APP_USER_BASE", user.u8string());
        app::record_home(old_folder);
    }
    fs::path under() const { return dir.path; }
    std::string log() const { return app_test::session_err(logs); }
    app_test::Result run(const std::vector<std::string> &args, const Vars &vars) {
        app_test::prepare_env(user, with({{"OLVANE_STANDIN_REPORT", report.u8string()}}, vars));
        fault_run::TempFolder scratch(dir / "tmp");
        return app_test::run_program(dir.path, program, args);
    }
    std::string change(const Vars &faults) {
        auto result = run({"--launcher"}, faults);
        return result.err + log();
    }
    void check(const std::string &label, bool acted) {
        (void)acted; // the last run ends as any next start does: everything follows the folder
        fs::remove(report);
        app_test::Result result = run({"--play"}, {});
        EXPECT_EQ(result.code, 0) << label << result.err << log();
        EXPECT_TRUE(fs::exists(report)) << label << " the game did not start\n" << log();
        auto receipt = app::json_values(olvane_test::read_file(folder / "game" / "installed.json"));
        EXPECT_EQ(receipt["data"], app::text_of(folder / "data")) << label;
        EXPECT_EQ(receipt["source"], app::text_of(source)) << label;
        EXPECT_EQ(receipt["executable"], app::text_of(source / "bin" / "game.exe")) << label;
        auto ini = app::read_installed_ini(olvane_test::read_file(folder / "game" / "installed.ini"));
        EXPECT_EQ(ini["data"], app::text_of(folder / "data")) << label;
        EXPECT_EQ(ini["source"], app::text_of(source)) << label;
        EXPECT_FALSE(fs::exists(source / "bin" / "CMakeCache.txt")) << label;
        app::os::set_env("VANTOR_APP_USER_BASE", user.u8string());
        EXPECT_TRUE(app::same_folder(app::recorded_home(), folder)) << label;
        if (links) {
            EXPECT_TRUE(app::os::is_folder_link(source / "game")) << label;
            EXPECT_EQ(olvane_test::read_file(source / "game" / "default.xbe"), "dump") << label;
            EXPECT_EQ(olvane_test::read_file(old_folder / "data" / "extracted" / "default.xbe"), "old dump") << label;
        }
        EXPECT_EQ(olvane_test::read_file(folder / "data" / "save" / "slot1"), "progress") << label;
    }
};

TEST(InterruptedMove, FollowingAMovedFolderEndsWholeAfterAKillAtAnyStep) {
    EXPECT_GT(fault_run::every_step<MovedTry>(Mode::Kill), 5u);
}

TEST(InterruptedMove, FollowingAMovedFolderEndsWholeAfterAFailureAtAnyStep) {
    EXPECT_GT(fault_run::every_step<MovedTry>(Mode::Fail), 5u);
}

} // namespace
