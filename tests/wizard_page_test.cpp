// The setup wizard drawn in a UI context without a window: its steps, the main button's rules, taking over an
// installation found in the chosen folder, and the Build Tools check answered by the stand-in.
#include "ui_frames.h"

#include "app.h"
#include "app_process.h"
#include "app_screens.h"
#include "payload_fixture.h"
#include "start_up.h"
#include "free_space.h"
#include "tools_check.h"

#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

struct Wizard : ::testing::Test {
    olvane_test::TempDir dir;
    ui_frames::Frames ui;
    fs::path plan = dir / "plan.txt";
    fs::path log = dir / "standin.log";

    void SetUp() override {
        app::os::set_env("VANTOR_APP_USER_BASE", (dir / "user").u8string());
        app::os::set_env("OLVANE_STANDIN_PLAN", plan.u8string());
        app::os::set_env("OLVANE_STANDIN_LOG", log.u8string());
        ui.open();
        ui.draw = [](UiResult *result) {
            app::take_pick();
            app::poll_tools_check();
            app::first_run_page(ui_frames::k_width, ui_frames::k_height, result);
        };
        app::g_screen = app::Screen::FirstRun;
        app::g_form_error.clear();
    }
    void TearDown() override {
        // Nothing of this case may reach the next one: a review still running answers here, and the wizard, the
        // Build Tools state and the setup files go back to how a case finds them.
        if (app::space_review_pending()) {
            app::g_setup_step = 2;
            ui.until([] { return !app::space_review_pending(); });
        }
        app::g_setup_step = 0;
        app::g_tools_missing = false;
        app::g_install_tools = true;
        app::set_payload(fs::path());
        ui.close();
        app::unlock_install();
        app::install() = app::Install{};
        app::os::unset_env("OLVANE_STANDIN_PLAN");
        app::os::unset_env("OLVANE_STANDIN_LOG");
    }
    void fields(const fs::path &dump, const fs::path &root, const fs::path &data) {
        app::set_field(app::g_dump, dump.u8string());
        app::set_field(app::g_root, root.u8string());
        app::set_field(app::g_data, data.u8string());
    }
};

} // namespace

// Runs first: the check runs once per process, from the first frame that asks for it.
TEST_F(Wizard, BuildToolsMissingShowsTheTickedBox) {
    fs::path payload = dir / "payload";
    payload_test::make_payload(payload, payload_test::Engine::folder);
    olvane_test::write_file(plan, "log {arg:1} {arg:3} {arg:5}\nexit 3\n");
    app::set_payload(payload);
    EXPECT_FALSE(app::g_tools_known);
    app::start_tools_check();
    app::start_tools_check(); // once per process
    ASSERT_TRUE(ui.until([] { return app::g_tools_known; }));
    EXPECT_TRUE(app::g_tools_missing);
    EXPECT_TRUE(app::g_install_tools);
    EXPECT_EQ(olvane_test::read_file(log), "-B --payload --check-toolchain\n");

    // On the last step, with the review of these choices answered.
    app::g_setup_step = 2;
    ASSERT_TRUE(ui.until([] { return !app::space_review_pending(); }));
    ui.frames(2);
    EXPECT_TRUE(ui.shown("setup.tools"));
    ASSERT_TRUE(ui.click("setup.tools"));
    EXPECT_FALSE(app::g_install_tools);
    ASSERT_TRUE(ui.click("setup.tools"));
    EXPECT_TRUE(app::g_install_tools);
    app::g_tools_missing = false;
    ui.frames(2);
    EXPECT_FALSE(ui.shown("setup.tools"));
}

