// A scripted run of the real program over a playable install: a player opens Songs from Home and takes a song out
// of the game, moves a Beatbox song, then picks a Story hero on Cheats; the files the game reads next show it.
#include <gtest/gtest.h>

#include <string>

#include "app_process.h"
#include "song_library.h"

namespace fs = std::filesystem;
using olvane_test::read_file;
using olvane_test::write_file;

TEST(PagesMoreRun, SongsBeatboxAndHeroFromAScript) {
    olvane_test::TempDir dir;
    fs::path root = dir / "root", source = dir / "game", data = dir / "data", logs = dir / "logs";
    app_test::write_receipt(root, source, data);
    write_file(source / "game" / "fighter.xml", "<fighter><ID>7</ID><name>Zed</name></fighter>");
    std::string song = data.u8string() + static_cast<char>(fs::path::preferred_separator) + "songs" +
                       static_cast<char>(fs::path::preferred_separator) + "Me - Tune.mp3";
    write_file(fs::u8path(song), "no tags");
    char id[16];
    song_library_id(song.c_str(), id, sizeof id);
    write_file(data / "song-state" / "Alice.txt", "retail keep\r\nu00000001 03 One\r\nu00000002 07 Two\r\n");

    // Steps well apart: a click that comes due while the one before is still pending replaces it, and a slow
    // (sanitizer, loaded) machine draws few frames a second.
    std::string script = "500:ui:Songs;2000:ui:songs.on." + std::string(id) +
                         ";3500:ui:songs.beatbox.down.u00000001;5000:ui:Cheats;6500:ui:cheats.story_hero;"
                         "8000:ui:cheats.story_hero.7;10000:quit";
    app_test::prepare_env(dir / "user", {{"VANTOR_INSTALL_DIR", root.u8string()},
                                         {"VANTOR_LOG_DIR", logs.u8string()},
                                         {"OLVANE_LAUNCHER_SCRIPT", script}});
    app_test::Result result = app_test::run_app(dir.path, {"--launcher"});
    std::string log = app_test::session_err(logs);
    EXPECT_EQ(result.code, 0) << result.err << log;
    EXPECT_EQ(log.find("script target missing"), std::string::npos) << log;

    std::string library = read_file(data / "song-state" / "library.txt");
    EXPECT_NE(library.find(std::string(id) + " off straight " + song + "\r\n"), std::string::npos) << library;
    EXPECT_EQ(read_file(data / "song-state" / "Alice.txt"),
              "# The Beatbox of profile Alice, changed on the launcher's Songs page: the next load of the profile "
              "follows it.\r\nretail keep\r\nlauncher 1\r\nu00000002 03 Two\r\nu00000001 07 One\r\n");
    std::string settings = read_file(data / "settings.ini");
    EXPECT_NE(settings.find("story_hero = 7"), std::string::npos) << settings;
    for (const char *name : {"VANTOR_INSTALL_DIR", "VANTOR_LOG_DIR", "OLVANE_LAUNCHER_SCRIPT"})
        app::os::unset_env(name);
}
