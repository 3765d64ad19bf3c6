// The program with a payload built in, run as a player's system runs it: the first install through the install
// page, the hand-over to the home copy, updating an older home copy, a damaged download, the home copy's payload
// unpacked again, and a one-folder install moved elsewhere.
#include "self_install.h"

#include "app.h"
#include "app_process.h"
#include "paths.h"
#include "record_file.h"
#include "text_count.h"
#include "unpack_tools.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace fs = std::filesystem;
using app_test::Vars;
using olvane_test::TempDir;
using text_test::count_of;

namespace {

// The program under test, built with the payload zip inside it. Tests start copies of it, never
// this file itself.
fs::path payload_app() { return olvane_test::bin_dir() / (std::string("olvane_payload_app") + OLVANE_EXE_SUFFIX); }

// The digest is worked out from the zip at run time, so the expected value follows the payload
// whenever that is rebuilt. The size is passed as 32 bits, so the zip has to stay below 4 GiB.
std::string built_in_digest() {
    std::string zip = olvane_test::read_file(fs::u8path(OLVANE_TEST_PAYLOAD_ZIP));
    return app::os::sha256_hex(reinterpret_cast<const unsigned char *>(zip.data()), static_cast<uint32_t>(zip.size()));
}

// Compares two programs' bytes without printing them.
bool same_bytes(const fs::path &a, const fs::path &b) { return olvane_test::read_file(a) == olvane_test::read_file(b); }

// One player's machine inside a temporary folder. The paths are built from each other in the order
// they are declared, so dir has to stay first and base has to come before home.
struct Player {
    TempDir dir;
    fs::path base = dir / "base";
    fs::path home = base / "Programs" / "VantorOlvane";
    fs::path download = dir / "download" / "VantorOlvane.exe";
    fs::path report = dir / "report.json";

    Player() {
        // The Desktop folder has to be there for the shortcut, but home is left out on purpose: a
        // new Player has nothing installed until a test puts it there.
        fs::create_directories(base / "Desktop");
        fs::create_directories(download.parent_path());
        // A copy, so that a test can damage the download without touching the program the other
        // tests use.
        fs::copy_file(payload_app(), download);
        // Forward slashes: the plan language reads a backslash before r, n or t as an escape.
        olvane_test::write_file(dir / "plan.txt", "report " + report.generic_u8string() + "\n");
    }
    // The downloaded program and the home copy it starts log to the same folder, so log() holds
    // the lines of both.
    fs::path logs() const { return base / "VantorOlvane" / "logs"; }
    std::string log() const { return app_test::session_err(logs()); }

    // A home copy of another program: the stand-in, which records how it was started.
    void standin_home(const std::string &manifest_version, bool with_digest) {
        fs::create_directories(home);
        fs::copy_file(olvane_test::standin_path(), home / app::k_program);
        // The manifest's version and the digest below are what the download compares with its own:
        // the version tells older from newer, the digest tells two builds of one version apart.
        olvane_test::write_file(home / "payload" / "manifest.json", "{\"version\": \"" + manifest_version + "\"}\n");
        if (with_digest)
            olvane_test::write_file(home / "payload.sha256", built_in_digest() + "\n");
    }

    app_test::Result run(const fs::path &program, const std::vector<std::string> &args, const std::string &script,
                         Vars vars = {}) {
        vars.push_back({"OLVANE_LAUNCHER_SCRIPT", script});
        vars.push_back({"OLVANE_STANDIN_PLAN", (dir / "plan.txt").u8string()});
        app_test::prepare_env(base, vars);
        return app_test::run_program(dir.path, program, args);
    }

