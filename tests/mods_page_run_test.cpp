// Scripted runs of the real program on the Mods page: an install whose data folder holds the mod manager's view
// and a mods folder, driven as a player would, checked through settings.ini and the session log.
#include <gtest/gtest.h>

#include <string>

#include "app_process.h"
#include "ini_text.h"
#include "text_count.h"

namespace fs = std::filesystem;
using olvane_test::write_file;

using ini_test::ini_value;
using text_test::count_of;

namespace {

const char k_view[] = "[manager]\n"
                      "message=Catalogue up to date.\n"
                      "catalogue=Verified catalogue from today\n"
                      "[catalogue.hires]\n"
                      "id=hires\nname=Hi-Res Faces\nauthors=Ann\ndescription=Sharper faces\n"
                      "latest=1.2.0\nbytes=2500000\ncompatible=1\ncategory=textures\n"
                      "page=https://mods.vantor-olvane.example/c/vantor-quillmar/p/team/hires/\n"
                      "[catalogue.old]\n"
                      "id=old\nname=Old Pack\ninstalled=1.0\nlatest=1.0\ncompatible=1\ncategory=textures\n"
                      "[installed.tex]\n"
                      "folder=tex\nname=Managed Textures\nversion=0.9\nrollback=1\ncategory=textures\n"
                      "[installed.fpack]\n"
                      "folder=fpack\nname=Fighter Pack\nversion=2.0\ncategory=fighters\nenabled=1\nfighters=3\n";

struct Install {
    olvane_test::TempDir dir;
    fs::path root = dir / "root";
    fs::path data = dir / "data";
    fs::path base = dir / "base";
    Install() {
        app_test::write_receipt(root, dir / "game", data);
        write_file(data / "mod-manager" / "view.ini", k_view);
        write_file(data / "mods" / "tex" / "manifest.ini", "[pack]\nschema=1\n");
        write_file(data / "mods" / "fpack" / "fighters.json", "{}");
        write_file(data / "settings.ini", "[textures]\nenabled = false\npacks = \n[launcher]\ncheck_updates = false\n");
    }
    app_test::Result run(const std::string &script, app_test::Vars vars = {}) {
        vars.push_back({"OLVANE_LAUNCHER_SCRIPT", script});
        app_test::prepare_env(base, vars);
        app_test::Result result = app_test::run_app(dir.path, {"--launcher", "--install", root.u8string()});
        for (const auto &var : vars)
            app::os::unset_env(var.first.c_str());
        return result;
    }
    std::string log() const { return app_test::session_err(base / "VantorOlvane" / "logs"); }
    std::string settings() const { return olvane_test::read_file(data / "settings.ini"); }
};

// Steps 400 ms apart, so a step waiting for its control never overtakes the next one.
std::string script(std::initializer_list<const char *> steps) {
    std::string text;
    unsigned at = 300;
    for (const char *step : steps) {
        text += std::to_string(at) + ":" + step + ";";
        at += 400;
    }
    return text + std::to_string(at + 8000) + ":quit"; // room for a missing control's twelve looks on a slow display
}

} // namespace

TEST(ModsPageRun, InstalledCatalogueAndFighterControlsFromTheView) {
    Install in;
    app_test::Result r = in.run(
        script({"ui:Mods", "ui:mods.textures.tab", "ui:mods.installed", "ui:pack.tex", "hover:mod.rollback.tex",
                "hover:mod.remove.tex", "ui:mods.browse", "hover:mod.install.hires", "hover:mod.page.hires",
                "hover:mods.community", "ui:mods.fighters.tab", "hover:mods.fighters.enable.fpack",
                "hover:mods.fighters.remove.fpack", "hover:mods.fighters.rollback.fpack", "hover:mod.page.old"}));
    EXPECT_EQ(r.code, 0) << r.err;
    std::string log = in.log();
    // Every control the view calls for is there; the fighter pack has nothing to roll back to and the old pack no
    // page.
    EXPECT_EQ(count_of(log, "script target missing"), 2u) << log;
    EXPECT_EQ(count_of(log, "script target missing: mods.fighters.rollback.fpack"), 1u) << log;
    EXPECT_EQ(count_of(log, "script target missing: mod.page.old"), 1u) << log;
    std::string settings = in.settings();
    EXPECT_EQ(ini_value(settings, "textures", "packs"), "tex") << settings;
    EXPECT_EQ(ini_value(settings, "textures", "enabled"), "true") << settings;
}

// The mod manager is the stand-in: it logs the jobs it is given, as the Fighters tab starts them.
TEST(ModsPageRun, FighterJobsReachTheModManager) {
    Install in;
    write_file(in.dir / "game" / "setup" / "mods.py", "# the stand-in runs in its place\n");
    write_file(in.data / "mods" / "de" / "language.ini", "[language]\nschema=1\nname=Deutsch\n");
    write_file(in.data / "settings.ini", "[language]\npack = de\n[launcher]\ncheck_updates = false\n");
    fs::path plan = in.dir / "plan.txt", calls = in.dir / "calls.txt";
    write_file(plan, "on install-local\nlog install-local {opt:--archive} {opt:--language-pack}\n"
                     "on fighter-disable\nlog fighter-disable {opt:--id}\n");
    std::string zip = (in.dir / "my packs" / "Rook Pack.zip").u8string();
    std::string steps = "300:ui:Mods;1000:ui:mods.fighters.tab;1700:ui:mods.fighters.path;"
                        "2400:ui:mods.fighters.archive;3000:text:" +
                        zip +
                        ";3600:ui:mods.fighters.import;"
                        // the finished install empties the line, so a second Install does nothing
                        "6000:ui:mods.fighters.import;7000:ui:mods.fighters.enable.fpack;9500:quit";
    app_test::Result r = in.run(steps, {{"VANTOR_MOD_PYTHON", olvane_test::standin_path().u8string()},
                                        {"OLVANE_STANDIN_PLAN", plan.u8string()},
                                        {"OLVANE_STANDIN_LOG", calls.u8string()}});
    EXPECT_EQ(r.code, 0) << r.err;
    std::string log = in.log();
    EXPECT_EQ(count_of(log, "script target missing"), 0u) << log;
    std::string made = app_test::lf_lines(olvane_test::read_file(calls));
    std::string language = (in.data / "mods" / "de").u8string();
    EXPECT_EQ(made, "install-local " + zip + " " + language + "\nfighter-disable fpack\n") << made;
}
