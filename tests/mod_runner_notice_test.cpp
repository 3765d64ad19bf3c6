// The first look at the mod manager's view: it reads view.ini once, counts the installable updates, and shows the
// one-time fighter notice. A process sees its first look only once, so this test has a program of its own.
#include "runners_fixture.h"

namespace {

using namespace runners_test;

TEST_F(Runner, TheFirstLookReadsTheViewOnceAndShowsTheFighterNoticeOnce) {
    fs::path state = data / "mod-manager";
    olvane_test::write_file(state / "view.ini", "[manager]\nmessage=hello\n"
                                                "[catalogue.a]\nid=a\nupdate=1\ncompatible=1\n"
                                                "[catalogue.b]\nid=b\nupdate=1\ncompatible=0\n"
                                                "[catalogue.c]\nid=c\nupdate=0\ncompatible=1\n"
                                                "[catalogue.d]\nid=d\nupdate=1\ncompatible=1\n");
    fs::path notices = data / "fighter-state";
    olvane_test::write_file(notices / "notice.txt", "Two fighters joined.\r\nSee Fighters.\r\n\r\n");
    // An earlier notice was shown already: the new one must still move out of the way (Windows' plain rename
    // refuses an existing target), or it would come back at every start.
    olvane_test::write_file(notices / "notice-shown.txt", "An older notice.\n");

    EXPECT_EQ(pcui::mod_updates_available(), 2);
    EXPECT_EQ(pcui::mod_status(), "Two fighters joined.\nSee Fighters.");
    EXPECT_FALSE(fs::exists(notices / "notice.txt"));
    EXPECT_EQ(olvane_test::read_file(notices / "notice-shown.txt"), "Two fighters joined.\r\nSee Fighters.\r\n\r\n");

    // Later looks return the view as last read, and no notice comes again.
    olvane_test::write_file(state / "view.ini", "[manager]\nmessage=changed\n");
    olvane_test::write_file(notices / "notice.txt", "Another one.\n");
    EXPECT_EQ(pcui::mod_view().message, "hello");
    EXPECT_EQ(pcui::mod_updates_available(), 2);
    EXPECT_TRUE(fs::exists(notices / "notice.txt"));

    // A job's end reads the view again.
    ASSERT_TRUE(pcui::mod_start("status"));
    ASSERT_TRUE(finish_mod());
    EXPECT_EQ(pcui::mod_view().message, "changed");
    EXPECT_EQ(pcui::mod_updates_available(), 0);
}

} // namespace
