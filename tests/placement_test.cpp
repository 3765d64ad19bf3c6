// The self-installation's building blocks: the location record, the manifest's version, the digest, and unpacking a
// payload through the system's archive tools.
#include "self_install.h"

#include "app.h"
#include "app_os.h"
#include "env_scope.h"
#include "home_moves.h"
#include "paths.h"
#include "test_support.h"
#include "unpack_tools.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using olvane_test::TempDir;

namespace {

// The suffix is fixed at compile time but tested at run time, so both sides of each branch that
// uses this must compile on either system.
bool windows_build() { return std::string(OLVANE_EXE_SUFFIX) == ".exe"; }

std::string bytes_of(const fs::path &path) { return olvane_test::read_file(path); }

// The digest comes back as lowercase hex text. The length is narrowed to 32 bits, so an input has
// to stay below 4 GiB.
std::string digest_of(const std::string &bytes) {
    return app::sha256(reinterpret_cast<const unsigned char *>(bytes.data()), static_cast<uint32_t>(bytes.size()));
}

// Returns what unpack_bytes() returns: an empty string on success, otherwise the message for the
// player, which the tests below compare word for word.
std::string unpack(const std::string &bytes, const std::string &digest, const fs::path &dest) {
    return app::unpack_bytes(reinterpret_cast<const unsigned char *>(bytes.data()), static_cast<uint32_t>(bytes.size()),
                             digest, dest);
}

} // namespace

