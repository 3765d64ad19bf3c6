// The mod manager's view files: the bounded small-INI reader, the page address rule, the view that view.ini gives,
// and the recovery question.
#include "runners_fixture.h"

#include <string>

namespace {

using namespace runners_test;

// Feeds INI text through the reader and then through view_of, which turns sections into rows.
// projection_text parses a string, and projection puts the file checks in front of it. The last
// case uses the Runner fixture, because read_view and the recovery question look under the data
// folder named by the environment. Lookups with [] add missing keys to the map, so absence is
// tested with count. page() puts the store address in front of a tail.
std::string page(const std::string &tail) { return std::string(pcui::mod_store_community) + tail; }

TEST(RunnersProjection, ReadsSectionsAndKeysAsWritten) {
    // The first equals sign splits a pair, so k=v=w first gives v=w. "[b" has no closing bracket
    // and the section stays a, which is where the pairs after it land.
    pcui::IniSections ini =
        pcui::projection_text("top=1\r\n[a]\nk=v=w\r\n k =x\nnot a pair\n[]\nempty=yes\n[a]\nk=later\n"
                              "[b\n=no key\nlast=no line end");
    EXPECT_EQ(ini[""]["top"], "1");
    EXPECT_EQ(ini["a"]["k"], "later") << "a later value replaces an earlier one";
    EXPECT_EQ(ini["a"][" k "], "x") << "keys are not trimmed";
    EXPECT_EQ(ini["a"].count("not a pair"), 0u);
    EXPECT_EQ(ini[""]["empty"], "yes") << "[] names the empty section";
    EXPECT_EQ(ini["a"]["last"], "no line end");
    EXPECT_EQ(ini["a"][""], "no key") << "\"[b\" opens no section";
    EXPECT_EQ(ini.count("b"), 0u);
}

TEST(RunnersProjection, LinesAndLengthsAreBounded) {
    // The limit is 8192 characters a line without its end: "k=" and 8190 more fit, 8191 more do
    // not.
    std::string ok_line = "k=" + std::string(8190, 'x');
    EXPECT_EQ(pcui::projection_text("[s]\n" + ok_line + "\n")["s"]["k"].size(), 8190u);
    std::string long_line = "k=" + std::string(8191, 'x');
    EXPECT_TRUE(pcui::projection_text("[s]\na=1\n" + long_line + "\nb=2\n").empty()) << "a long line empties all";

    std::string many;
    for (int i = 0; i < 100000; ++i)
        many += "k" + std::to_string(i) + "=v\n";
    pcui::IniSections ini = pcui::projection_text(many + "[late]\nx=y\n" + long_line + "\n");
    EXPECT_EQ(ini[""].size(), 100000u);
    EXPECT_EQ(ini.count("late"), 0u) << "lines after the 100000th are ignored, a long one too";
}

TEST(RunnersProjection, AFileOverEightMebibytesOrALinkReadsAsEmpty) {
    olvane_test::TempDir dir;
    std::string exact = "[s]\nk=v\n";
    std::string filler = "# " + std::string(8000, '-') + "\n";
    // Filler lines have no equals sign and stay under the line limit. 1048 of them bring the size
    // to 8387152, and the last line fills the remaining 1456 bytes.
    while (exact.size() + filler.size() <= 8388608)
        exact += filler;
    exact += std::string(8388608 - exact.size() - 1, '#') + "\n";
    ASSERT_EQ(exact.size(), 8388608u);
    olvane_test::write_file(dir / "exact.ini", exact);
    EXPECT_EQ(pcui::projection(dir / "exact.ini")["s"]["k"], "v");
    olvane_test::write_file(dir / "over.ini", exact + "x");
    EXPECT_TRUE(pcui::projection(dir / "over.ini").empty());
    EXPECT_TRUE(pcui::projection(dir / "missing.ini").empty());
    fs::create_directories(dir / "folder.ini");
    EXPECT_TRUE(pcui::projection(dir / "folder.ini").empty());

    olvane_test::write_file(dir / "real.ini", "[s]\nk=v\n");
    std::error_code ec;
    fs::create_symlink(dir / "real.ini", dir / "link.ini", ec);
    // Creating a link can fail, for instance where the platform asks for a special right; the
    // check is then left out.
    if (!ec) {
        EXPECT_TRUE(pcui::projection(dir / "link.ini").empty());
    }
}

TEST(RunnersStorePage, OnlyTeamAndPackageBelowTheCommunityPage) {
    struct Case {
        std::string address;
        bool kept;
    } cases[] = {
        {page("p/Team_1/Package2/"), true},
        {page("p/team/pack"), false},
        {page("p/team/pack/extra/"), false},
        {page("p/team/pack/?x=1"), false},
        {page("p/te-am/pack/"), false},
        {page("p//pack/"), false},
        {page("p/team/pa.ck/"), false},
        {page("x/team/pack/"), false},
        {"https://example.com/p/team/pack/", false},
        {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pcui::store_page(c.address), c.kept) << c.address;

    std::string base = page("p/t/");
    // The whole address may have 400 characters. base and the final slash are taken off the
    // padding, so fits has exactly 400 and the address after it 401.
    std::string fits = base + std::string(400 - base.size() - 1, 'a') + "/";
    ASSERT_EQ(fits.size(), 400u);
    EXPECT_TRUE(pcui::store_page(fits));
    EXPECT_FALSE(pcui::store_page(base + std::string(400 - base.size(), 'a') + "/"));
}

TEST(RunnersView, RowsComeInSectionOrderAndBadEntriesAreDropped) {
    std::string text = "[manager]\nmessage=Ready\ncatalogue=12 mods\n"
                       "[catalogue.b]\nid=bee\nname=Bee\nbytes=1234\ncompatible=1\nupdate=true\nrevoked=1\n"
                       "page=" +
                       page("p/team/bee/") +
                       "\n"
                       "[catalogue.a]\nid=ay\nauthors=A, B\ninstalled=1.0\nlatest=1.1\nload_after=bee\nchannel=rc\n"
                       "category=textures\ndescription=Fine\nbytes=lots\npage=" +
                       page("p/team/ay/?") +
                       "\n"
                       "[catalogue.c]\nid=..\n[catalogue.d]\nid=a b\n[catalogue.e]\nid=\n[catalogue.f]\nid =spaced\n"
                       "[installed.x]\nfolder=fp\nname=First\nfighters=7\nenabled=1\nrollback=1\ncategory=fighters\n"
                       "version=2\n[installed.y]\nfolder=fp\nname=Second\n[installed.z]\nfolder=../up\n"
                       "[other]\nid=zzz\n";
    // Sections come back sorted by name, so catalogue.a leads although it was written second. c, d
    // and e have refused ids, and f has the key "id ", which is not id.
    pcui::ModView view = pcui::view_of(pcui::projection_text(text));
    EXPECT_EQ(view.message, "Ready");
    EXPECT_EQ(view.catalogue, "12 mods");
    ASSERT_EQ(view.catalogue_mods.size(), 2u);
    const pcui::ModRow &a = view.catalogue_mods[0];
    EXPECT_EQ(a.id, "ay");
    EXPECT_EQ(a.authors, "A, B");
    EXPECT_EQ(a.installed, "1.0");
    EXPECT_EQ(a.latest, "1.1");
    EXPECT_EQ(a.load_after, "bee");
    EXPECT_EQ(a.channel, "rc");
    EXPECT_EQ(a.category, "textures");
    EXPECT_EQ(a.description, "Fine");
    EXPECT_EQ(a.page, "") << "a refused address is dropped, its row kept";
    // "lots" is no number and gives 0 without dropping the row.
    EXPECT_EQ(a.bytes, 0u);
    const pcui::ModRow &b = view.catalogue_mods[1];
    EXPECT_EQ(b.id, "bee");
    EXPECT_EQ(b.name, "Bee");
    EXPECT_EQ(b.bytes, 1234u);
    EXPECT_TRUE(b.compatible);
    EXPECT_TRUE(b.revoked);
    EXPECT_FALSE(b.update) << "only 1 is true";
    EXPECT_EQ(b.page, page("p/team/bee/"));

    ASSERT_EQ(view.installed.size(), 1u);
    const pcui::ManagedMod &fp = view.installed.at("fp");
    EXPECT_EQ(fp.name, "Second") << "the section that sorts last wins";
    // y replaces the whole entry of x instead of adding to it, so the 7 fighters and the enabled
    // flag of x are gone.
    EXPECT_EQ(fp.fighters, 0u);
    EXPECT_FALSE(fp.enabled);

    // x alone shows that those fields are read when no later section takes the same folder.
    pcui::ModView first = pcui::view_of(pcui::projection_text(
        "[installed.x]\nfolder=fp\nname=First\nfighters=7\nenabled=1\nrollback=1\ncategory=fighters\nversion=2\n"));
    const pcui::ManagedMod &only = first.installed.at("fp");
    EXPECT_EQ(only.fighters, 7u);
    EXPECT_TRUE(only.enabled);
    EXPECT_TRUE(only.rollback);
    EXPECT_EQ(only.category, "fighters");
    EXPECT_EQ(only.version, "2");
}

TEST_F(Runner, TheViewAndTheJournalLiveInTheDataFoldersModManagerFolder) {
    EXPECT_EQ(pcui::root(), fs::u8path(utf8(data)) / "mod-manager");
    olvane_test::write_file(data / "mod-manager" / "view.ini", "[manager]\nmessage=From disk\n");
    pcui::read_view();
    EXPECT_EQ(pcui::mod_view().message, "From disk");
    // This line is over the 8192 limit, so the reader returns nothing, and the message read before
    // must not survive.
    olvane_test::write_file(data / "mod-manager" / "view.ini", "[manager]\nmessage=" + std::string(8193, 'x') + "\n");
    pcui::read_view();
    EXPECT_EQ(pcui::mod_view().message, "") << "an unreadable file empties the view";

    EXPECT_FALSE(pcui::mod_recovery_needed());
    EXPECT_EQ(pc_mods_needs_recovery(), 0);
    fs::create_directories(data / "mod-manager" / "journal.json"); // any kind of entry counts
    EXPECT_TRUE(pcui::mod_recovery_needed());
    EXPECT_EQ(pc_mods_needs_recovery(), 1);
}

} // namespace
