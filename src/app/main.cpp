// The app's whole life, from the command line to the game's exit code, in one fixed order:
// hand-off prefix, options, locations, session log, temporary leftovers, placement, clean-up and lock, receipt,
// video, launcher window, then relaunch, quit or play.
#include "app.h"
#include "log_line.h"
#include "app_update.h"
#include "record_file.h"
#include "setup_runs.h"
#include "start_up.h"

#include "app_os.h"
#include "paths.h"
#include "pc_input.h"
#include "pc_mods.h"
#include "pc_settings_catalog.h"
#include "pc_ui.h"

#include <SDL3/SDL.h>
#include <SDL3/SDL_main.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string &message) {
    app::log_line("APP", "%s", message.c_str());
    if (!app::env_value("OLVANE_APP_NO_DIALOG"))
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "Vantor Olvane", message.c_str(), nullptr);
    std::exit(1);
}

// "<what> (<reason>).<advice>", or, for a path Windows cannot start a program from, what to do about that instead.
std::string start_failure(const std::string &what, const std::string &reason, const std::string &advice = "") {
    if (reason == app::os::k_path_too_long)
        return what + ". " + reason;
    return what + " (" + reason + ")." + advice;
}

void read_payload_fields() {
    app::set_payload_fields(app::read_payload_field(app::payload(), "version"),
                            app::read_payload_field(app::payload(), "source_commit"));
}

// Both shoulder buttons held on any connected gamepad.
bool shoulders_held() {
    if (!SDL_InitSubSystem(SDL_INIT_GAMEPAD))
        return false;
    bool held = false;
    int count = 0;
    SDL_JoystickID *pads = SDL_GetGamepads(&count);
    for (int i = 0; pads && i < count && !held; ++i) {
        SDL_Gamepad *pad = SDL_OpenGamepad(pads[i]);
        if (!pad)
            continue;
        SDL_PumpEvents();
        SDL_UpdateGamepads();
        held = SDL_GetGamepadButton(pad, SDL_GAMEPAD_BUTTON_LEFT_SHOULDER) &&
               SDL_GetGamepadButton(pad, SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER);
        SDL_CloseGamepad(pad);
    }
    SDL_free(pads);
    SDL_QuitSubSystem(SDL_INIT_GAMEPAD);
    return held;
}

} // namespace

