// A scripted run of the real program over a playable install: a player opens Songs from Home and takes a song out
// of the game, moves a Beatbox song, then picks a Story hero on Cheats; the files the game reads next show it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app_process.h"
#include "song_library.h"

namespace fs = std::filesystem;
using olvane_test::read_file;
using olvane_test::write_file;

namespace {

// A playable install and its data folder, and the real program run over them with a script.
struct ScriptedRun {
    olvane_test::TempDir dir;
    fs::path root = dir / "root", source = dir / "game", data = dir / "data", logs = dir / "logs";
    fs::path state = data / "song-state";

    ScriptedRun() { app_test::write_receipt(root, source, data); }
    ~ScriptedRun() {
        for (const char *name : {"VANTOR_INSTALL_DIR", "VANTOR_LOG_DIR", "OLVANE_LAUNCHER_SCRIPT"})
            app::os::unset_env(name);
    }
    // A file in the songs folder, by the path the scan forms.
    std::string song(const std::string &name) const {
        const std::string sep(1, static_cast<char>(fs::path::preferred_separator));
        return data.u8string() + sep + "songs" + sep + name;
    }
    // The program ends by the script, and every control the script names was there to click.
    void run(const std::string &script) {
        app_test::prepare_env(dir / "user", {{"VANTOR_INSTALL_DIR", root.u8string()},
                                             {"VANTOR_LOG_DIR", logs.u8string()},
                                             {"OLVANE_LAUNCHER_SCRIPT", script}});
        app_test::Result result = app_test::run_app(dir.path, {"--launcher"});
        std::string log = app_test::session_err(logs);
        EXPECT_EQ(result.code, 0) << result.err << log;
        EXPECT_EQ(log.find("script target missing"), std::string::npos) << log;
    }
};

std::string id_of(const std::string &path) {
    char id[16];
    song_library_id(path.c_str(), id, sizeof id);
    return id;
}

} // namespace

TEST(PagesMoreRun, SongsBeatboxAndHeroFromAScript) {
    ScriptedRun run;
    write_file(run.source / "game" / "fighter.xml", "<fighter><ID>7</ID><name>Zed</name></fighter>");
    std::string song = run.song("Me - Tune.mp3");
    write_file(fs::u8path(song), "no tags");
    std::string id = id_of(song);
    write_file(run.state / "Alice.txt", "retail keep\r\nu00000001 03 One\r\nu00000002 07 Two\r\n");

    // Steps well apart: a click that comes due while the one before is still pending replaces it, and a slow
    // (sanitizer, loaded) machine draws few frames a second.
    run.run("500:ui:Songs;2000:ui:songs.on." + id +
            ";3500:ui:songs.beatbox.down.u00000001;5000:ui:Cheats;6500:ui:cheats.story_hero;"
            "8000:ui:cheats.story_hero.7;10000:quit");

    std::string library = read_file(run.state / "library.txt");
    EXPECT_NE(library.find(id + " off straight " + song + "\r\n"), std::string::npos) << library;
    EXPECT_EQ(read_file(run.state / "Alice.txt"),
              "# The Beatbox of profile Alice, changed on the launcher's Songs page: the next load of the profile "
              "follows it.\r\nretail keep\r\nlauncher 1\r\nu00000002 03 Two\r\nu00000001 07 One\r\n");
    std::string settings = read_file(run.data / "settings.ini");
    EXPECT_NE(settings.find("story_hero = 7"), std::string::npos) << settings;
}

// FIFOs where the Songs page looks for library.txt, a Beatbox profile and a music file: the real program opens the
// page, lists the pipe as a song it cannot read, takes the player's choice and quits, nothing waiting on a writer.
TEST(PagesMoreRun, SongsPageWithFifosInPlaceOfItsFiles) {
    ScriptedRun run;
    std::string song = run.song("Me - Tune.mp3"), pipe = run.song("pipe.mp3");
    write_file(fs::u8path(song), "no tags");
    fs::create_directories(run.state);
    for (const fs::path &fifo : {fs::u8path(pipe), run.state / "library.txt", run.state / "Alice.txt"})
        if (std::system(("mkfifo '" + fifo.string() + "' 2>/dev/null").c_str()) != 0)
            GTEST_SKIP() << "no FIFOs here";

    run.run("500:ui:Songs;2000:uiwait:songs.on." + id_of(song) + ";5000:quit");
    // The choice replaced the FIFO with the library file; the pipe is listed and stays in the game.
    std::string library = read_file(run.state / "library.txt");
    EXPECT_NE(library.find(id_of(song) + " off straight "), std::string::npos) << library;
    EXPECT_NE(library.find(id_of(pipe) + " on straight " + pipe), std::string::npos) << library;
}
