// Repair and recovery and the game update offer drawn in a UI context without a window, with the stand-in as the
// setup engine: which sections show for which install, and what each button starts.
#include "ui_frames.h"

#include "app.h"
#include "app_process.h"
#include "app_screens.h"
#include "payload_fixture.h"
#include "start_up.h"
#include "steam.h"
#include "free_space.h"

namespace fs = std::filesystem;

namespace {

const char *const k_no_setup_files =
    "This copy of the app has no setup files. Start it with --payload <setup payload folder>.";

struct Repair : ::testing::Test {
    olvane_test::TempDir dir;
    ui_frames::Frames ui;
    fs::path plan = dir / "plan.txt";
    fs::path log = dir / "standin.log";
    fs::path payload = dir / "payload";
    bool offer = false; // draw the update offer instead of repair and recovery

    void SetUp() override {
        app::os::set_env("VANTOR_APP_USER_BASE", (dir / "user").u8string());
        app::os::set_env("OLVANE_STANDIN_PLAN", plan.u8string());
        app::os::set_env("OLVANE_STANDIN_LOG", log.u8string());
        // Steam's section asks once per drawing after a reset: answer "not installed".
        olvane_test::write_file(plan, "on --steam\nlog steam\nsleep 700\nexit 0\non --operation\n"
                                      "log {opt:--operation} {opt:--install-dir} {opt:--data-dir} [{opt:--dump}]\n");
        // The payload folder is built for every case, but the app is not pointed at it here. A
        // case without set_payload therefore runs as an app that has no setup files.
        payload_test::make_payload(payload, payload_test::Engine::none);
        app::set_payload_fields("1.3.0", "c0ffee0123");
        ui.open();
        // The callback reads offer at each drawing, so a case can switch pages after SetUp has
        // returned.
        ui.draw = [this](UiResult *result) {
            if (offer)
                app::update_ready_page(ui_frames::k_width, ui_frames::k_height);
            else
                app::maintenance_page(ui_frames::k_width, ui_frames::k_height, result);
        };
        // offer is still false at this point because the case body runs later; the offer case sets
        // g_screen itself.
        app::g_screen = offer ? app::Screen::UpdateReady : app::Screen::Maintenance;
        app::g_form_error.clear();
        app::g_hd = false;
        app::steam_section_reset();
    }
    void TearDown() override {
        // A zero id means no run was started. Otherwise the child must end first, since its plan
        // and log lie in this case's folder.
        if (app::g_run.process.id != 0)
            app::os::wait(app::g_run.process);
        // A Steam question may still be running; it is followed to its end while the UI is still
        // open.
        EXPECT_TRUE(ui.until([] { return !app::steam_busy(); }));
        ui.close();
        app::unlock_install();
        app::install() = app::Install{};
        app::set_payload(fs::path());
        app::os::unset_env("OLVANE_STANDIN_PLAN");
        app::os::unset_env("OLVANE_STANDIN_LOG");
    }
    // The install record as the receipt gives it.
    void installed(const std::string &version, const std::string &commit, bool playable,
                   const std::string &problem = "") {
        app::Install &in = app::install();
        in.root = dir / "install";
        in.data = dir / "data";
        in.version = version;
        in.source_commit = commit;
        in.installed = playable;
        in.problem = problem;
        fs::create_directories(in.root);
    }
    std::string calls() { return olvane_test::read_file(log); }
};

} // namespace

TEST_F(Repair, GameBehindOffersTheUpdateFirst) {
    installed("1.2.0", "abcdef0123", true);
    ui.frames(3);
    EXPECT_TRUE(ui.shown("setup.update"));
    EXPECT_TRUE(ui.shown("Back"));
    EXPECT_FALSE(ui.shown("Quit"));
    EXPECT_EQ(app::installed_label(), "v1.2.0");
    EXPECT_EQ(app::target_label(), "v1.3.0");
    // Repair and Rebuild work only on the version this app builds.
    ASSERT_TRUE(ui.click("setup.repair"));
    // click returns true for a disabled button too, so the checks below look at the effect
    // instead.
    ASSERT_TRUE(ui.click("setup.rebuild"));
    EXPECT_EQ(app::g_screen, app::Screen::Maintenance);
    // With no payload a Repair that did start would leave a reason here, as Update does below, so
    // an empty text shows that the clicks had no effect.
    EXPECT_TRUE(app::g_form_error.empty()) << "a disabled button tried to start a run: " << app::g_form_error;

    // Without setup files the update cannot start: the page stays with the reason.
    ASSERT_TRUE(ui.click("setup.update"));
    EXPECT_EQ(app::g_screen, app::Screen::Maintenance);
    EXPECT_EQ(app::g_form_error, k_no_setup_files);

    ui.press(ImGuiKey_Escape);
    EXPECT_EQ(app::g_screen, app::Screen::None);
    EXPECT_TRUE(app::g_form_error.empty());
}

TEST_F(Repair, OtherBuildOfTheSameVersionNamesBothBuilds) {
    installed("1.3.0", "abcdef0123", true);
    // With equal versions the labels add the first seven characters of the commit, so abcdef0123
    // shows as abcdef0. In the case above the versions differ and no build is added.
    EXPECT_EQ(app::installed_label(), "v1.3.0 (build abcdef0)");
    EXPECT_EQ(app::target_label(), "v1.3.0 (build c0ffee0)");
    ui.frames(2);
    EXPECT_TRUE(ui.shown("setup.update"));
}