TEST_F(Wizard, StepsExperienceAndTheMainButton) {
    app::g_setup_step = 0;
    fields("", "", "");
    ui.frames(2);
    EXPECT_TRUE(ui.shown("setup.dump"));
    EXPECT_FALSE(ui.shown("setup.back"));
    ASSERT_TRUE(ui.click("setup.next"));
    EXPECT_EQ(app::g_setup_step, 0); // disabled while a field is empty

    fs::path copy = dir / "copy";
    olvane_test::write_file(copy / "default.xbe", "xbe");
    fields(copy, dir / "install", dir / "data");
    ASSERT_TRUE(ui.click("setup.next"));
    EXPECT_EQ(app::g_setup_step, 1);
    EXPECT_TRUE(ui.shown("setup.modern"));

    // Original clears the Upscaled Original Textures choice and hides its box.
    app::g_hd = true;
    ASSERT_TRUE(ui.click("setup.original"));
    EXPECT_EQ(app::g_experience, 0);
    ASSERT_TRUE(ui.click("setup.next"));
    EXPECT_EQ(app::g_setup_step, 2);
    EXPECT_FALSE(ui.shown("setup.hd"));
    EXPECT_FALSE(app::g_hd);
    EXPECT_FALSE(ui.shown("setup.next"));
    EXPECT_TRUE(ui.shown("setup.start"));

    // The Back gesture and the button both go one step back; Modern shows the box again.
    ui.press(ImGuiKey_Escape);
    EXPECT_EQ(app::g_setup_step, 1);
    ASSERT_TRUE(ui.click("setup.modern"));
    EXPECT_EQ(app::g_experience, 1);
    ASSERT_TRUE(ui.click("setup.next"));
    EXPECT_TRUE(ui.shown("setup.hd"));
    ASSERT_TRUE(ui.click("setup.back"));
    EXPECT_EQ(app::g_setup_step, 1);
    ASSERT_TRUE(ui.click("setup.next"));

    // "Set up game" waits for the review of the current choices.
    ASSERT_TRUE(ui.until([] { return !app::space_review_pending() && app::space_review_valid(); }))
        << "the review of the test's folders did not pass";
    app::set_field(app::g_data, (dir / "data2").u8string()); // new choices: the old answer no longer counts
    EXPECT_FALSE(app::space_review_valid());
    ASSERT_TRUE(ui.until([] { return !app::space_review_pending() && app::space_review_valid(); }));

    // Without setup files the run cannot start: the reason shows on the page and the wizard stays up.
    app::g_apply_experience = false;
    ASSERT_TRUE(ui.click("setup.start"));
    EXPECT_EQ(app::g_form_error,
              "This copy of the app has no setup files. Start it with --payload <setup payload folder>.");
    EXPECT_TRUE(app::g_apply_experience);
    EXPECT_EQ(app::install().root, fs::u8path((dir / "install").u8string()));
    EXPECT_EQ(app::g_screen, app::Screen::FirstRun);
    EXPECT_FALSE(ui.left);
    ASSERT_TRUE(ui.click("Quit"));
    EXPECT_TRUE(ui.left);
    app::g_setup_step = 0;
}

// The review answers on another thread, and the line it changes over the buttons must not move them under the
// pointer: the row stays where it was on step 2 and where it is on the other steps.
TEST_F(Wizard, ButtonsStayPutWhileTheReviewAnswers) {
    fs::path copy = dir / "copy";
    olvane_test::write_file(copy / "default.xbe", "xbe");
    fields(copy, dir / "install", dir / "data");
    float x = 0, row = 0, quit = 0, y = 0;
    app::g_setup_step = 1;
    ui.frames(2);
    ASSERT_TRUE(ui.where("setup.next", &x, &row));
    ASSERT_TRUE(ui.where("Quit", &x, &quit));

    app::g_setup_step = 2;
    ui.frame();
    ASSERT_TRUE(app::space_review_pending());
    ASSERT_TRUE(ui.where("setup.start", &x, &y));
    EXPECT_EQ(y, row) << "while the review runs";
    ASSERT_TRUE(ui.until([] { return !app::space_review_pending() && app::space_review_valid(); }));
    ui.frame();
    ASSERT_TRUE(ui.where("setup.start", &x, &y));
    EXPECT_EQ(y, row) << "once the review has passed";
    ASSERT_TRUE(ui.where("Quit", &x, &y));
    EXPECT_EQ(y, quit);

    app::set_field(app::g_data, (dir / "install" / "data").u8string());
    ASSERT_TRUE(ui.until([] { return !app::space_review_pending(); }));
    ui.frame();
    EXPECT_FALSE(app::space_review_valid());
    ASSERT_TRUE(ui.where("setup.back", &x, &y));
    EXPECT_EQ(y, row) << "once the review has failed";

    // A narrow window wraps the longer waiting line: the row still keeps its place.
    ui.draw = [](UiResult *result) { app::first_run_page(360, ui_frames::k_height, result); };
    app::g_setup_step = 1;
    ui.frames(2);
    ASSERT_TRUE(ui.where("setup.next", &x, &row));
    app::g_setup_step = 2;
    ui.frames(2);
    ASSERT_TRUE(ui.where("setup.start", &x, &y));
    EXPECT_EQ(y, row);
}