int main(int argc, char **argv) {
    app::os::own_child_ends();
    app::pin_start_paths();
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);

    // 1. The setup hand-off prefix.
    app::Handoff handoff = app::take_handoff(args);
    if (handoff.present) {
        std::string error;
        if (!app::os::wait_setup_handoff(handoff.app_handle.c_str(), handoff.wrapper_handle.c_str(),
                                         app::path_of(handoff.root), &error))
            fail(error);
    }

    // 2, 3. Forwarded arguments and options.
    app::arguments() = app::forwarded_arguments(args);
    app::Options options;
    std::string error;
    if (!app::read_options(args, &options, &error))
        fail(error);
    for (const app::SetupRequest &request : options.setup) {
        const std::vector<std::string> &v = request.values;
        if (request.first)
            app::first_setup(v[0] == "0" ? 0 : 1, v[1] == "1", v[2]);
        else
            app::resume_setup(v[0], v[1], v[2], v[3], v[4], v[5] == "1", v[6] == "1");
    }

    // 4. Locations.
    app::install().root = app::find_install(options.has_install ? options.install.c_str() : nullptr);
    app::set_payload(app::find_payload(options.has_payload ? options.payload.c_str() : nullptr));
    std::filesystem::path usual_root, usual_data;
    app::default_locations(&usual_root, &usual_data);
    app::first_run().install = app::text_of(app::install().root);
    if (app::first_run().data.empty()) {
        std::string data = app::os::env_text("VANTOR_DATA");
        app::first_run().data = data.empty() ? app::text_of(usual_data) : data;
    }

    // 5, 6. Session log and the payload's fields.
    app::open_session_log();
    read_payload_fields();

    // What interrupted unpacks and setup runs of copies that no longer run left in the temporary folder.
    if (int removed = app::os::remove_temp_leftovers())
        app::log_line("APP", "removed %d temporary leftover(s) of copies that ended", removed);

    // 7, 8. Placement.
    if (!options.has_payload && !app::env_value("VANTOR_SETUP_PAYLOAD")) {
        std::string why;
        switch (app::place_app(&why)) {
        case app::Placement::HandOver:
            fail(start_failure("The installed app could not be started", app::os::replace_with(app::relaunch())));
        case app::Placement::Installed:
            if (!app::ensure_payload(&why))
                fail(why);
            app::set_payload(app::find_payload(nullptr));
            break;
        case app::Placement::NeedsInstall:
        case app::Placement::Development: break;
        }
    }
    read_payload_fields();

    // 9, 10. The play lock and the self-update clean-up: a second copy stops at the lock before it could clear away
    // the files of an update the first one is staging.
    if (!app::lock_install())
        fail("The game or an update is already running.");
    app::update_cleanup();

    // 11. The receipt.
    std::string why;
    if (!app::load_install(&why)) {
        if (!why.empty())
            app::log_line("APP", "%s", why.c_str());
        pc_settings_open("");
    }
    const app::Install &in = app::install();

    // 12. The start-up line.
    std::string payload = app::payload().empty() ? "none" : app::text_of(app::payload());
    std::string state = in.installed ? "v" + in.version : "not installed";
    app::log_line("APP", "Vantor Olvane %s: install %s (%s), setup files %s (v%s)%s", VANTOR_VERSION,
                  app::text_of(in.root).c_str(), state.c_str(), payload.c_str(), app::payload_version().c_str(),
                  app::just_updated() ? ", just updated" : "");

    // 13. Video.
    if (!SDL_Init(SDL_INIT_VIDEO))
        fail(std::string("No display to show the launcher on: ") + SDL_GetError());

    // 14. The launcher decision.
    int skip = pc_mods_needs_recovery() ? 0 : olvane_settings_get("launcher", "skip", 0);
    bool force = options.force_launcher || app::just_updated() || app::os::shift_held() ||
                 ((skip != 0 || options.play_now) && shoulders_held());
    bool show = !in.installed || pc_launcher_wanted(skip, force ? 1 : 0, options.play_now && !force ? 1 : 0,
                                                    app::os::shift_held() ? 1 : 0, 0) != 0;

    // 15. The window.
    int window = 1;
    if (show) {
        pc_input_start();
        int open_setup = 0;
        window = pc_launcher_window(&open_setup);
        pc_input_stop();
        if (window < 0)
            fail("The launcher window could not be opened.");
    }

    // 16. Relaunch: the install page or the self-update put a new program in place of this one.
    if (!app::relaunch().empty()) {
        SDL_Quit();
        app::unlock_install();
        const char *after_update = app::env_value("OLVANE_LAUNCHER_SCRIPT_AFTER_UPDATE");
        if (after_update)
            app::os::set_env("OLVANE_LAUNCHER_SCRIPT", after_update);
        else
            app::os::unset_env("OLVANE_LAUNCHER_SCRIPT");
        app::os::unset_env("OLVANE_LAUNCHER_SCRIPT_AFTER_UPDATE");
        app::log_line("APP", "starting the updated app: %s", app::relaunch().front().c_str());
        std::string why = app::os::replace_with(app::relaunch());
        // A new program that cannot start gives way to this one again, which says so.
        if (app::undo_update(why))
            app::os::replace_with(app::relaunch());
        fail(start_failure("The updated app could not be started", why));
    }

    // 17. Quit.
    if (window == 0 || !in.installed) {
        SDL_Quit();
        return 0;
    }

    // 18. Play: the lock stays held for exactly as long as the game runs.
    SDL_Quit();
    std::string executable = app::text_of(in.executable);
    app::log_line("APP", "starting %s --no-launcher", executable.c_str());
    app::os::set_env("VANTOR_LOG_DIR", app::text_of(in.source / "logs"));
    fail(start_failure("The game could not be started", app::os::run_in_place({executable, "--no-launcher"}, in.source),
                       " Select Repair to fix it."));
}