TEST(PlacementDigest, KnownVectors) {
    // The lengths exercise the padding. 56 bytes plus a marker byte and 8 length bytes make 65,
    // one more than a 64-byte block holds. 1,000,000 bytes are exactly 15,625 blocks, so there the
    // padding takes a block of its own.
    struct Case {
        std::string input;
        const char *digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits the first padding block.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(digest_of(c.input), c.digest) << c.input.size() << " bytes";
}

TEST(PlacementHome, LocationLineReadsBackAnyPath) {
    // The second path ends in a backslash: written as it is, it would escape the closing quote and
    // the text would never end. The third mixes escaped-looking quotes with doubled backslashes,
    // so a decoder that handles one pair twice or not at all gives a different path.
    const char *homes[] = {"C:\\Games\\VantorOlvane", "/home/p/say \"hi\"\\", "D:\\x\\\"\\\\y", "plain", ""};
    for (const char *home : homes)
        EXPECT_EQ(app::home_in_location(app::location_line(home)), home) << home;
    // The literal is escaped once more for C++: the file itself holds C:\\Games\\VantorOlvane, two
    // backslashes for each one in the path, and ends with a newline.
    EXPECT_EQ(app::location_line("C:\\Games\\VantorOlvane"), "{\"app\": \"C:\\\\Games\\\\VantorOlvane\"}\n");
}

TEST(PlacementHome, LocationTextsThatNameNoHome) {
    // Each text stops the reader at a different point: no key, a key without a value, a value that
    // is no string, a string without its closing quote, a longer key that merely starts with app,
    // and an empty path.
    const char *texts[] = {
        "", "{}", "{\"app\"}", "{\"app\": 5}", "{\"app\": \"cut short", "{\"apps\": \"x\"}", "{\"app\": \"\"}"};
    for (const char *text : texts)
        EXPECT_EQ(app::home_in_location(text), "") << text;
    // Only backslash escapes are taken: the character after one counts as it is.
    EXPECT_EQ(app::home_in_location("{\"app\" : \"a\\nb\"}"), "anb");
}

TEST(PlacementHome, RecordedHomeFollowsTheRecord) {
    TempDir dir;
    // The per-user base is moved into the temporary folder, so the record and the default home
    // below are looked up there and not in the real user's folders.
    app::os::set_env("VANTOR_APP_USER_BASE", app::text_of(dir.path));
    // Without a record recorded_home() is empty while home() falls back to the default folder. The
    // record sits outside that default home, so it can be found before the home is known.
    EXPECT_EQ(app::recorded_home(), fs::path());
    EXPECT_EQ(app::home(), dir.path / "Programs" / "VantorOlvane");
    EXPECT_EQ(app::location_file(), dir.path / "VantorOlvane" / "location.json");

    // This folder is never created: a home can be recorded before it exists. Its quotes and
    // closing backslash must survive the trip through the file.
    fs::path chosen = dir / "Games \"quoted\"\\ and \\";
    ASSERT_TRUE(app::record_home(chosen));
    EXPECT_EQ(app::recorded_home(), chosen);
    EXPECT_EQ(app::home(), chosen);
    // A successful write leaves no pending file beside the record.
    EXPECT_FALSE(fs::exists(dir / "VantorOlvane" / "location.json.pending"));

    // A folder where the record goes: nothing can be written.
    TempDir other;
    // The base is read anew on each call: after this switch recorded_home() must stop giving the
    // path recorded under the first folder.
    app::os::set_env("VANTOR_APP_USER_BASE", app::text_of(other.path));
    fs::create_directories(other / "VantorOlvane" / "location.json");
    EXPECT_FALSE(app::record_home(chosen));
    EXPECT_EQ(app::recorded_home(), fs::path());
    app::os::unset_env("VANTOR_APP_USER_BASE");
}

TEST(PlacementHome, SameFolderIsTheSameObjectNotTheSameText) {
    TempDir dir;
    fs::create_directories(dir / "home");
    fs::create_directories(dir / "other");
    EXPECT_TRUE(app::same_folder(dir / "home", dir / "home" / "."));
    EXPECT_TRUE(app::same_folder(dir / "home", dir / "other" / ".." / "home"));
    EXPECT_FALSE(app::same_folder(dir / "home", dir.path));
    // A path that does not exist matches nothing, and asking about it is no error.
    EXPECT_FALSE(app::same_folder(dir / "home", dir / "missing"));
    // Creating a symbolic link on Windows can need a special right, so the link case runs
    // elsewhere only.
    if (!windows_build()) {
        fs::create_directory_symlink(dir / "home", dir / "link");
        EXPECT_TRUE(app::same_folder(dir / "home", dir / "link"));
    }
}

TEST(PlacementManifest, VersionAsPlacementReadsIt) {
    struct Case {
        // In the last case the text holds a\"b and the value ends at the first quote, which leaves
        // a and the backslash. home_in_location() differs: it takes the escape and reads on.
        const char *text, *version;
    } cases[] = {
        {"{\"version\": \"1.3.0\", \"source_commit\": \"abc\"}", "1.3.0"},
        {"{\"source_commit\": \"abc\",\n \"version\" :\"2.0.1\"}", "2.0.1"},
        {"{\"version\": 3}", ""},
        {"{\"version\": \"1.3", ""},
        {"{\"name\": \"x\"}", ""},
        {"", ""},
        {"{\"version\": \"a\\\"b\"}", "a\\"}, // no escapes are decoded
    };
    for (const Case &c : cases)
        EXPECT_EQ(app::manifest_version(c.text), c.version) << c.text;
}

TEST(PlacementUnpack, ChecksTheDigestBeforeAnything) {
    TempDir dir;
    std::string zip = bytes_of(olvane_test::fixtures() / "install" / "with_manifest.zip");
    // A well-formed digest of other bytes, so the refusal comes from the comparison and not from
    // the digest's shape.
    std::string wrong = digest_of(zip + "x");
    EXPECT_EQ(unpack(zip, wrong, dir / "dest"), "This program's setup files are damaged. Download it again.");
    // The folder is not even created, which shows that the comparison comes before any work on
    // disk. That is also why this test needs no unpack tools.
    EXPECT_FALSE(fs::exists(dir / "dest"));
}

TEST(PlacementUnpack, UnpacksWithTheSystemsTools) {
    SKIP_WITHOUT_UNPACK_TOOLS();
    TempDir dir;
    std::string zip = bytes_of(olvane_test::fixtures() / "install" / "with_manifest.zip");
    // The destination does not exist yet; unpacking creates it along with its subfolders.
    EXPECT_EQ(unpack(zip, digest_of(zip), dir / "dest"), "");
    EXPECT_TRUE(fs::is_regular_file(dir / "dest" / "manifest.json"));
    EXPECT_EQ(olvane_test::read_file(dir / "dest" / "sub" / "file.txt"), "hi\n");
}

// The archive is written to a new file of its own in the shared temporary folder: whatever stands under the old
// predictable name (a link to the player's file, say) is neither written through nor removed, and the archive goes
// once unpacked.
TEST(PlacementUnpack, TheTemporaryArchiveIsANewFileOfItsOwn) {
    SKIP_WITHOUT_UNPACK_TOOLS();
    TempDir dir;
    fs::path tmp = dir / "tmp";
    fs::create_directories(tmp);
    // POSIX systems look at TMPDIR, Windows at TMP and TEMP, so all three are set. A temporary
    // folder of the test's own also lets the listing at the end be exact.
    env_test::ScopedEnv own_temp({{"TMPDIR", tmp.u8string()}, {"TMP", tmp.u8string()}, {"TEMP", tmp.u8string()}});
    // Unpacking runs inside this process, so this is the number the predictable name would
    // contain.
    const std::string id = std::to_string(app::os::process_id());
    fs::path planted = tmp / ("VantorOlvane-payload-" + id + ".zip");
    olvane_test::write_file(dir / "players-file.txt", "mine");
    std::error_code ec;
    fs::create_symlink(dir / "players-file.txt", planted, ec);
    if (ec)
        olvane_test::write_file(planted, "mine"); // no links here: a file someone else put there

    std::string zip = bytes_of(olvane_test::fixtures() / "install" / "with_manifest.zip");
    EXPECT_EQ(unpack(zip, digest_of(zip), dir / "dest"), "");
    EXPECT_TRUE(fs::is_regular_file(dir / "dest" / "manifest.json"));
    EXPECT_EQ(olvane_test::read_file(dir / "players-file.txt"), "mine");
    // symlink_status looks at the link itself; a plain exists() would follow it and answer for the
    // player's file.
    EXPECT_TRUE(fs::exists(fs::symlink_status(planted)));
    std::vector<std::string> left;
    for (const auto &entry : fs::directory_iterator(tmp))
        left.push_back(entry.path().filename().u8string());
    EXPECT_EQ(left, std::vector<std::string>{planted.filename().u8string()}) << "the archive is gone";
}

TEST(PlacementUnpack, AnArchiveWithoutManifestOrNoArchiveAtAllLeavesNothing) {
    TempDir dir;
    // Both inputs come with their own correct digest, so they pass the first check and fail only
    // in unpacking. The first is a real archive, refused for its missing manifest.
    std::string no_manifest = bytes_of(olvane_test::fixtures() / "install" / "no_manifest.zip");
    std::string garbage = "this is not a zip archive";
    for (const std::string &bytes : {no_manifest, garbage}) {
        fs::path dest = dir / "dest";
        EXPECT_EQ(unpack(bytes, digest_of(bytes), dest),
                  "The setup files could not be unpacked into " + app::text_of(dest) + ".");
        EXPECT_FALSE(fs::exists(dest));
    }
}

// The Linux form reads the archive itself: an entry that would land outside the folder, a link (which a later entry
// could write through) or a damaged archive fails the whole unpack, and the folder is wiped.
TEST(PlacementUnpack, EntriesOutsideTheFolderLinksAndDamageAreRefused) {
    if (windows_build())
        GTEST_SKIP() << "Windows unpacks with its own tar.exe or PowerShell";
    TempDir dir;
    const fs::path fixtures = olvane_test::fixtures() / "install";
    std::string whole = bytes_of(fixtures / "with_manifest.zip");
    std::string damaged = whole;
    // The flip turns the h (0x68) into H (0x48). It relies on the fixture storing this text
    // uncompressed: otherwise find() returns npos and the index is out of range.
    damaged[damaged.find("hi\n")] ^= 0x20; // the file's data no longer matches its checksum
    struct Case {
        const char *name;
        std::string bytes;
        // Empty for the cases that have no target outside the folder.
        fs::path outside; // where a careless unpack would write
    } cases[] = {
        {"a ../ entry", bytes_of(fixtures / "dotdot.zip"), dir / "olvane-unpack-escaped.txt"},
        {"a ../ inside an entry", bytes_of(fixtures / "inner_dotdot.zip"), dir / "olvane-unpack-escaped.txt"},
        {"an absolute entry", bytes_of(fixtures / "absolute.zip"), "/tmp/olvane-unpack-absolute.txt"},
        {"a link and an entry through it", bytes_of(fixtures / "symlink.zip"), "/tmp/olvane-unpack-through-link.txt"},
        {"damaged data", damaged, ""},
        {"cut short", whole.substr(0, whole.size() / 2), ""},
    };
    // The digest is taken from the altered bytes themselves, so the digest check passes and the
    // archive reader has to refuse them. One destination serves all cases, so each must leave it
    // gone for the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fs::path dest = dir / "dest";
        EXPECT_EQ(unpack(c.bytes, digest_of(c.bytes), dest),
                  "The setup files could not be unpacked into " + app::text_of(dest) + ".");
        // Looking at the entry itself also catches a dangling link left under that name.
        EXPECT_FALSE(fs::exists(fs::symlink_status(dest)));
        if (!c.outside.empty()) {
            EXPECT_FALSE(fs::exists(c.outside));
            std::error_code ec;
            // Two cases share one outside path and others point into /tmp, so a stray file is
            // removed here to keep one failure from showing up again in a later case or run.
            fs::remove(c.outside, ec);
        }
    }
}