// The review's line sits over the Build Tools box: its answer (longer than the waiting line, with "Recheck space"
// under it) must not push the box away from the pointer, at any width.
TEST_F(Wizard, BuildToolsBoxStaysPutWhileTheReviewAnswers) {
    fs::path copy = dir / "copy";
    olvane_test::write_file(copy / "default.xbe", "xbe");
    app::g_tools_missing = true;
    // The narrower width wraps the answer over more lines (the box's long label still ends inside the window).
    for (float width : {ui_frames::k_width, 800.0f}) {
        ui.draw = [width](UiResult *result) { app::first_run_page(width, ui_frames::k_height, result); };
        fields(copy, dir / "install", dir / ("data-" + std::to_string(static_cast<int>(width))));
        app::g_setup_step = 1; // the page is up before the review starts
        ui.frames(2);
        app::g_setup_step = 2;
        float x = 0, box = 0, y = 0;
        ui.frame();
        ASSERT_TRUE(app::space_review_pending());
        ASSERT_TRUE(ui.where("setup.tools", &x, &box));
        ASSERT_TRUE(ui.until([] { return !app::space_review_pending() && app::space_review_valid(); }));
        ui.frame();
        ASSERT_TRUE(ui.where("setup.tools", &x, &y));
        EXPECT_EQ(y, box) << "once the review has passed, width " << width;
        EXPECT_TRUE(ui.shown("setup.recheck"));

        app::set_field(app::g_data, (dir / "install" / "data").u8string());
        ui.frame();
        ASSERT_TRUE(ui.where("setup.tools", &x, &y));
        EXPECT_EQ(y, box) << "while the next review runs, width " << width;
        ASSERT_TRUE(ui.until([] { return !app::space_review_pending(); }));
        ui.frame();
        EXPECT_FALSE(app::space_review_valid());
        ASSERT_TRUE(ui.where("setup.tools", &x, &y));
        EXPECT_EQ(y, box) << "once the review has failed, width " << width;
    }
    app::g_setup_step = 0;
}

TEST_F(Wizard, ReviewNestedLocationsKeepsSetupDisabled) {
    fs::path copy = dir / "copy";
    olvane_test::write_file(copy / "default.xbe", "xbe");
    fields(copy, dir / "install", dir / "install" / "data");
    app::g_setup_step = 2;
    ASSERT_TRUE(ui.until([] { return !app::space_review_pending(); }));
    ui.frames(2);
    EXPECT_FALSE(app::space_review_valid());
    EXPECT_TRUE(ui.shown("setup.recheck"));
    ASSERT_TRUE(ui.click("setup.start"));
    EXPECT_TRUE(app::g_form_error.empty()) << app::g_form_error;
    EXPECT_EQ(app::g_screen, app::Screen::FirstRun);
    app::g_setup_step = 0;
}

TEST_F(Wizard, FoundInstallationIsTakenOver) {
    app::set_payload_fields("1.3.0", "c0ffee");
    fs::path root = dir / "found";
    app_test::write_receipt(root, root / "game", dir / "found-data", "1.3.0");
    app::g_setup_step = 0;
    fields("", root, "");
    ui.frames(2);
    // Found: the button is enabled with the other fields empty, under its own target.
    EXPECT_TRUE(ui.shown("setup.use"));
    EXPECT_FALSE(ui.shown("setup.next"));
    // Another build of the same version is behind this app: the update run starts, and without setup files repair
    // and recovery shows why.
    ASSERT_TRUE(ui.click("setup.use"));
    EXPECT_EQ(app::g_screen, app::Screen::Maintenance);
    EXPECT_EQ(app::g_form_error,
              "This copy of the app has no setup files. Start it with --payload <setup payload folder>.");

    // The very build this app makes: straight to the launcher.
    app::set_payload_fields("1.3.0", "abcdef0123");
    app::g_screen = app::Screen::FirstRun;
    ASSERT_TRUE(ui.click("setup.use"));
    EXPECT_EQ(app::g_screen, app::Screen::None);
    EXPECT_TRUE(app::g_form_error.empty()) << app::g_form_error;
    EXPECT_EQ(app::install().root, root);
    EXPECT_TRUE(app::install().installed);
    EXPECT_EQ(app::install().version, "1.3.0");
}

