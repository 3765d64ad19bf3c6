// Files that other programs or the player put in place, at the paths the app reads and writes: a FIFO, a folder,
// a link to /dev/zero, a read-only file, a private file, a link to a file elsewhere. The real program runs on a
// fixture install for each (several at once, each with a deadline): it starts, the page opens and a change on it is
// saved or refused, nothing hangs, and the player's file is left as it was or changed only as a save changes it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app_os.h"
#include "app_process.h"
#include "ini_text.h"
#include "text_count.h"

extern char **environ;

namespace {

namespace fs = std::filesystem;
using ini_test::ini_value;
using olvane_test::write_file;
using text_test::count_of;

// A file's text, read without ever waiting on a FIFO; "" for anything but a regular file.
std::string read_file(const fs::path &path) {
    std::string bytes;
    app::os::read_file(path, 1u << 26, &bytes);
    return bytes;
}

// ---- Fixture install
// --------------------------------------------------------------------------------------------------

// A playable install whose game is the stand-in; each run keeps its session logs in `logs`.
struct Install {
    olvane_test::TempDir dir;
    fs::path root = dir / "root";
    fs::path data = dir / "data";
    fs::path source = dir / "game";
    fs::path logs = dir / "logs";
    fs::path elsewhere = dir / "elsewhere";

    Install() {
        for (const fs::path &p : {logs, elsewhere, dir / "user"})
            fs::create_directories(p);
        app_test::write_receipt(root, source, data, "2.4.0");
    }
    fs::path settings() const { return data / "settings.ini"; }
    std::string log() const { return app_test::session_err(logs); }
};

// The whole environment of one run: this process's, less what the runs set themselves.
std::vector<std::string> environment(const Install &in, const std::string &script) {
    const char *const own[] = {"VANTOR_", "OLVANE_", "SDL_VIDEO_DRIVER=", "ASAN_OPTIONS="};
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        bool skip = false;
        for (const char *prefix : own)
            skip = skip || std::strncmp(*e, prefix, std::strlen(prefix)) == 0;
        if (!skip)
            env.emplace_back(*e);
    }
    env.push_back("VANTOR_INSTALL_DIR=" + in.root.u8string());
    env.push_back("VANTOR_APP_USER_BASE=" + (in.dir / "user").u8string());
    env.push_back("VANTOR_LOG_DIR=" + in.logs.u8string());
    env.push_back("OLVANE_APP_NO_DIALOG=1");
    env.push_back("OLVANE_INPUT_HOST=0");
    env.push_back("SDL_VIDEO_DRIVER=dummy");
    env.push_back("OLVANE_LAUNCHER_SCRIPT=" + script);
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    return env;
}

// ---- Special things -------------------------------------------------------------------------------------------------

enum class Thing { Fifo, Folder, DevZero, ReadOnly, Private, LinkElsewhere };

const char *name_of(Thing thing) {
    switch (thing) {
    case Thing::Fifo: return "a FIFO";
    case Thing::Folder: return "a folder";
    case Thing::DevZero: return "a link to /dev/zero";
    case Thing::ReadOnly: return "a read-only file";
    case Thing::Private: return "a file only its owner reads";
    case Thing::LinkElsewhere: return "a link to a file elsewhere";
    }
    return "";
}

// The file a link to elsewhere leads to.
fs::path elsewhere_of(const Install &in, const fs::path &path) { return in.elsewhere / path.filename(); }

void plant(const Install &in, Thing thing, const fs::path &path, const std::string &bytes) {
    fs::create_directories(path.parent_path());
    switch (thing) {
    case Thing::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); break;
    case Thing::Folder: fs::create_directories(path); break;
    case Thing::DevZero: fs::create_symlink("/dev/zero", path); break;
    case Thing::ReadOnly:
        write_file(path, bytes);
        fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        break;
    case Thing::Private:
        write_file(path, bytes);
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
        break;
    case Thing::LinkElsewhere:
        write_file(elsewhere_of(in, path), bytes);
        fs::create_symlink(elsewhere_of(in, path), path);
        break;
    }
}