TEST(PlacementUnpack, FoldersAndPermissionsComeAsTheArchiveHoldsThem) {
    SKIP_WITHOUT_UNPACK_TOOLS();
    TempDir dir;
    std::string zip = bytes_of(olvane_test::fixtures() / "install" / "modes.zip");
    // The checks below read the unpacked files, so a failure ends the test here.
    ASSERT_EQ(unpack(zip, digest_of(zip), dir / "dest"), "");
    EXPECT_EQ(olvane_test::read_file(dir / "dest" / "docs" / "read-me.txt"), "hi\n");
    if (!windows_build()) {
        // One file must have the owner's execute bit and the other must not, so setting it on
        // everything or on nothing fails.
        EXPECT_NE(fs::status(dir / "dest" / "bin" / "tool").permissions() & fs::perms::owner_exec, fs::perms::none);
        EXPECT_EQ(fs::status(dir / "dest" / "docs" / "read-me.txt").permissions() & fs::perms::owner_exec,
                  fs::perms::none);
    }
}

TEST(PlacementInto, ThisTestProgramCarriesNoPayload) {
    TempDir dir;
    const unsigned char *bytes = nullptr;
    uint32_t size = 0;
    EXPECT_FALSE(app::embedded(&bytes, &size));
    EXPECT_EQ(app::unpack_payload(dir / "p"), "This program carries no setup files.");
    EXPECT_EQ(app::place_into(dir / "home", true), "This program carries no setup files.");
    EXPECT_FALSE(fs::exists(dir / "home" / "payload.new"));
    // A marker value: with no payload to place, place_app() reports a development build and leaves
    // the reason as it was.
    std::string why = "untouched";
    EXPECT_EQ(app::place_app(&why), app::Placement::Development);
    EXPECT_EQ(why, "untouched");
}

