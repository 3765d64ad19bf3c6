// Where the running copy stands, decided once before the window opens: a development build runs as it is, the
// home copy keeps its payload equal to the one it carries, any other copy (as a rule the download) updates the
// home copy when it is older or another build and hands over to it, and without a home the install page opens.
#include "self_install.h"
#include "log_line.h"

#include "app.h"
#include "home_moves.h"
#include "record_file.h"

#include "app_os.h"
#include "ascii_case.h"
#include "paths.h"

#include <cstdio>
#include <system_error>

namespace app {
namespace {

namespace fs = std::filesystem;

// A one-folder install moved or copied here: this folder is the home now, and a desktop shortcut left pointing
// at the old place follows it.
void adopt_moved_folder(const fs::path &me, const fs::path &here, const fs::path &old_home) {
    app::log_line("APP", "this folder holds the app now (it was in %s)", text_of(old_home).c_str());
    record_home(here);
    fs::path desktop = os::desktop_folder();
    if (desktop.empty())
        return;
    fs::path link = desktop / os::shortcut_file_name();
    fs::path target = os::shortcut_target(link);
    std::error_code ec;
    if (target.empty() || fs::exists(target, ec) || ec)
        return;
    std::string error;
    if (os::make_shortcut(link, me, &error))
        app::log_line("APP", "desktop shortcut now points at %s", text_of(me).c_str());
}

} // namespace

Placement place_app(std::string *error) {
    (void)error; // a failed update of the home copy is shown on the install page instead
    const unsigned char *bytes = nullptr;
    uint32_t size = 0;
    if (!embedded(&bytes, &size))
        return Placement::Development;

    fs::path me = os::program();
    fs::path here = me.parent_path();
    fs::path h = home();
    if (same_folder(here, h))
        return Placement::Installed;

    if (has_file(here, k_portable_marker) && same_ignoring_case(text_of(me.filename()), k_program)) {
        adopt_moved_folder(me, here, h);
        return Placement::Installed;
    }

    // One copy at a time looks at the home and changes it; the others wait and then find it up to date.
    HomeLock lock;
    std::error_code ec;
    if (fs::is_directory(h, ec)) {
        if (lock_home(h, k_home_wait_ms, &lock) == Locked::Busy) {
            install_page_show(text_of(h), first_run().dump,
                              "Another copy of the app is updating the installed app in " + text_of(h) +
                                  ". Try again when it is done.",
                              true);
            return Placement::NeedsInstall;
        }
        finish_moves(h, k_program, default_move_ops());
    }

    if (!has_file(h, k_program)) {
        install_page_show(text_of(h), first_run().dump, "", false);
        return Placement::NeedsInstall;
    }

    // Read whole and closed at once: Windows refuses to rename a folder while a file in it is open.
    std::string manifest;
    read_record(h / "payload" / "manifest.json", &manifest);
    std::string home_version = manifest_version(manifest);
    bool other_build_same_version =
        home_version == VANTOR_VERSION && read_first_line(h / "payload.sha256") != payload_digest();

    if (newer(VANTOR_VERSION, home_version) || other_build_same_version) {
        app::log_line("APP", "updating the installed app in %s from v%s to v%s%s", text_of(h).c_str(),
                      home_version.c_str(), VANTOR_VERSION,
                      other_build_same_version ? " (another build of the same version)" : "");
        std::string reason = place_into(h, true);
        if (!reason.empty()) {
            app::log_line("APP", "could not update the installed app: %s", reason.c_str());
            install_page_show(text_of(h), first_run().dump,
                              "Could not update the installed app: " + reason +
                                  " Retry installation below. The existing copy was kept.",
                              true);
            return Placement::NeedsInstall;
        }
    }

    std::vector<std::string> &next = relaunch();
    next.clear();
    next.push_back(text_of(h / k_program));
    for (const std::string &arg : arguments())
        next.push_back(arg);
    app::log_line("APP", "handing over to the installed app: %s", next.front().c_str());
    return Placement::HandOver;
}

bool ensure_payload(std::string *error) {
    fs::path folder = os::program().parent_path();
    HomeLock lock;
    if (lock_home(folder, k_home_wait_ms, &lock) == Locked::Busy) {
        *error = "Another copy of the app is updating it in " + text_of(folder) + ". Start it again when that is done.";
        return false;
    }
    finish_moves(folder, text_of(os::program().filename()), default_move_ops());
    if (has_file(folder / "payload", "manifest.json") &&
        read_first_line(folder / "payload.sha256") == payload_digest()) {
        error->clear();
        return true;
    }
    app::log_line("APP", "unpacking the setup files this app carries into %s", text_of(folder / "payload").c_str());
    *error = place_into(folder, false);
    return error->empty();
}

} // namespace app