TEST_F(Repair, RepairAndRebuildStartTheEngineOnTheInstall) {
    app::set_payload(payload);
    installed("1.3.0", "c0ffee0123", true);
    // The Steam section's first question runs the engine too; no setup run starts while it does.
    ui.frames(2);
    EXPECT_TRUE(app::steam_busy());
    ASSERT_TRUE(ui.click("setup.repair"));
    // The plan's sleep step keeps the question running long enough for this click to land while it
    // is busy, and the screen stays.
    EXPECT_EQ(app::g_screen, app::Screen::Maintenance);
    ASSERT_TRUE(ui.until([] { return !app::steam_busy(); }));
    EXPECT_FALSE(ui.shown("setup.update"));
    EXPECT_TRUE(ui.shown("setup.optimize"));
    app::g_hd = true;
    ASSERT_TRUE(ui.click("setup.repair"));
    EXPECT_EQ(app::g_screen, app::Screen::Running) << app::g_form_error;
    EXPECT_EQ(app::g_run.operation, "repair");
    EXPECT_EQ(app::g_run.title, "Repairing");
    EXPECT_TRUE(app::g_run.hd);
    app::os::wait(app::g_run.process);
    // The plan logs operation, install folder, data folder and the --dump value in brackets. Empty
    // brackets mean that no dump was handed over.
    std::string expected = "repair " + (dir / "install").u8string() + " " + (dir / "data").u8string() + " []\n";
    ASSERT_TRUE(app_test::wait_for(log, 5000));
    EXPECT_NE(calls().find(expected), std::string::npos) << calls();

    app::g_screen = app::Screen::Maintenance;
    ASSERT_TRUE(ui.click("setup.rebuild"));
    EXPECT_EQ(app::g_run.operation, "rebuild");
    EXPECT_EQ(app::g_run.title, "Rebuilding");
}

TEST_F(Repair, InstallThatCannotBePlayed) {
    app::set_payload(payload);
    installed("1.2.0", "abcdef0123", false, "The game's files are missing.");
    app::g_form_error = "The game's files are missing.";
    ui.frames(3);
    EXPECT_FALSE(ui.shown("setup.update"));
    EXPECT_FALSE(ui.shown("Back"));
    EXPECT_TRUE(ui.shown("Quit"));
    EXPECT_EQ(calls().find("steam"), std::string::npos) << "no Steam section for an install that cannot be played";
    // Optimisation is disabled: its screen does not open.
    ASSERT_TRUE(ui.click("setup.optimize"));
    EXPECT_EQ(app::g_screen, app::Screen::Maintenance);
    ui.press(ImGuiKey_Escape);
    // There is no playable game to go back to, so Escape does nothing here and Quit is what sets
    // ui.left.
    EXPECT_EQ(app::g_screen, app::Screen::Maintenance);
    EXPECT_FALSE(ui.left);
    ASSERT_TRUE(ui.click("Quit"));
    EXPECT_TRUE(ui.left);
    // Repair stays enabled.
    ASSERT_TRUE(ui.click("setup.repair"));
    // No wait for Steam is needed first: its section was not drawn, so no question holds the run
    // back.
    EXPECT_EQ(app::g_screen, app::Screen::Running) << app::g_form_error;
}

TEST_F(Repair, UpdateOfferLaterAndWithoutSetupFiles) {
    offer = true;
    installed("1.2.0", "abcdef0123", true);
    app::g_screen = app::Screen::UpdateReady;
    ui.frames(2);
    EXPECT_TRUE(ui.shown("update.build"));
    ASSERT_TRUE(ui.click("update.later"));
    EXPECT_EQ(app::g_screen, app::Screen::None);

    app::g_screen = app::Screen::UpdateReady;
    ASSERT_TRUE(ui.click("update.build"));
    EXPECT_EQ(app::g_screen, app::Screen::Maintenance);
    EXPECT_EQ(app::g_form_error, k_no_setup_files);
}

// The Mods page's way in: the box is ticked, the reason shows, and the box is the player's to change before Repair.
TEST_F(Repair, OpenedForUpscaledTexturesTicksTheBox) {
    app::set_payload(payload);
    installed("1.3.0", "c0ffee0123", true);
    pc_app_setup_hd();
    EXPECT_EQ(app::g_screen, app::Screen::Maintenance);
    EXPECT_TRUE(app::g_hd);
    EXPECT_EQ(app::g_form_error.rfind("Upscaled Original Textures are selected. Repair game will generate", 0), 0u)
        << app::g_form_error;
    ASSERT_TRUE(ui.until([] { return !app::steam_busy(); }));
    ASSERT_TRUE(ui.click("setup.hd"));
    EXPECT_FALSE(app::g_hd);
    ASSERT_TRUE(ui.click("setup.repair"));
    EXPECT_EQ(app::g_screen, app::Screen::Running) << app::g_form_error;
    // The run takes the tick as it stood at the click: pc_app_setup_hd set it, the click on
    // setup.hd cleared it.
    EXPECT_FALSE(app::g_run.hd);
    EXPECT_TRUE(app::g_form_error.empty());
}