TEST_F(Wizard, FoundInstallationWhoseGameRuns) {
    app::set_payload_fields("1.3.0", "c0ffee");
    fs::path root = dir / "busy";
    app_test::write_receipt(root, root / "game", dir / "busy-data", "1.2.0");
    // The game in that folder holds its play lock.
    fs::path ready = dir / "locked";
    // Plans read backslashes as escapes: give them forward slashes, which Windows takes as well.
    olvane_test::write_file(plan, "lock " + (root / "play.lock").generic_u8string() + "\nwrite " +
                                      ready.generic_u8string() + " yes\nwait-file " +
                                      (dir / "release").generic_u8string() + " 20000\n");
    app::os::Process game;
    std::string error;
    ASSERT_TRUE(app::os::start({olvane_test::standin_path().u8string()}, nullptr, &game, &error)) << error;
    ASSERT_TRUE(app_test::wait_for(ready, 10000));

    app::g_setup_step = 0;
    fields("", root, "");
    ui.frames(2);
    EXPECT_TRUE(ui.shown("setup.use")); // "Update existing game": this app builds a newer version
    ASSERT_TRUE(ui.click("setup.use"));
    EXPECT_EQ(app::g_form_error, "The game in this folder is running. Close it, then try again.");
    EXPECT_EQ(app::g_screen, app::Screen::FirstRun);

    olvane_test::write_file(dir / "release", "");
    EXPECT_EQ(app::os::wait(game), 0);
}

TEST_F(Wizard, DialogAnswerGoesToTheFieldItWasOpenedFor) {
    app::g_setup_step = 0;
    fields("typed copy", "typed root", "");
    ui.frames(1);
    // The answer arrives on another thread while the player types elsewhere.
    std::string chosen = (dir / "picked-folder").u8string();
    std::thread dialog([&] {
        const char *list[] = {chosen.c_str(), nullptr};
        app::picked(&app::g_data, list, -1);
    });
    dialog.join();
    EXPECT_STREQ(app::g_data, ""); // copied on the main thread, at the next frame
    ui.frames(1);
    EXPECT_EQ(std::string(app::g_data), chosen);
    EXPECT_EQ(std::string(app::g_dump), "typed copy");
    EXPECT_EQ(std::string(app::g_root), "typed root");

    // A cancelled or failed dialog changes nothing; of two answers before a frame, the second counts.
    const char *none[] = {nullptr};
    app::picked(&app::g_dump, nullptr, -1);
    app::picked(&app::g_dump, none, -1);
    ui.frames(1);
    EXPECT_EQ(std::string(app::g_dump), "typed copy");
    const char *first[] = {"first", nullptr};
    const char *second[] = {"second", nullptr};
    app::picked(&app::g_dump, first, 0);
    app::picked(&app::g_root, second, 0);
    ui.frames(1);
    EXPECT_EQ(std::string(app::g_dump), "typed copy");
    EXPECT_EQ(std::string(app::g_root), "second");

    // A path longer than the field is cut to 2047 bytes.
    std::string longer(3000, 'p');
    const char *long_list[] = {longer.c_str(), nullptr};
    app::picked(&app::g_dump, long_list, 0);
    ui.frames(1);
    EXPECT_EQ(std::string(app::g_dump), std::string(2047, 'p'));
}

TEST_F(Wizard, AnswerForOldChoicesIsDropped) {
    fs::path copy = dir / "copy";
    olvane_test::write_file(copy / "default.xbe", "xbe");
    fields(copy, dir / "install", dir / "data");
    app::g_setup_step = 2;
    ui.frames(1); // starts a review of separate folders
    ASSERT_TRUE(app::space_review_pending());
    EXPECT_FALSE(ui.shown("setup.recheck")); // not while a review runs
    // The player nests the data folder before that review answers.
    app::set_field(app::g_data, (dir / "install" / "data").u8string());
    ASSERT_TRUE(ui.until([] { return !app::space_review_pending(); }));
    ui.frames(2);
    EXPECT_FALSE(app::space_review_valid()); // the separate folders' answer did not count for the nested ones
    EXPECT_TRUE(ui.shown("setup.recheck"));

    // Back to the first choices: a fresh review answers for them.
    app::set_field(app::g_data, (dir / "data").u8string());
    ASSERT_TRUE(ui.until([] { return !app::space_review_pending() && app::space_review_valid(); }));
    // Recheck forgets the answer and starts again.
    ASSERT_TRUE(ui.click("setup.recheck"));
    ASSERT_TRUE(ui.until([] { return !app::space_review_pending() && app::space_review_valid(); }));
    app::g_setup_step = 0;
}