TEST(PlacementInto, AFolderThatTakesNoFile) {
    TempDir dir;
    // A plain file where the folder should be fails for every user, root included, which a folder
    // without write permission would not.
    olvane_test::write_file(dir / "file", "x");
    // This program has no payload either, yet the message is about the folder: place_into() tries
    // the folder before it looks for the payload.
    EXPECT_EQ(app::place_into(dir / "file", true), "Files cannot be created in " + app::text_of(dir / "file") + ".");
}

// ---- The home's list of renames -------------------------------------------------------------------------------------

TEST(PlacementMoves, AListNamesOnlyPlainNamesInsideTheHomeAndMustBeWhole) {
    // The names cover a plain file, a source one folder deep and a move with its flag set; the
    // comparison below needs all of it to come back from the text.
    const std::vector<app::Move> moves = {{"VantorOlvane.exe", "VantorOlvane.exe.old"},
                                          {".update/payload", "payload"},
                                          {"payload.sha256.new", "payload.sha256", true}};
    std::vector<app::Move> read;
    ASSERT_TRUE(app::parse_moves(app::moves_text(moves), &read));
    EXPECT_TRUE(read == moves);
    // A list is one tab-separated rename line per move and a closing end line. Without that last
    // line a list cut between two moves would look complete, so the first case is refused although
    // its only line is valid.
    const struct {
        const char *what;
        std::string text;
    } refused[] = {
        {"cut short", "rename\tpayload\tpayload.old\n"},
        {"cut in a line", "rename\tpayload\tpayload.old\nrena"},
        {"nothing", "end\n"},
        {"after its end", "rename\ta\tb\nend\nrename\tc\td\n"},
        {"out of the home", "rename\t../x\ty\nend\n"},
        {"a path from the root", "rename\t/etc/x\ty\nend\n"},
        {"a drive", "rename\tC:\\\\x\ty\nend\n"},
        {"two folders deep", "rename\ta/b/c\ty\nend\n"},
        {"another kind", "delete\ta\tb\nend\n"},
        {"no target", "rename\ta\nend\n"},
    };
    for (const auto &c : refused)
        EXPECT_FALSE(app::parse_moves(c.text, &read)) << c.what;
}