    // Waits for `part` to show `times` times in the session logs (a copy handed over runs on after the first).
    bool wait_log(const std::string &part, size_t times = 1, int ms = 20000) {
        // Only the sleeps are counted, not the time spent reading logs, so the real wait can be
        // longer than ms. The default of 20000 allows 400 looks, 50 ms apart.
        for (int waited = 0; waited < ms; waited += 50) {
            // At least, not exactly: a line that shows up more often than expected between two
            // looks must not turn into a timeout.
            if (count_of(log(), part) >= times)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
};

} // namespace

TEST(PlacementRun, FreshInstallThroughTheInstallPage) {
    SKIP_WITHOUT_UNPACK_TOOLS();
    Player p;
    olvane_test::write_file(p.dir / "game.iso", "iso");
    std::string iso = (p.dir / "game.iso").u8string();
    // The click on install.start is due at 300 ms, and the late quit leaves the install up to 30
    // seconds. The installed copy gets a script of its own that quits at once, or it would stay
    // open after the test.
    auto result = p.run(p.download, {"--dump", iso}, "300:ui:install.start;30000:quit",
                        {{"OLVANE_LAUNCHER_SCRIPT_AFTER_UPDATE", "0:quit"}});
    EXPECT_EQ(result.code, 0) << result.err;
    // Two closings are needed, one from the download and one from the installed copy. The run
    // above returns when the first program ends, so the second may still be writing its log.
    ASSERT_TRUE(p.wait_log("[UI] launcher closed", 2)) << p.log();
    std::string log = p.log();
    EXPECT_NE(log.find("[APP] installed the app in " + app::text_of(p.home)), std::string::npos) << log;
    EXPECT_NE(log.find("setup files " + app::text_of(p.home / "payload") + " (v1.3.0)"), std::string::npos) << log;

    EXPECT_TRUE(fs::is_regular_file(p.home / app::k_program));
    EXPECT_TRUE(fs::is_regular_file(p.home / "payload" / "manifest.json"));
    EXPECT_TRUE(fs::is_regular_file(p.home / "payload" / "engine" / "README.txt"));
    EXPECT_EQ(app::read_first_line(p.home / "payload.sha256"), built_in_digest());
    EXPECT_EQ(olvane_test::read_file(p.home / ".vantor-portable"), app::k_portable_text);
    EXPECT_EQ(olvane_test::read_file(p.base / "VantorOlvane" / "location.json"),
              app::location_line(app::text_of(p.home)));
    fs::path link = p.base / "Desktop" / app::os::shortcut_file_name();
    // The shortcut may spell the path in another way than the test does, so the two are compared
    // as places and not as text.
    EXPECT_TRUE(app::same_folder(app::os::shortcut_target(link), p.home / app::k_program));
    // New files are put beside the old ones under these names and then swapped in, so a leftover
    // would mean a swap that was not finished.
    for (const char *left : {"payload.new", "payload.old", "VantorOlvane.exe.new", "VantorOlvane.exe.old"})
        EXPECT_FALSE(fs::exists(p.home / left)) << left;
}

TEST(PlacementRun, TheSameBuildHandsOverWithoutCopying) {
    Player p;
    p.standin_home("1.3.0", true);
    auto result = p.run(p.download, {"--launcher", "--data", "D"}, "0:quit");
    EXPECT_EQ(result.code, 0) << result.err;
    ASSERT_TRUE(app_test::wait_for(p.report, 10000)) << p.log();
    auto report = app::json_values(olvane_test::read_file(p.report));
    // Four counts the program's own name and the three arguments, which have to arrive unchanged
    // and in order.
    EXPECT_EQ(report["argc"], "4");
    EXPECT_EQ(report["arg1"], "--launcher");
    EXPECT_EQ(report["arg2"], "--data");
    EXPECT_EQ(report["arg3"], "D");
    EXPECT_NE(p.log().find("[APP] handing over to the installed app: " + app::text_of(p.home / app::k_program)),
              std::string::npos);
    EXPECT_TRUE(same_bytes(p.home / app::k_program, olvane_test::standin_path()));
    EXPECT_FALSE(fs::exists(p.home / "VantorOlvane.exe.old"));
}

TEST(PlacementRun, ANewerHomeOrOneWithoutVersionIsStartedUnchanged) {
    for (const char *version : {"9.0.0", ""}) {
        Player p;
        // No digest is written, so the version alone has to keep the home copy from being
        // replaced. The empty version stands for a home without any manifest, which is removed
        // just below.
        p.standin_home(version, false);
        if (!*version)
            fs::remove(p.home / "payload" / "manifest.json");
        p.run(p.download, {}, "0:quit");
        ASSERT_TRUE(app_test::wait_for(p.report, 10000)) << version << p.log();
        EXPECT_EQ(p.log().find("updating the installed app"), std::string::npos) << p.log();
        EXPECT_FALSE(fs::exists(p.home / "VantorOlvane.exe.old"));
    }
}

TEST(PlacementRun, AnOlderHomeOrAnotherBuildIsReplacedThenStarted) {
    SKIP_WITHOUT_UNPACK_TOOLS();
    // Each case leaves one reason to update: the first has the matching digest but an older
    // version, the second the same version but no digest.
    struct Case {
        const char *version;
        bool digest;
        std::string line;
    } cases[] = {
        {"1.0.0", true, "from v1.0.0 to v1.3.0\n"},
        {"1.3.0", false, "from v1.3.0 to v1.3.0 (another build of the same version)\n"},
    };
    for (const Case &c : cases) {
        Player p;
        p.standin_home(c.version, c.digest);
        auto result = p.run(p.download, {"--launcher"}, "0:quit");
        EXPECT_EQ(result.code, 0) << result.err;
        // The home copy is this program now: it runs, finds itself at home (and clears away the copies moved aside)
        // and quits by the script.
        ASSERT_TRUE(p.wait_log("[UI] launcher closed")) << p.log();
        std::string log = p.log();
        // The line in each case ends with its line break, so the first one cannot match a log line
        // that goes on with the note about another build.
        EXPECT_NE(log.find("[APP] updating the installed app in " + app::text_of(p.home) + " " + c.line),
                  std::string::npos)
            << log;
        EXPECT_NE(log.find("[APP] handing over to the installed app"), std::string::npos) << log;
        EXPECT_TRUE(same_bytes(p.home / app::k_program, payload_app()));
        // standin_home writes nothing but a manifest into the payload folder, so this file can
        // only come from the unpacked zip.
        EXPECT_TRUE(fs::is_regular_file(p.home / "payload" / "README.txt"));
        EXPECT_EQ(app::read_first_line(p.home / "payload.sha256"), built_in_digest());
        EXPECT_FALSE(fs::exists(p.report)); // the old stand-in never ran
    }
}

TEST(PlacementRun, ADamagedDownloadKeepsTheHomeCopyAndOffersRetry) {
    Player p;
    p.standin_home("1.0.0", true);
    std::string program = olvane_test::read_file(p.download);
    std::string zip = olvane_test::read_file(fs::u8path(OLVANE_TEST_PAYLOAD_ZIP));
    size_t at = program.find(zip);
    // The zip has to lie in the program as one unbroken run of bytes. If it were not found, the
    // index below would point at a wrong place.
    ASSERT_NE(at, std::string::npos);
    // Flipping bits with a value other than zero always changes the byte, and the length stays the
    // same. With a zip of 1000 bytes at offset 5000, byte 5500 is hit, well inside the payload and
    // away from the program's own code.
    program[at + zip.size() / 2] ^= 0x5A;
    olvane_test::write_file(p.download, program);
    // The program is run after being written anew, so the owner's right to execute it is set once
    // more.
    fs::permissions(p.download, fs::perms::owner_all);

    // The click needs a control of the install page. If another page were up, the log would say
    // that the script's target is missing, which is checked below.
    auto result = p.run(p.download, {}, "0:ui:install.folder;500:quit");
    EXPECT_EQ(result.code, 0) << result.err;
    std::string log = p.log();
    EXPECT_NE(log.find("[APP] could not update the installed app: This program's setup files are damaged. Download "
                       "it again.\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("handing over"), std::string::npos) << log;
    EXPECT_EQ(log.find("script target missing"), std::string::npos) << log; // the page is up
    EXPECT_TRUE(same_bytes(p.home / app::k_program, olvane_test::standin_path()));
    for (const char *left : {"payload.new", "payload.old", "VantorOlvane.exe.new", "VantorOlvane.exe.old"})
        EXPECT_FALSE(fs::exists(p.home / left)) << left;
    // No report means that the old home copy was not started behind the page either.
    EXPECT_FALSE(fs::exists(p.report));
}

TEST(PlacementRun, TheHomeCopyUnpacksAMissingPayload) {
    SKIP_WITHOUT_UNPACK_TOOLS();
    Player p;
    // The home holds the program alone, without payload or digest, as if the player had deleted
    // the setup files.
    fs::create_directories(p.home);
    fs::copy_file(payload_app(), p.home / app::k_program);
    auto result = p.run(p.home / app::k_program, {}, "0:quit");
    EXPECT_EQ(result.code, 0) << result.err;
    std::string log = p.log();
    EXPECT_NE(log.find("[APP] unpacking the setup files this app carries into " + app::text_of(p.home / "payload")),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("setup files " + app::text_of(p.home / "payload") + " (v1.3.0)"), std::string::npos) << log;
    EXPECT_EQ(app::read_first_line(p.home / "payload.sha256"), built_in_digest());

    // Once it matches, nothing is unpacked again.
    auto again = p.run(p.home / app::k_program, {}, "0:quit");
    EXPECT_EQ(again.code, 0) << again.err;
    // The log covers both runs, so a single mention means that the second one found the digest in
    // place and skipped the work.
    EXPECT_EQ(count_of(p.log(), "unpacking the setup files"), 1u) << p.log();
}

TEST(PlacementRun, AMovedOneFolderInstallBecomesTheHome) {
    Player p;
    fs::path moved = p.dir / "moved";
    fs::create_directories(moved / "payload");
    fs::copy_file(payload_app(), moved / app::k_program);
    olvane_test::write_file(moved / ".vantor-portable", app::k_portable_text);
    olvane_test::write_file(moved / "payload" / "manifest.json", "{\"version\": \"1.3.0\"}\n");
    // With the matching digest beside it the moved folder is complete, so the run has nothing to
    // unpack and only the recorded home and the shortcut are left to put right.
    olvane_test::write_file(moved / "payload.sha256", built_in_digest() + "\n");
    // The old home and a shortcut into it are gone; another shortcut still leads to a program that is there.
    app::os::set_env("VANTOR_APP_USER_BASE", app::text_of(p.base));
    // record_home runs in the test's own process, so the base has to be in this environment before
    // the call.
    ASSERT_TRUE(app::record_home(p.dir / "old-home"));
    fs::create_directories(p.dir / "old-home");
    olvane_test::write_file(p.dir / "old-home" / app::k_program, "old");
    fs::path link = p.base / "Desktop" / app::os::shortcut_file_name();
    std::string error;
    ASSERT_TRUE(app::os::make_shortcut(link, p.dir / "old-home" / app::k_program, &error)) << error;
    // The program had to exist while the shortcut was made. Removing it now leaves a shortcut that
    // leads nowhere, which is the kind the app may redirect.
    fs::remove_all(p.dir / "old-home");

    auto result = p.run(moved / app::k_program, {}, "0:quit");
    EXPECT_EQ(result.code, 0) << result.err;
    std::string log = p.log();
    EXPECT_NE(log.find("[APP] this folder holds the app now (it was in " + app::text_of(p.dir / "old-home") + ")"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("[APP] desktop shortcut now points at "), std::string::npos) << log;
    // The run went through prepare_env, so the base is set again before this process reads the
    // recorded home itself.
    app::os::set_env("VANTOR_APP_USER_BASE", app::text_of(p.base));
    EXPECT_TRUE(app::same_folder(app::recorded_home(), moved));
    EXPECT_TRUE(app::same_folder(app::os::shortcut_target(link), moved / app::k_program));

    // A shortcut whose program is still there is left alone.
    TempDir other;
    fs::path kept = other / "kept" / app::k_program;
    olvane_test::write_file(kept, "kept");
    ASSERT_TRUE(app::os::make_shortcut(link, kept, &error)) << error;
    app::os::set_env("VANTOR_APP_USER_BASE", app::text_of(p.base));
    // Recording yet another home makes the next run see itself as moved once more. The one
    // difference from the first run is then that the shortcut's target exists.
    ASSERT_TRUE(app::record_home(p.dir / "elsewhere"));
    p.run(moved / app::k_program, {}, "0:quit");
    EXPECT_TRUE(app::same_folder(app::os::shortcut_target(link), kept));
}