// The thing is still what was planted: the player's file was not replaced behind their back.
void still_there(const Install &in, Thing thing, const fs::path &path) {
    std::error_code ec;
    fs::file_status link = fs::symlink_status(path, ec);
    switch (thing) {
    case Thing::Fifo: EXPECT_EQ(link.type(), fs::file_type::fifo) << path; break;
    case Thing::Folder: EXPECT_EQ(link.type(), fs::file_type::directory) << path; break;
    case Thing::DevZero:
        ASSERT_EQ(link.type(), fs::file_type::symlink) << path;
        EXPECT_EQ(fs::read_symlink(path, ec), fs::path("/dev/zero"));
        break;
    case Thing::ReadOnly:
    case Thing::Private: EXPECT_EQ(link.type(), fs::file_type::regular) << path; break;
    case Thing::LinkElsewhere:
        ASSERT_EQ(link.type(), fs::file_type::symlink) << path;
        EXPECT_EQ(fs::read_symlink(path, ec), elsewhere_of(in, path));
        break;
    }
}

unsigned mode_of(const fs::path &path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// ---- Pages and their changes ----------------------------------------------------------------------------------------

// A page to open and one setting on it to switch on; the change is saved at once.
struct Page {
    const char *script;
    const char *section;
    const char *key;
};

const Page k_home = {"0:ui:display.fullscreen;700:ui:display.fullscreen.on;2000:quit", "display", "fullscreen"};
const Page k_cheats = {"0:ui:Settings;700:ui:Cheats;1400:ui:cheats.no_regen;2600:quit", "cheats", "no_regen"};
const Page k_mods = {"0:ui:Mods;700:ui:mods.advanced;1400:ui:textures.enabled;2600:quit", "textures", "enabled"};

// ---- Cases ----------------------------------------------------------------------------------------------------------

struct Case {
    std::string file; // below the fixture folder
    Thing thing;
    const Page *page;
    std::string bytes; // what a planted file holds
    // The change was saved into settings.ini (false: the save was refused and the file kept).
    bool saved;
    std::function<void(const Install &, const fs::path &)> check = nullptr; // what else holds afterwards
    std::function<void(const Install &)> beside = nullptr;                  // what else the fixture holds before
};

std::string describe(const Case &c) { return c.file + " is " + name_of(c.thing); }

const std::string k_player_settings = "[display]\r\nfullscreen = false\r\nplayers_own_key = kept\r\n";

std::vector<Case> cases() {
    std::vector<Case> all;
    // settings.ini that cannot be read: the app starts on its defaults and never writes over it.
    for (Thing t : {Thing::Fifo, Thing::Folder, Thing::DevZero})
        all.push_back({"data/settings.ini", t, &k_home, "", false, nullptr});
    all.push_back({"data/settings.ini", Thing::ReadOnly, &k_home, k_player_settings, false,
                   [](const Install &, const fs::path &file) {
                       EXPECT_TRUE(read_file(file) == k_player_settings) << "the player's file was rewritten";
                       EXPECT_EQ(mode_of(file), 0444u);
                   }});
    all.push_back({"data/settings.ini", Thing::Private, &k_home, k_player_settings, true,
                   [](const Install &, const fs::path &file) { EXPECT_EQ(mode_of(file), 0600u); }});
    all.push_back({"data/settings.ini", Thing::LinkElsewhere, &k_home, k_player_settings, true,
                   [](const Install &in, const fs::path &file) {
                       std::string kept = read_file(elsewhere_of(in, file));
                       EXPECT_EQ(ini_value(kept, "display", "fullscreen"), "true");
                       EXPECT_EQ(ini_value(kept, "display", "players_own_key"), "kept");
                   }});
    // Whatever stands at the temporary file's name is neither written through nor waited on.
    for (Thing t : {Thing::Fifo, Thing::DevZero, Thing::LinkElsewhere})
        all.push_back({"data/settings.ini.tmp", t, &k_home, "someone else's file\n", true,
                       [t](const Install &in, const fs::path &file) {
                           std::error_code ec;
                           EXPECT_FALSE(fs::exists(fs::symlink_status(file, ec))) << file;
                           EXPECT_EQ(fs::symlink_status(in.settings(), ec).type(), fs::file_type::regular);
                           if (t == Thing::LinkElsewhere) {
                               EXPECT_EQ(read_file(elsewhere_of(in, file)), "someone else's file\n");
                           }
                       }});
    // Files the pages read.
    for (Thing t : {Thing::Fifo, Thing::Folder, Thing::DevZero}) {
        all.push_back({"game/game/fighter.xml", t, &k_cheats, "", true, nullptr});
        all.push_back({"data/last-error.txt", t, &k_home, "", true, nullptr});
        all.push_back({"data/mods/pack/manifest.ini", t, &k_mods, "", true, nullptr});
        all.push_back({"data/mod-manager/view.ini", t, &k_mods, "", true, nullptr});
        all.push_back({"data/fighter-state/notice.txt", t, &k_mods, "", true, nullptr});
    }
    all.push_back({"data/mods/lang/language.ini", Thing::Fifo, &k_mods, "", true, nullptr});
    // A usable pack: only then is its builder.json looked at.
    all.push_back({"data/mods/generated/builder.json", Thing::Fifo, &k_mods, "", true, nullptr, [](const Install &in) {
                       write_file(in.data / "mods" / "generated" / "manifest.ini", "[pack]\nschema = 1\n");
                   }});
    return all;
}

// A run that does not end by then is taken as hung and ended.
constexpr auto k_deadline = std::chrono::seconds(60);

struct Running {
    const Case *c;
    Install in;
    fs::path file;
    app::os::Process process;
    int code = -1;
    bool hung = false;
};

TEST(OutsideFiles, NothingFreezesTheAppOrChangesThePlayersFileBehindTheirBack) {
    std::vector<Case> table = cases();
    // A few at a time: scripted runs click on a clock, which a loaded machine would miss.
    constexpr size_t k_at_once = 4;
    for (size_t first = 0; first < table.size(); first += k_at_once) {
        std::vector<std::unique_ptr<Running>> runs;
        for (size_t i = first; i < table.size() && i < first + k_at_once; ++i) {
            auto run = std::make_unique<Running>();
            run->c = &table[i];
            run->file = run->in.dir.path / run->c->file;
            plant(run->in, run->c->thing, run->file, run->c->bytes);
            if (run->c->beside)
                run->c->beside(run->in);
            std::vector<std::string> env = environment(run->in, run->c->page->script);
            std::string error;
            ASSERT_TRUE(app::os::start({olvane_test::app_path().u8string(), "--launcher"}, &env, &run->process, &error))
                << error;
            runs.push_back(std::move(run));
        }
        auto until = std::chrono::steady_clock::now() + k_deadline;
        for (auto &run : runs) {
            while ((run->code = app::os::finished(run->process)) < 0 && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (run->code < 0) {
                run->hung = true;
                app::os::end_process(run->process, 1, 5000);
            }
        }
        for (auto &run : runs) {
            const Case &c = *run->c;
            SCOPED_TRACE(describe(c));
            const Install &in = run->in;
            std::string log = in.log();
            EXPECT_FALSE(run->hung) << "the app hung\n" << log;
            EXPECT_EQ(run->code, 0) << log;
            EXPECT_EQ(count_of(log, "[UI] launcher shown"), 1u) << log;
            EXPECT_EQ(count_of(log, "script target missing"), 0u) << log;
            if (c.file != "data/settings.ini.tmp")
                still_there(in, c.thing, run->file);
            std::string settings = c.file == "data/settings.ini" && c.thing == Thing::LinkElsewhere
                                       ? read_file(elsewhere_of(in, run->file))
                                       : read_file(in.settings());
            if (c.saved) {
                EXPECT_EQ(ini_value(settings, c.page->section, c.page->key), "true") << log;
            } else {
                EXPECT_GE(count_of(log, "[SETTINGS] could not write"), 1u) << log;
            }
            if (c.check)
                c.check(in, run->file);
        }
    }
}

// The session log is named after the second the app starts: a FIFO at that name (put there by another program or the
// player) does not stop start-up; the run then simply keeps no log.
TEST(OutsideFiles, AFifoAtTheSessionLogsNameDoesNotStopStartUp) {
    Install in;
    // Nine at most: start-up keeps only the nine newest logs by name, and would clear the others away first.
    const auto now = std::chrono::system_clock::now();
    for (int s = -1; s < 8; ++s) {
        std::time_t t = std::chrono::system_clock::to_time_t(now + std::chrono::seconds(s));
        char name[64] = "";
        std::strftime(name, sizeof name, "play-%Y%m%d-%H%M%S", std::localtime(&t));
        for (const char *tail : {".log", ".log.err"})
            ASSERT_EQ(::mkfifo((in.logs / (std::string(name) + tail)).c_str(), 0644), 0);
    }
    std::vector<std::string> env = environment(in, "0:quit");
    app::os::Process process;
    std::string error;
    ASSERT_TRUE(app::os::start({olvane_test::app_path().u8string(), "--launcher"}, &env, &process, &error)) << error;
    int code = -1;
    const auto until = std::chrono::steady_clock::now() + k_deadline;
    while ((code = app::os::finished(process)) < 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (code < 0)
        app::os::end_process(process, 1, 5000);
    EXPECT_EQ(code, 0) << "the app hung at its session log";
}

} // namespace