// A change cut short at any move is finished from where it stopped; without a list, a program or payload moved aside
// goes back.
TEST(PlacementMoves, AChangeLeftHalfDoneIsFinishedFromWhereItStopped) {
    // Order matters: the old program and payload move aside before the new ones take their names.
    // Only the flagged digest move meets a target that is still there, since the old digest is
    // never moved aside.
    const std::vector<app::Move> moves = {{"VantorOlvane.exe", "VantorOlvane.exe.old"},
                                          {"payload", "payload.old"},
                                          {"VantorOlvane.exe.new", "VantorOlvane.exe"},
                                          {"payload.new", "payload"},
                                          {"payload.sha256.new", "payload.sha256", true}};
    // Six rounds, from no move made to all five made with the list still present. After three,
    // VantorOlvane.exe is already the new program; repeating the first move would push it over the
    // old one kept as VantorOlvane.exe.old.
    for (size_t made = 0; made <= moves.size(); ++made) {
        TempDir dir;
        fs::path home = dir / "home";
        olvane_test::write_file(home / "VantorOlvane.exe", "old program");
        olvane_test::write_file(home / "payload" / "manifest.json", "old");
        olvane_test::write_file(home / "payload.sha256", "old digest");
        olvane_test::write_file(home / "VantorOlvane.exe.new", "new program");
        olvane_test::write_file(home / "payload.new" / "manifest.json", "new");
        olvane_test::write_file(home / "payload.sha256.new", "new digest");
        olvane_test::write_file(home / app::k_home_moves, app::moves_text(moves));
        // Plays the part that ran before the interruption.
        for (size_t i = 0; i < made; ++i)
            fs::rename(home / moves[i].from, home / moves[i].to);
        EXPECT_TRUE(app::finish_moves(home, "VantorOlvane.exe", app::default_move_ops())) << made;
        EXPECT_EQ(olvane_test::read_file(home / "VantorOlvane.exe"), "new program") << made;
        EXPECT_EQ(olvane_test::read_file(home / "payload" / "manifest.json"), "new") << made;
        EXPECT_EQ(olvane_test::read_file(home / "payload.sha256"), "new digest") << made;
        EXPECT_EQ(olvane_test::read_file(home / "VantorOlvane.exe.old"), "old program") << made;
        // The list goes last of all; left behind, it would describe a change that is already
        // complete.
        EXPECT_FALSE(fs::exists(home / app::k_home_moves)) << made;
    }
    TempDir dir;
    fs::path home = dir / "home";
    // Here the names in use are empty and no list tells how to go on, so the copies moved aside
    // are the only program and payload to return to.
    olvane_test::write_file(home / "VantorOlvane.exe.old", "old program");
    olvane_test::write_file(home / "payload.old" / "manifest.json", "old");
    EXPECT_TRUE(app::finish_moves(home, "VantorOlvane.exe", app::default_move_ops()));
    EXPECT_EQ(olvane_test::read_file(home / "VantorOlvane.exe"), "old program");
    EXPECT_EQ(olvane_test::read_file(home / "payload" / "manifest.json"), "old");
    // The result tells whether anything was done, so false here is no failure: both names are
    // filled again and no list is left.
    EXPECT_FALSE(app::finish_moves(home, "VantorOlvane.exe", app::default_move_ops())) << "nothing more to do";
}
