// Files, folders, links and shortcuts: the shared read, the lock, the writable probe, the per-user and desktop
// folders, folder links and the game's relink, link-aware removal, shortcuts and the safe rewrite.
#include "app_os.h"
#include "env_scope.h"
#include "json_values.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace fs = std::filesystem;
using env_test::ScopedEnv;
using olvane_test::read_file;
using olvane_test::TempDir;
using olvane_test::write_file;

namespace {

// Asks the library which kind of shortcut it makes and takes .desktop as the sign of the POSIX
// build, so one source serves both builds without preprocessor branches.
bool posix_forms() { return std::string(app::os::shortcut_file_name()).find(".desktop") != std::string::npos; }
// Goes by WINEPREFIX alone, so a run under Wine has to have that variable set to be recognised.
bool under_wine() { return std::getenv("WINEPREFIX") != nullptr; }

// Starts a program, waits for it and returns its exit code. A failed start is recorded as a test
// failure and returns -100, so a caller that expects 0 fails as well.
int run(const std::vector<std::string> &argv) {
    app::os::Process process;
    std::string error;
    if (!app::os::start(argv, nullptr, &process, &error)) {
        // ASSERT would not compile in a function that returns a value, so the failure is added by
        // hand and the return follows.
        ADD_FAILURE() << error;
        return -100;
    }
    return app::os::wait(process);
}

// Folder links need NTFS junctions on Windows, which Wine cannot make: such tests skip there, and the Linux build
// covers the same steps with symbolic links.
bool links_work(const TempDir &temp) {
    // Makes a real link, which leads to the temporary folder itself, and takes it away again so
    // the test starts with the folder as it was.
    fs::path probe = temp / "link-probe";
    bool made = app::os::make_junction(probe, temp.path);
    if (made)
        app::os::remove_folder_link(probe);
    return made;
}
// A macro because GTEST_SKIP and FAIL return from the function they stand in; inside a helper they
// would leave only the helper and the test would run on. Links that fail anywhere but under Wine
// are a failure and not a skip. The do and while make it one statement, so it can be followed by a
// semicolon.
#define SKIP_WITHOUT_LINKS(temp)                                                                                       \
    do {                                                                                                               \
        if (!links_work(temp)) {                                                                                       \
            if (under_wine())                                                                                          \
                GTEST_SKIP() << "Wine cannot make NTFS junctions (FSCTL_SET_REPARSE_POINT fails with error 50)";       \
            FAIL() << "could not make a folder link";                                                                  \
        }                                                                                                              \
    } while (0)

} // namespace

// ---- The shared read
// ---------------------------------------------------------------------------------------------------

TEST(OsReadShared, BoundsAndOffsets) {
    TempDir temp;
    std::string hundred;
    // The letters change from byte to byte, so a read that starts at the wrong offset gives
    // different text: offset 95 holds r, as 95 % 26 is 17.
    for (int i = 0; i < 100; ++i)
        hundred += static_cast<char>('a' + i % 26);
    write_file(temp / "status.txt", hundred);
    fs::path file = temp / "status.txt";
    EXPECT_EQ(app::os::read_shared(file), hundred);
    // The second argument is the offset and the third the largest number of bytes to return.
    EXPECT_EQ(app::os::read_shared(file, 0, 10), hundred.substr(0, 10));
    EXPECT_EQ(app::os::read_shared(file, 95), hundred.substr(95));
    EXPECT_EQ(app::os::read_shared(file, 90, 5), hundred.substr(90, 5));
    // An offset at the end or past it reads as empty. The largest offset is tried as well, where
    // adding a length would wrap around.
    EXPECT_EQ(app::os::read_shared(file, 100), "");
    EXPECT_EQ(app::os::read_shared(file, 1000), "");
    EXPECT_EQ(app::os::read_shared(file, UINT64_MAX), "");
    EXPECT_EQ(app::os::read_shared(file, 0, 0), "");
    EXPECT_EQ(app::os::read_shared(temp / "missing.txt"), "");
    EXPECT_EQ(app::os::read_shared(temp.path), "") << "a folder reads as empty";
    // mkfifo is run only in the POSIX build, because the left side is tested first; where the
    // command fails the check is left out.
    if (posix_forms() && std::system(("mkfifo '" + (temp / "fifo").string() + "' 2>/dev/null").c_str()) == 0) {
        EXPECT_EQ(app::os::read_shared(temp / "fifo"), "") << "a pipe with no writer neither blocks nor reads";
    }

    std::string big(200000, 'x');
    // A different last byte shows that the unbounded read below gets to the very end.
    big[199999] = 'y';
    write_file(temp / "big.bin", big);
    // Without a bound given, a read stops at 65536 bytes.
    EXPECT_EQ(app::os::read_shared(temp / "big.bin").size(), 65536u);
    EXPECT_EQ(app::os::read_shared(temp / "big.bin", 0, SIZE_MAX), big);
}

// Every reader of an outside file: only a regular file reads, and nothing put at its path can block the open.
TEST(OsReadFile, OnlyRegularFilesReadAndNothingBlocks) {
    TempDir temp;
    write_file(temp / "ten.txt", "0123456789");
    std::string bytes;
    // Starts as true, so the call has to clear it when the file was read whole.
    bool cut = true;
    EXPECT_TRUE(app::os::read_file(temp / "ten.txt", 10, &bytes, &cut));
    EXPECT_EQ(bytes, "0123456789");
    EXPECT_FALSE(cut) << "a file that fills the bound exactly is whole";
    // A file longer than the bound is still a successful read; cut is what tells the caller that
    // bytes were left out.
    EXPECT_TRUE(app::os::read_file(temp / "ten.txt", 4, &bytes, &cut));
    EXPECT_EQ(bytes, "0123");
    EXPECT_TRUE(cut);
    write_file(temp / "empty.txt", "");
    // The last argument can be left out, and an empty file counts as read and not as refused.
    EXPECT_TRUE(app::os::read_file(temp / "empty.txt", 4, &bytes));
    EXPECT_EQ(bytes, "");

    struct Case {
        const char *what;
        fs::path path;
    };
    std::vector<Case> refused = {{"missing", temp / "missing.txt"}, {"a folder", temp.path}};
    if (posix_forms()) {
        // Opening a FIFO for reading normally waits until somebody writes to it, so a plain open
        // would hang the test here.
        if (std::system(("mkfifo '" + (temp / "fifo").string() + "'").c_str()) == 0)
            refused.push_back({"a FIFO with no writer", temp / "fifo"});
        std::error_code ec;
        // The link itself looks harmless, but what it leads to is a device that gives bytes
        // without end.
        fs::create_symlink("/dev/zero", temp / "zero", ec);
        if (!ec)
            refused.push_back({"a link to a device", temp / "zero"});
    }
    for (const Case &c : refused) {
        // Text left from an earlier call must not survive a refusal, or a caller could take it for
        // the contents.
        bytes = "stale";
        EXPECT_FALSE(app::os::read_file(c.path, 1 << 20, &bytes)) << c.what;
        EXPECT_EQ(bytes, "") << c.what;
        // Opening refuses the same paths, so code that reads in parts gets the same protection
        // from blocking.
        app::os::InFile file;
        EXPECT_FALSE(app::os::open_in(c.path, &file)) << c.what;
    }
}

// The readers of records that mean nothing when cut: all of the file within the bound, or nothing at all.
TEST(OsReadFile, WholeOrNothing) {
    TempDir temp;
    write_file(temp / "ten.txt", "0123456789");
    // Making a symbolic link can fail, on Windows for lack of the right to do so. The error code
    // keeps that from throwing, and the link cases are then left out.
    std::error_code ec;
    fs::create_symlink(temp / "ten.txt", temp / "link.txt", ec);
    const bool links = !ec;
    // here chooses read_whole_here over read_whole. The two are expected to differ in one point
    // only: a link as the last part of the path is followed by read_whole and refused by
    // read_whole_here.
    struct Case {
        const char *what;
        fs::path path;
        size_t max;
        bool here;
        const char *bytes; // null: refused
    } cases[] = {
        {"fills the bound", temp / "ten.txt", 10, false, "0123456789"},
        {"fills the bound, here", temp / "ten.txt", 10, true, "0123456789"},
        {"one byte past the bound", temp / "ten.txt", 9, false, nullptr},
        {"one byte past the bound, here", temp / "ten.txt", 9, true, nullptr},
        {"missing", temp / "missing.txt", 10, false, nullptr},
        {"a link", temp / "link.txt", 10, false, "0123456789"},
        {"a link, here", temp / "link.txt", 10, true, nullptr},
    };
    for (const Case &c : cases) {
        if (!links && c.path == temp / "link.txt")
            continue;
        std::string bytes = "stale";
        const bool read =
            c.here ? app::os::read_whole_here(c.path, c.max, &bytes) : app::os::read_whole(c.path, c.max, &bytes);
        EXPECT_EQ(read, c.bytes != nullptr) << c.what;
        // With a bound of 9 for ten bytes the result has to be empty, neither the old text nor the
        // first nine bytes.
        EXPECT_EQ(bytes, c.bytes ? c.bytes : "") << c.what;
    }
}

TEST(OsReadFile, PartsOfAnOpenFile) {
    TempDir temp;
    std::string big(300000, 'x');
    // The marks at both ends show whether a part was taken from the right place.
    big[0] = 'a';
    big[299999] = 'z';
    write_file(temp / "big.bin", big);
    app::os::InFile file;
    ASSERT_TRUE(app::os::open_in(temp / "big.bin", &file));
    EXPECT_EQ(file.size, 300000u);
    std::string part;
    EXPECT_TRUE(app::os::read_in(file, 0, 1, &part));
    EXPECT_EQ(part, "a");
    // Asks for 128 bytes where 10 are left and gets those 10.
    EXPECT_TRUE(app::os::read_in(file, 299990, 128, &part));
    EXPECT_EQ(part, big.substr(299990));
    EXPECT_TRUE(app::os::read_in(file, 1000, 200000, &part));
    EXPECT_EQ(part, big.substr(1000, 200000)) << "reads that span many chunks come back whole";
    // Past the end a read succeeds with nothing in it, also at the largest offset. Only a read
    // that cannot be done, as on the closed file below, returns false.
    EXPECT_TRUE(app::os::read_in(file, 400000, 10, &part));
    EXPECT_EQ(part, "");
    EXPECT_TRUE(app::os::read_in(file, UINT64_MAX, 10, &part));
    EXPECT_EQ(part, "");
    app::os::close_in(file);
    // Closing resets the handle, and that marks the file as closed for later calls.
    EXPECT_EQ(file.handle, -1);
    EXPECT_FALSE(app::os::read_in(file, 0, 1, &part)) << "a closed file reads nothing";
}

TEST(OsReadShared, AWriterReplacingTheFileNeverFailsAndTheReaderSeesOldOrNew) {
    TempDir temp;
    fs::path status = temp / "status.txt";
    // Two contents that differ in both letter and length, so a mixture of them or a part of one
    // equals neither.
    const std::string older(3000, 'o'), newer(5000, 'n');
    write_file(status, older);
    // Both values are shared between the two threads and are therefore atomic.
    std::atomic<bool> stop{false};
    std::atomic<int> writer_failures{0};
    std::thread writer([&] {
        // Ends after 400 rounds or when the reader is finished, whichever comes first. The first
        // round writes the newer text, since the file already holds the older one.
        for (int i = 0; !stop && i < 400; ++i) {
            std::string error;
            if (!app::os::replace_file(status, i % 2 ? older : newer, ".pending", &error))
                ++writer_failures;
        }
    });
    int torn = 0;
    for (int i = 0; i < 400; ++i) {
        std::string seen = app::os::read_shared(status);
        // An empty result is let through, as read_shared also returns nothing when it cannot open
        // the file at that moment. What must not appear is a part or a mixture.
        if (!seen.empty() && seen != older && seen != newer)
            ++torn;
    }
    stop = true;
    // Joined before the counts are compared and before the temporary folder goes, because the
    // writer uses locals of this function by reference.
    writer.join();
    EXPECT_EQ(writer_failures, 0) << "the reader's sharing must let the writer rename over the file";
    EXPECT_EQ(torn, 0);
}

// ---- The safe rewrite ----------------------------------------------------------------------------------------------

TEST(OsReplaceFile, ReplacesWholeAndLeavesNoTemporaryFile) {
    TempDir temp;
    fs::path target = temp / "installed.ini";
    // Text left from before, which a successful call has to clear.
    std::string error = "stale";
    ASSERT_TRUE(app::os::replace_file(target, "first", ".pending", &error)) << error;
    EXPECT_TRUE(error.empty());
    // The length 9 is given because the text has a zero byte in the middle, where a plain literal
    // would end. The CR and LF at its end would show any translation of line ends.
    ASSERT_TRUE(app::os::replace_file(target, std::string("se\0cond\r\n", 9), ".pending", &error)) << error;
    EXPECT_EQ(read_file(target), std::string("se\0cond\r\n", 9));
    EXPECT_FALSE(fs::exists(temp / "installed.ini.pending"));

    // A folder that does not exist is not made on the way; the call fails and says why.
    EXPECT_FALSE(app::os::replace_file(temp / "missing" / "x.txt", "x", ".tmp", &error));
    EXPECT_FALSE(error.empty());
    // The folder has something in it, so the checks can see that its contents stayed. The
    // temporary file has to go even though the rewrite failed.
    fs::create_directories(temp / "a-folder" / "inside");
    EXPECT_FALSE(app::os::replace_file(temp / "a-folder", "x", ".tmp", &error)) << "a folder is not replaced";
    EXPECT_TRUE(fs::is_directory(temp / "a-folder" / "inside"));
    EXPECT_FALSE(fs::exists(temp / "a-folder.tmp"));
}

// Whatever stands at the temporary name is never written through and never waited on; a folder there fails the
// rewrite and stays.
TEST(OsReplaceFile, TheTemporaryFileIsMadeNewWhateverStandsAtItsName) {
    TempDir temp;
    fs::path target = temp / "settings.ini";
    fs::path tmp = temp / "settings.ini.tmp";
    fs::path elsewhere = temp / "elsewhere.txt";
    // plant puts something at the temporary name before the rewrite. Lambdas that capture nothing
    // convert to plain function pointers, so the paths are passed in as arguments.
    struct Case {
        const char *what;
        bool posix_only;
        void (*plant)(const fs::path &tmp, const fs::path &elsewhere);
    } cases[] = {
        {"an earlier crash's file", false, [](const fs::path &t, const fs::path &) { write_file(t, "half"); }},
        {"a link to another file", true,
         [](const fs::path &t, const fs::path &e) {
             write_file(e, "someone else's");
             fs::create_symlink(e, t);
         }},
        {"a dangling link", true, [](const fs::path &t, const fs::path &e) { fs::create_symlink(e, t); }},
        {"a FIFO", true,
         [](const fs::path &t, const fs::path &) {
             ASSERT_EQ(std::system(("mkfifo '" + t.string() + "'").c_str()), 0);
         }},
        {"a link to a device", true, [](const fs::path &t, const fs::path &) { fs::create_symlink("/dev/zero", t); }},
    };
    // Remembers the last case that really ran, as some are left out outside the POSIX build; the
    // target holds its text at the end.
    std::string last;
    for (const Case &c : cases) {
        if (c.posix_only && !posix_forms())
            continue;
        SCOPED_TRACE(c.what);
        last = c.what;
        // Removed before each case, so the dangling link has nothing to lead to.
        fs::remove(elsewhere);
        c.plant(tmp, elsewhere);
        std::string error;
        ASSERT_TRUE(app::os::replace_file(target, c.what, ".tmp", &error)) << error;
        EXPECT_EQ(read_file(target), c.what);
        // symlink_status looks at the entry itself: the target has to be a regular file and not a
        // planted link that was moved into place.
        EXPECT_EQ(fs::symlink_status(target).type(), fs::file_type::regular);
        std::error_code ec;
        // Does not follow links either, so a dangling link left at the temporary name would be
        // noticed.
        EXPECT_FALSE(fs::exists(fs::symlink_status(tmp, ec)));
        // Only the case with a link to another file makes this file. Had the dangling link been
        // written through, the file would exist now with the wrong text and fail here as well.
        if (fs::exists(elsewhere)) {
            EXPECT_EQ(read_file(elsewhere), "someone else's");
        }
    }
    // A folder with contents cannot be cleared out of the way like a file, so the rewrite fails
    // and the target keeps the text of the last case.
    fs::create_directories(tmp / "inside");
    std::string error;
    EXPECT_FALSE(app::os::replace_file(target, "x", ".tmp", &error));
    EXPECT_EQ(read_file(target), last);
    EXPECT_TRUE(fs::is_directory(tmp / "inside"));
}

// The player's file keeps its mode and its link; a read-only one is not replaced (on Windows MoveFileExW refuses it
// too, but only after the retries meant for a reader's handle).
TEST(OsReplaceFile, ThePlayersFileKeepsItsModeItsLinkAndItsReadOnlyMark) {
    TempDir temp;
    fs::path target = temp / "settings.ini";
    write_file(target, "mine");
    std::string error;
    // Nobody may write the file now. The rewrite puts a new file over the old name, which on POSIX
    // needs rights on the folder and not on the file, so the mark has to be looked at on purpose.
    fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_FALSE(app::os::replace_file(target, "new", ".tmp", &error));
    EXPECT_NE(error.find("read-only"), std::string::npos) << error;
    EXPECT_EQ(read_file(target), "mine");
    // The refusal leaves no temporary file behind.
    EXPECT_FALSE(fs::exists(temp / "settings.ini.tmp"));

    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(app::os::replace_file(target, "new", ".tmp", &error)) << error;
    EXPECT_EQ(read_file(target), "new");
    // What follows is about POSIX permission bits and symbolic links.
    if (!posix_forms())
        return;
    // The new file takes over the mode of the one it replaces, 0600 here and 0740 in the next
    // step.
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    fs::permissions(target, fs::perms::owner_all | fs::perms::group_read);
    ASSERT_TRUE(app::os::replace_file(target, "again", ".tmp", &error)) << error;
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_all | fs::perms::group_read);

    // A chain of links, one of them relative: the file at its end is replaced in its own folder, the links stay.
    fs::path real = temp / "real" / "settings.ini";
    write_file(real, "old");
    fs::create_directories(temp / "links");
    // A relative link counts from the folder it stands in, so this one leads from links to real.
    fs::create_symlink("../real/settings.ini", temp / "links" / "second");
    fs::path first = temp / "first.ini";
    fs::create_symlink(temp / "links" / "second", first);
    // The result is put together from the parts and keeps the two dots; paths compare by their
    // text, so the expected path has them too.
    EXPECT_EQ(app::os::link_target(first), temp / "links" / "../real/settings.ini");
    // Given the first link, the call has to write at the end of the chain. Renaming over the link
    // itself would turn it into a file and leave the real one old.
    ASSERT_TRUE(app::os::replace_file(first, "through", ".tmp", &error)) << error;
    EXPECT_EQ(read_file(real), "through");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(first)));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(temp / "links" / "second")));
    EXPECT_FALSE(fs::exists(temp / "real" / "settings.ini.tmp"));
    // A path that is no link comes back unchanged.
    EXPECT_EQ(app::os::link_target(real), real);
}

// ---- New files in shared places ------------------------------------------------------------------------------------

TEST(OsNewFiles, ANewFileOrFolderIsNeverOneThatWasThere) {
    TempDir temp;
    fs::path path = temp / "new.bin";
    app::os::NewFile file;
    std::string error;
    ASSERT_TRUE(app::os::create_new_file(path, &file, &error)) << error;
    // Writes follow one another in the same file, so the two calls give abcdef.
    EXPECT_TRUE(app::os::write_new(file, "abc", 3));
    EXPECT_TRUE(app::os::write_new(file, "def", 3));
    EXPECT_TRUE(app::os::flush_new(file));
    app::os::NewFile second;
    // Fails because the name is taken, even by a file this same test made a moment ago.
    EXPECT_FALSE(app::os::create_new_file(path, &second, &error)) << "it is there now";
    EXPECT_FALSE(error.empty());
    // Closed before it is read back, and the result of closing is checked as well.
    EXPECT_TRUE(app::os::close_new(file));
    EXPECT_EQ(read_file(path), "abcdef");
    // Held, it reads as what was written; on Windows nobody else may write it or take it away meanwhile.
    app::os::InFile held;
    ASSERT_TRUE(app::os::hold_in(path, &held));
    std::string back;
    EXPECT_TRUE(app::os::read_in(held, 0, 100, &back));
    EXPECT_EQ(back, "abcdef");
    // POSIX lets an open file be renamed, so this part is checked only on Windows.
    if (!posix_forms()) {
        std::error_code ec;
        fs::rename(path, temp / "moved.bin", ec);
        EXPECT_TRUE(ec) << "renamed while held";
    }
    app::os::close_in(held);
    if (posix_forms()) {
        // Readable and writable for the owner alone, which matters in a folder that other users
        // share.
        EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
        // The link leads to a name that does not exist. Creating through it would make target.bin,
        // and the check below shows that this did not happen.
        fs::create_symlink(temp / "target.bin", temp / "link.bin");
        EXPECT_FALSE(app::os::create_new_file(temp / "link.bin", &second, &error)) << "not through a dangling link";
        EXPECT_FALSE(fs::exists(temp / "target.bin"));
    }
    // A name that is taken is refused, whether by a folder or, as in the last check, by a file.
    ASSERT_TRUE(app::os::create_new_folder(temp / "folder", &error)) << error;
    EXPECT_FALSE(app::os::create_new_folder(temp / "folder", &error));
    EXPECT_FALSE(app::os::create_new_folder(path, &error));
}

TEST(OsNewFiles, TemporaryNamesCarryTheProcessIdAndCannotBeGuessed) {
    std::string error;
    const std::string id = std::to_string(app::os::process_id());
    // These two are made in the system's temporary folder with the same prefix and label, so only
    // the random part can tell them apart.
    fs::path a = app::os::new_temp_folder("olvane-test-", "label", &error);
    fs::path b = app::os::new_temp_folder("olvane-test-", "label", &error);
    ASSERT_FALSE(a.empty()) << error;
    ASSERT_FALSE(b.empty()) << error;
    EXPECT_NE(a, b);
    // Compares the folders themselves, as one folder can be spelled in more than one way.
    EXPECT_TRUE(fs::equivalent(a.parent_path(), app::os::temp_folder()));
    std::string name = a.filename().u8string();
    EXPECT_EQ(name.rfind("olvane-test-" + id + "-label-", 0), 0u) << name;
    // Prefix, process id and label are followed by 16 random characters and nothing else.
    EXPECT_EQ(name.size(), std::string("olvane-test-" + id + "-label-").size() + 16) << name;
    EXPECT_TRUE(fs::is_directory(a));
    app::os::NewFile file;
    fs::path zip = app::os::new_temp_file("olvane-test-", ".zip", &file, &error);
    ASSERT_FALSE(zip.empty()) << error;
    EXPECT_EQ(zip.extension(), ".zip");
    // A file gets the prefix and the process id but no label.
    EXPECT_EQ(zip.filename().u8string().rfind("olvane-test-" + id + "-", 0), 0u);
    // Closed before the removal below, since Windows does not normally delete a file that is open.
    app::os::close_new(file);
    EXPECT_EQ(app::os::random_hex().size(), 16u);
    EXPECT_NE(app::os::random_hex(), app::os::random_hex());
    // These stand outside of any TempDir, so the test removes them itself.
    for (const fs::path &p : {a, b, zip})
        fs::remove_all(p);
}

// The process id of a stand-in started with `plan`, as it wrote it.
unsigned long standin_pid(const TempDir &temp, const std::string &plan, app::os::Process *process) {
    static int counter = 0;
    fs::path plan_file = temp / ("plan-" + std::to_string(++counter) + ".txt");
    fs::path pid_file = temp / ("pid-" + std::to_string(counter) + ".txt");
    write_file(plan_file, "write " + pid_file.generic_u8string() + " {pid}\n" + plan);
    // Set only until this function returns, which is long enough: a child gets its environment
    // when it is started.
    ScopedEnv with_plan("OLVANE_STANDIN_PLAN", plan_file.u8string().c_str());
    std::string error;
    if (!app::os::start({olvane_test::standin_path().u8string()}, nullptr, process, &error)) {
        ADD_FAILURE() << error;
        return 0;
    }
    // The child needs a moment to write its id, so the file is looked at every 10 ms for about 10
    // seconds. If nothing arrives the conversion below gives 0, the same value as for a failed
    // start, and the caller checks for it.
    for (int waited = 0; waited < 10000 && read_file(pid_file).empty(); waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return std::strtoul(read_file(pid_file).c_str(), nullptr, 10);
}

// Leftovers of copies that ended go at the next start; whatever a running copy has stays, and so does every name
// that is not one of the app's.
TEST(OsNewFiles, LeftoversOfEndedCopiesAreRemovedAndARunningCopysStay) {
    TempDir temp;
    fs::path tmp = temp / "tmp";
    fs::create_directories(tmp);
    // POSIX programs look at TMPDIR and Windows at TMP and TEMP, so all three are set.
    ScopedEnv tmpdir("TMPDIR", tmp.u8string().c_str()), tmp_var("TMP", tmp.u8string().c_str()),
        temp_var("TEMP", tmp.u8string().c_str());
    // An ASSERT and not an EXPECT: without the redirection the cleanup below would work on the
    // real temporary folder of the machine.
    ASSERT_TRUE(fs::equivalent(app::os::temp_folder(), tmp)) << app::os::temp_folder();

    app::os::Process ended_process, running_process;
    const unsigned long ended = standin_pid(temp, "exit 0\n", &ended_process);
    const unsigned long running = standin_pid(temp, "sleep 20000\n", &running_process);
    ASSERT_NE(ended, 0u);
    ASSERT_NE(running, 0u);
    // Waited for, so that the process has really ended before its id is looked up.
    app::os::wait(ended_process);
    EXPECT_FALSE(app::os::process_running(ended));
    EXPECT_TRUE(app::os::process_running(running));
    EXPECT_TRUE(app::os::process_running(app::os::process_id()));

    // The three ids that decide the outcome: one that ended, one still running and that of this
    // process.
    const std::string e = std::to_string(ended), r = std::to_string(running),
                      me = std::to_string(app::os::process_id());
    // All six carry the id of the ended process. Names with and without the random part at the end
    // both count as the app's.
    const std::vector<std::string> gone = {"VantorOlvane-payload-" + e + ".zip",
                                           "VantorOlvane-payload-" + e + "-0123456789abcdef.zip",
                                           "VantorOlvane-setup-" + e + "-20250101-000000",
                                           "VantorOlvane-setup-" + e + "-20250101-000000-0123456789abcdef",
                                           "VantorOlvane-update-" + e + "-20250101-000000-0123456789abcdef",
                                           "vantor-save-import-" + e + "-0123456789abcdef"};
    const std::vector<std::string> kept = {"VantorOlvane-payload-" + r + "-0123456789abcdef.zip",
                                           "VantorOlvane-setup-" + r + "-20250101-000000-0123456789abcdef",
                                           "VantorOlvane-setup-" + me + "-20250101-000000-0123456789abcdef",
                                           "VantorOlvane-uninstall-" + e + ".sh",
                                           "VantorOlvane-setup-x" + e,
                                           "VantorOlvane-setup-" + e,
                                           "VantorOlvane-setupy-" + e + "-1",
                                           "olvane-other-" + e + "-1"};
    for (const std::string &name : gone) {
        // The zip names become files and the others folders with a file inside, so the cleanup has
        // to remove whole trees too.
        if (name.find(".zip") != std::string::npos)
            write_file(tmp / name, "zip");
        else
            write_file(tmp / name / "status.txt", "left");
    }
    for (const std::string &name : kept)
        write_file(tmp / name, "keep");
    fs::path outside = temp / "outside";
    write_file(outside / "keep.txt", "keep");
    // The name fits the pattern and carries the ended id, so the entry has to go, but the folder
    // it leads to lies outside and must stay.
    if (posix_forms())
        fs::create_symlink(outside, tmp / ("VantorOlvane-setup-" + e + "-link"));

    int removed = app::os::remove_temp_leftovers();
    // Six names, and on POSIX the link as the seventh.
    EXPECT_EQ(removed, static_cast<int>(gone.size()) + (posix_forms() ? 1 : 0));
    for (const std::string &name : gone)
        EXPECT_FALSE(fs::exists(tmp / name)) << name;
    for (const std::string &name : kept)
        EXPECT_EQ(read_file(tmp / name), "keep") << name;
    EXPECT_EQ(read_file(outside / "keep.txt"), "keep") << "a link is removed as the link";
    EXPECT_FALSE(fs::exists(fs::symlink_status(tmp / ("VantorOlvane-setup-" + e + "-link"))));
    app::os::end_process(running_process, 1, 5000);
}

// ---- The lock
// ----------------------------------------------------------------------------------------------------------

// ---- The lock
// ----------------------------------------------------------------------------------------------------------

TEST(OsLock, AnotherProcessIsExcludedWhileHeldAndNoChildKeepsIt) {
    TempDir temp;
    fs::path lock = temp / "play.lock";
    fs::path report = temp / "report.json";
    ScopedEnv out("OLVANE_STANDIN_REPORT", report.u8string().c_str());
    ScopedEnv try_lock("OLVANE_STANDIN_LOCK", lock.u8string().c_str());
    std::string standin = olvane_test::standin_path().u8string();

    // Zero or more is a held lock, and -1 means it was not obtained.
    intptr_t held = app::os::lock_file(lock);
    ASSERT_GE(held, 0);
    EXPECT_TRUE(fs::exists(lock));
    EXPECT_EQ(app::os::lock_file(lock), -1) << "a second opening, even in this process, is refused";
    ASSERT_EQ(run({standin}), 0);
    EXPECT_EQ(app::json_values(read_file(report))["lock"], "busy");

    // A child started while the lock is held must not keep it once this process lets go.
    app::os::Process sleeper;
    std::string error;
    {
        // Both variables are taken away for the sleeper, which would otherwise try the lock itself
        // and write over the report.
        ScopedEnv no_lock("OLVANE_STANDIN_LOCK", nullptr);
        ScopedEnv no_report("OLVANE_STANDIN_REPORT", nullptr);
        ScopedEnv sleep("OLVANE_STANDIN_SLEEP_MS", "1500");
        ASSERT_TRUE(app::os::start({standin}, nullptr, &sleeper, &error)) << error;
    }
    app::os::unlock_file(held);
    ASSERT_EQ(run({standin}), 0);
    EXPECT_EQ(app::json_values(read_file(report))["lock"], "held");
    // Shows that the check above really happened during the sleeper's life. If it had ended
    // earlier, a lock kept by it would have gone unnoticed.
    EXPECT_EQ(app::os::finished(sleeper), -1) << "the sleeper was to outlive the check";
    app::os::wait(sleeper);

    held = app::os::lock_file(lock);
    EXPECT_GE(held, 0) << "free again once the other holder ended";
    app::os::unlock_file(held);
    app::os::unlock_file(-1); // nothing to let go
}

// A busy lock is an ordinary answer and stays silent, while a lock file that cannot be opened is
// logged. Both return -1, so the log is the only difference a user can see.
TEST(OsLock, OnlyFailuresThatAreNotAnotherHolderAreLogged) {
    TempDir temp;
    fs::path lock = temp / "play.lock";
    intptr_t held = app::os::lock_file(lock);
    ASSERT_GE(held, 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(app::os::lock_file(lock), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    app::os::unlock_file(held);

    fs::path missing = temp / "missing" / "play.lock";
    testing::internal::CaptureStderr();
    EXPECT_EQ(app::os::lock_file(missing), -1);
    std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_EQ(logged.rfind("[APP] " + missing.u8string() + ": ", 0), 0u) << logged;
    // The line has to be longer than the path with its frame, so some reason must follow the
    // colon.
    EXPECT_GT(logged.size(), ("[APP] " + missing.u8string() + ": \n").size());
    // Trying the lock must not make the folder it was asked for.
    EXPECT_FALSE(fs::exists(temp / "missing"));
}

// ---- The writable probe ---------------------------------------------------------------------------------------------

TEST(OsWritable, AFolderIsWritableAndNothingIsLeftBehind) {
    TempDir temp;
    EXPECT_TRUE(app::os::writable(temp.path));
    // The probe makes something in the folder to find out, and has to take it away again.
    EXPECT_TRUE(fs::is_empty(temp.path));
    EXPECT_FALSE(app::os::writable(temp / "missing"));
    write_file(temp / "file.txt", "x");
    EXPECT_FALSE(app::os::writable(temp / "file.txt")) << "a file is no folder to write in";
    // A probe name already taken (a folder, which tests running as root cannot be kept out of) is refused.
    fs::create_directories(temp / "taken" / (".write-probe-" + std::to_string(app::os::process_id())));
    // The folder itself can be written to; the answer is no because the probe cannot make its own
    // entry, named after this process.
    EXPECT_FALSE(app::os::writable(temp / "taken"));
}

// ---- Folders --------------------------------------------------------------------------------------------------------

TEST(OsFolders, TheTestHookPutsTheUserBaseAndTheDesktopUnderIt) {
    TempDir temp;
    {
        ScopedEnv base("VANTOR_APP_USER_BASE", (temp / "user base").u8string().c_str());
        // The hook gives the user base directly, and the desktop is a folder named Desktop inside
        // it.
        EXPECT_EQ(app::os::user_base(), temp / "user base");
        EXPECT_EQ(app::os::desktop_folder(), temp / "user base" / "Desktop");
    }
    {
        // A relative hook is made absolute: start-up changes the working folder later.
        fs::path before = fs::current_path();
        // The working folder belongs to the whole process, so it is changed back at the end of
        // this block, before the temporary folder is removed.
        ASSERT_TRUE(app::os::change_dir(temp.path));
        ScopedEnv base("VANTOR_APP_USER_BASE", "relative-base");
        fs::path got = app::os::user_base();
        EXPECT_TRUE(got.is_absolute());
        EXPECT_EQ(got.filename(), "relative-base");
        std::error_code ec;
        // The system may report the working folder in another spelling than temp.path, so the
        // folders are compared and not their names.
        EXPECT_TRUE(fs::equivalent(got.parent_path(), temp.path, ec));
        EXPECT_TRUE(app::os::change_dir(before));
    }
    fs::path system_base, system_desktop;
    {
        // What the system gives without the hook, as the measure for the empty hook below.
        ScopedEnv unset("VANTOR_APP_USER_BASE", nullptr);
        system_base = app::os::user_base();
        system_desktop = app::os::desktop_folder();
    }
    ScopedEnv empty("VANTOR_APP_USER_BASE", "");
    EXPECT_EQ(app::os::user_base(), system_base) << "an empty hook counts as unset";
    EXPECT_EQ(app::os::desktop_folder(), system_desktop);
}

TEST(OsFolders, PosixFormsFollowXdgAndTheUserDirsFile) {
    if (!posix_forms())
        GTEST_SKIP() << "the XDG folders are the POSIX forms";
    TempDir temp;
    // The hook comes before the XDG variables, so it has to be out of the way for them to be seen.
    ScopedEnv no_hook("VANTOR_APP_USER_BASE", nullptr);
    // With HOME in the temporary folder the defaults below lead there and not to the real user's
    // files.
    ScopedEnv home("HOME", temp.path.u8string().c_str());
    {
        // An absolute XDG_DATA_HOME is used as it is.
        ScopedEnv data("XDG_DATA_HOME", (temp / "data").u8string().c_str());
        EXPECT_EQ(app::os::user_base(), temp / "data");
    }
    {
        ScopedEnv relative("XDG_DATA_HOME", "relative/data"); // not absolute: ignored
        EXPECT_EQ(app::os::user_base(), temp / ".local" / "share");
    }
    ScopedEnv no_data("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(app::os::user_base(), temp / ".local" / "share");

    ScopedEnv no_config("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(app::os::desktop_folder(), temp / "Desktop") << "no user-dirs file";
    // The file now names Bureau in the home folder, and that replaces the default Desktop.
    write_file(temp / ".config" / "user-dirs.dirs",
               "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");
    EXPECT_EQ(app::os::desktop_folder(), temp / "Bureau");
    {
        // XDG_CONFIG_HOME moves the place where the file is looked for, so the one in .config is
        // not used in this block.
        ScopedEnv config("XDG_CONFIG_HOME", (temp / "elsewhere").u8string().c_str());
        write_file(temp / "elsewhere" / "user-dirs.dirs", "XDG_DESKTOP_DIR=\"/srv/desk top\"\n");
        EXPECT_EQ(app::os::desktop_folder(), fs::path("/srv/desk top"));
    }
    // The file is there but too long, so the answer goes back to the default and not to the Bureau
    // read earlier.
    write_file(temp / ".config" / "user-dirs.dirs", std::string(70000, '#'));
    EXPECT_EQ(app::os::desktop_folder(), temp / "Desktop") << "a file past the bound reads as empty";
}

TEST(OsFolders, ChangeDirAndIsProgram) {
    TempDir temp;
    fs::path before = fs::current_path();
    write_file(temp / "game.exe", "MZ");
    // A folder can have a program's name, so the name alone must not decide.
    fs::create_directories(temp / "folder.exe");
    EXPECT_TRUE(app::os::is_program(temp / "game.exe"));
    EXPECT_FALSE(app::os::is_program(temp / "folder.exe"));
    EXPECT_FALSE(app::os::is_program(temp / "missing.exe"));
    // A failed change leaves the working folder where it was; a file is refused just like a
    // missing folder.
    EXPECT_FALSE(app::os::change_dir(temp / "missing"));
    EXPECT_EQ(fs::current_path(), before);
    EXPECT_FALSE(app::os::change_dir(temp / "game.exe"));
    ASSERT_TRUE(app::os::change_dir(temp / "folder.exe"));
    std::error_code ec;
    EXPECT_TRUE(fs::equivalent(fs::current_path(), temp / "folder.exe", ec));
    // Leaves the temporary folder before it is removed, since Windows does not delete a folder
    // that a process has as its working folder.
    EXPECT_TRUE(app::os::change_dir(before));
}

TEST(OsFolders, TheWindowsFolderIsTheSystemsOwnAndNoneElsewhere) {
    fs::path windows = app::os::windows_folder();
    // The suffix is fixed when the tests are built, so this tells the Windows build from the
    // others.
    if (std::string(OLVANE_EXE_SUFFIX) == ".exe") {
        // Asked of the system, not of WINDIR: a program started with a bare environment still finds the fonts.
        std::error_code ec;
        // Either of the two folders is enough to recognise a Windows folder.
        EXPECT_TRUE(fs::is_directory(windows / "Fonts", ec) || fs::is_directory(windows / "system32", ec))
            << windows.u8string();
    } else {
        EXPECT_TRUE(windows.empty()) << windows.u8string();
    }
}

// ---- Folder links and the game's relink
// ---------------------------------------------------------------------------------

TEST(OsLinks, TheJunctionDataFollowsTheMountPointLayout) {
    // Reads two bytes with the low one first: 24 and 00 in hex give 36. The casts to unsigned char
    // keep bytes of 0x80 and above from turning negative.
    auto le16 = [](const std::string &b, size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(b[at])) |
               static_cast<unsigned>(static_cast<unsigned char>(b[at + 1])) << 8;
    };
    // Writes each UTF-16 unit as two bytes, low byte first, whatever the byte order of the
    // machine.
    auto utf16le = [](const std::u16string &text) {
        std::string out;
        for (char16_t unit : text) {
            out += static_cast<char>(unit & 0xFF);
            out += static_cast<char>(unit >> 8);
        }
        return out;
    };
    // The second target has a letter outside ASCII and a character that takes two UTF-16 units, so
    // lengths have to be counted in units and not in characters.
    for (const std::u16string &target :
         {std::u16string(u"C:\\x"), std::u16string(u"D:\\Games\\\u00fcn\\\U0001F3AE dump")}) {
        std::string data = app::os::junction_data(target);
        // Lengths in UTF-16 units: s is the name the system follows, with four units of prefix in
        // front, and p is the name for display. For C:\x they are 8 and 4.
        const size_t s = target.size() + 4, p = target.size();
        // 16 bytes of header fields, both names at two bytes a unit, and two closing zeros of two
        // bytes each: for C:\x that is 16 + 24 + 4, or 44.
        ASSERT_EQ(data.size(), 16 + 2 * (s + p) + 4);
        // The tag for a mount point, 0xA0000003, with its low byte first.
        EXPECT_EQ(data.substr(0, 4), std::string("\x03\x00\x00\xa0", 4));
        // Counts what follows the first eight bytes: 36 of the 44 for C:\x.
        EXPECT_EQ(le16(data, 4), 2 * (s + p) + 12);
        EXPECT_EQ(le16(data, 6), 0u);
        EXPECT_EQ(le16(data, 8), 0u);
        // The length leaves out the closing zero while the offset of the next name steps over it:
        // 16 and 18 for C:\x.
        EXPECT_EQ(le16(data, 10), 2 * s);
        EXPECT_EQ(le16(data, 12), 2 * s + 2);
        EXPECT_EQ(le16(data, 14), 2 * p);
        EXPECT_EQ(data.substr(16),
                  utf16le(u"\\??\\" + target) + std::string(2, '\0') + utf16le(target) + std::string(2, '\0'));
    }
    EXPECT_EQ(app::os::junction_data(u"C:\\x").size(), 44u);
    // The longest target that fits: 16 + 16364 + 4 is 16384 bytes, the full 16 KB. One unit more
    // counts in both names and would need 16388.
    EXPECT_EQ(app::os::junction_data(std::u16string(4089, u'a')).size(), 16u + 2 * (4093 + 4089) + 4);
    EXPECT_EQ(app::os::junction_data(std::u16string(4090, u'a')), "") << "past the largest reparse buffer";
}

TEST(OsLinks, AFolderLinkIsTheLinkItselfAndRemovingItKeepsItsTarget) {
    TempDir temp;
    SKIP_WITHOUT_LINKS(temp);
    fs::create_directories(temp / "dump");
    write_file(temp / "dump" / "default.xbe", "xbe");
    ASSERT_TRUE(app::os::make_junction(temp / "game", temp / "dump"));
    // The link has to be recognised as one and still give access to the files behind it.
    EXPECT_TRUE(app::os::is_folder_link(temp / "game"));
    EXPECT_EQ(read_file(temp / "game" / "default.xbe"), "xbe");
    EXPECT_FALSE(app::os::make_junction(temp / "game", temp / "dump")) << "the link must not exist yet";
    EXPECT_FALSE(app::os::is_folder_link(temp / "dump")) << "a real folder";
    EXPECT_FALSE(app::os::is_folder_link(temp / "dump" / "default.xbe"));
    EXPECT_FALSE(app::os::is_folder_link(temp / "missing"));
    EXPECT_FALSE(app::os::remove_folder_link(temp / "dump")) << "a real folder is never removed as a link";

    ASSERT_TRUE(app::os::remove_folder_link(temp / "game"));
    // exists on the path alone would follow a link; symlink_status also notices one that leads
    // nowhere.
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp / "game")));
    EXPECT_EQ(read_file(temp / "dump" / "default.xbe"), "xbe");

    // A link to a folder that has gone is still a link.
    fs::create_directories(temp / "gone");
    ASSERT_TRUE(app::os::make_junction(temp / "dangling", temp / "gone"));
    // Takes the target away and leaves the link, so the checks below have to go by the link
    // itself.
    fs::remove(temp / "gone");
    EXPECT_TRUE(app::os::is_folder_link(temp / "dangling"));
    EXPECT_TRUE(app::os::remove_folder_link(temp / "dangling"));
}

// relink_game changes where the link named game leads, by way of a second link, game.relink,
// beside it. The steps below put the folder into the states a start can find, including those an
// interrupted change leaves, and check the result each time. Unneeded means nothing was changed,
// Done that the link now leads to the target, and Failed that the old link is still in use.
TEST(OsLinks, RelinkGame) {
    TempDir temp;
    SKIP_WITHOUT_LINKS(temp);
    fs::path target = temp / "data" / "extracted";
    fs::create_directories(target);
    // Both dumps have a file of the same name with different text, so reading it through the link
    // tells where the link leads.
    write_file(target / "default.xbe", "new dump");
    fs::path old_dump = temp / "old" / "extracted";
    fs::create_directories(old_dump);
    write_file(old_dump / "default.xbe", "old dump");
    fs::path source = temp / "source";
    fs::create_directories(source);
    fs::path link = source / "game";
    using app::os::Relink;

    // A real folder named game is never replaced.
    fs::create_directories(link);
    EXPECT_EQ(app::os::relink_game(link, target), Relink::Unneeded);
    EXPECT_TRUE(fs::is_directory(link));
    fs::remove(link);
    EXPECT_EQ(app::os::relink_game(link, target), Relink::Unneeded) << "nothing there";

    // Already leading to the target.
    ASSERT_TRUE(app::os::make_junction(link, target));
    EXPECT_EQ(app::os::relink_game(link, target), Relink::Unneeded);
    ASSERT_TRUE(app::os::remove_folder_link(link));

    // A copy's link still leads to the old folder: it is re-pointed, and the old dump is left alone.
    ASSERT_TRUE(app::os::make_junction(link, old_dump));
    // The target does not exist, so the working link to the old dump has to stay.
    EXPECT_EQ(app::os::relink_game(link, temp / "data" / "nothing-yet"), Relink::Unneeded) << "no dump to point at";
    EXPECT_EQ(read_file(link / "default.xbe"), "old dump");
    EXPECT_EQ(app::os::relink_game(link, target), Relink::Done);
    EXPECT_TRUE(app::os::is_folder_link(link));
    EXPECT_EQ(read_file(link / "default.xbe"), "new dump");
    EXPECT_EQ(read_file(old_dump / "default.xbe"), "old dump");
    // The second link is only a step on the way and must be gone after a finished change.
    EXPECT_FALSE(fs::exists(fs::symlink_status(source / "game.relink")));
    ASSERT_TRUE(app::os::remove_folder_link(link));

    // A link to a folder that is gone, with a game.relink left by an interrupted start.
    fs::create_directories(temp / "vanished");
    ASSERT_TRUE(app::os::make_junction(link, temp / "vanished"));
    fs::remove(temp / "vanished");
    // The leftover leads to the old dump. Using it as it is would bring the old dump back, so the
    // text read below has to be the new one.
    ASSERT_TRUE(app::os::make_junction(source / "game.relink", old_dump));
    EXPECT_EQ(app::os::relink_game(link, target), Relink::Done);
    EXPECT_EQ(read_file(link / "default.xbe"), "new dump");
    EXPECT_FALSE(fs::exists(fs::symlink_status(source / "game.relink")));
    EXPECT_EQ(read_file(old_dump / "default.xbe"), "old dump");

    // Tried: a start that ended after the old link went left only game.relink: the next one finishes the change.
    ASSERT_TRUE(app::os::remove_folder_link(link));
    ASSERT_TRUE(app::os::make_junction(source / "game.relink", target));
    // There is no game at all now. This gives Done because game.relink exists; the same call with
    // neither of them gave Unneeded above.
    EXPECT_EQ(app::os::relink_game(link, target), Relink::Done);
    EXPECT_TRUE(app::os::is_folder_link(link));
    EXPECT_EQ(read_file(link / "default.xbe"), "new dump");
    EXPECT_FALSE(fs::exists(fs::symlink_status(source / "game.relink")));
    // ... and when game.relink still leads to the old dump, the link is then pointed at this folder's.
    ASSERT_TRUE(app::os::remove_folder_link(link));
    ASSERT_TRUE(app::os::make_junction(source / "game.relink", old_dump));
    EXPECT_EQ(app::os::relink_game(link, target), Relink::Done);
    // One call has to do both steps, putting the leftover in place and then pointing it at the
    // right dump.
    EXPECT_EQ(read_file(link / "default.xbe"), "new dump");
    EXPECT_FALSE(fs::exists(fs::symlink_status(source / "game.relink")));

    // A real folder in the way of game.relink: the link cannot be made, and the old one stays.
    ASSERT_TRUE(app::os::remove_folder_link(link));
    ASSERT_TRUE(app::os::make_junction(link, old_dump));
    // A folder at this name could be the player's own, so it is not cleared away like a leftover
    // link.
    fs::create_directories(source / "game.relink");
    EXPECT_EQ(app::os::relink_game(link, target), Relink::Failed);
    EXPECT_EQ(read_file(link / "default.xbe"), "old dump");
}

TEST(OsRemoveTree, RemovesEverythingBelowIncludingReadOnlyFiles) {
    TempDir temp;
    fs::path tree = temp / "tree";
    write_file(tree / "a.txt", "a");
    write_file(tree / "deep" / "er" / "b.txt", "b");
    fs::create_directories(tree / "empty" / "folders");
    write_file(tree / fs::u8path("\xc3\xbcn\xc3\xaf") / "c.txt", "c");
    // Windows refuses to delete a file marked read-only, so the mark has to be dealt with before
    // the removal.
    fs::permissions(tree / "a.txt", fs::perms::owner_read, fs::perm_options::replace);
    fs::permissions(tree / "deep" / "er" / "b.txt", fs::perms::owner_read, fs::perm_options::replace);
    std::string error = "stale";
    ASSERT_TRUE(app::os::remove_tree(tree, &error)) << error;
    EXPECT_TRUE(error.empty());
    EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
    EXPECT_TRUE(fs::exists(temp.path));

    // Nothing at the path counts as success, so a removal can be repeated.
    EXPECT_TRUE(app::os::remove_tree(temp / "never-there", &error)) << error;
    // A single file is accepted as well as a folder.
    write_file(temp / "single.txt", "x");
    EXPECT_TRUE(app::os::remove_tree(temp / "single.txt", &error)) << error;
    EXPECT_FALSE(fs::exists(temp / "single.txt"));
}

TEST(OsRemoveTree, ALinkInsideIsRemovedAsTheLinkNeverFollowed) {
    TempDir temp;
    SKIP_WITHOUT_LINKS(temp);
    fs::path outside = temp / "outside";
    write_file(outside / "keep.txt", "keep");
    fs::path tree = temp / "tree";
    write_file(tree / "a.txt", "a");
    fs::create_directories(tree / "deep");
    // The link stands inside a subfolder, so it is met in the middle of the walk and not only at
    // the top. Following it would delete keep.txt outside the tree.
    ASSERT_TRUE(app::os::make_junction(tree / "deep" / "link", outside));
    std::string error = "stale";
    ASSERT_TRUE(app::os::remove_tree(tree, &error)) << error;
    EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
    EXPECT_EQ(read_file(outside / "keep.txt"), "keep");

    // The link itself given: it goes, its target stays.
    ASSERT_TRUE(app::os::make_junction(temp / "top-link", outside));
    EXPECT_TRUE(app::os::remove_tree(temp / "top-link", &error)) << error;
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp / "top-link")));
    EXPECT_EQ(read_file(outside / "keep.txt"), "keep");
}

// ---- Shortcuts
// -------------------------------------------------------------------------------------------------------

TEST(OsShortcut, AShortcutLeadsBackToItsTarget) {
    TempDir temp;
    // Blanks in the folder and file name, and a folder name beyond ASCII, are tried on both
    // systems.
    std::vector<std::string> names = {"VantorOlvane.exe", "with space/Vantor Olvane.exe",
                                      "\xc3\xbcn\xc3\xaf\xe2\x9c\x93/VantorOlvane.exe"};
    if (posix_forms()) {
        // Characters the Exec quoting must carry (Windows paths cannot hold most of them).
        names.push_back("q\"uo'te/$HOME `x` back\\slash 100%/game");
        // A semicolon would separate list entries in a desktop file, and a tab has to be written
        // as an escape.
        names.push_back("semi;colon/tab\there/prog");
    }
    for (const std::string &name : names) {
        fs::path target = temp / name;
        write_file(target, "MZ");
        // The extension comes from the library's own shortcut name, so the link has the form this
        // build writes and reads.
        fs::path link =
            temp / (std::string("Vantor Olvane") + fs::path(app::os::shortcut_file_name()).extension().u8string());
        std::string error;
        ASSERT_TRUE(app::os::make_shortcut(link, target, &error)) << name << ": " << error;
        EXPECT_TRUE(fs::is_regular_file(link));
        std::error_code ec;
        fs::path back = app::os::shortcut_target(link);
        // Compares the files and not the spelling, as Windows may give the path back in another
        // form; the POSIX form has to match exactly.
        EXPECT_TRUE(fs::equivalent(back, target, ec)) << name << " came back as " << back.u8string();
        if (posix_forms()) {
            EXPECT_EQ(back, target);
            // Some desktops start a desktop file only when it is marked executable.
            EXPECT_NE(fs::status(link).permissions() & fs::perms::owner_exec, fs::perms::none);
        }
        // Each name starts with no shortcut there, so an old one cannot pass for the new one.
        fs::remove(link);
    }
    // A missing file, a folder and a file with other contents all give an empty path and no
    // exception.
    EXPECT_EQ(app::os::shortcut_target(temp / "missing.lnk"), fs::path());
    fs::create_directories(temp / "folder.lnk");
    EXPECT_EQ(app::os::shortcut_target(temp / "folder.lnk"), fs::path());
    write_file(temp / "junk.lnk", "not a shortcut at all");
    EXPECT_EQ(app::os::shortcut_target(temp / "junk.lnk"), fs::path());
}

TEST(OsShortcut, APathWithALineBreakIsRefused) {
    if (!posix_forms())
        GTEST_SKIP() << "Windows paths cannot hold a line break";
    TempDir temp;
    fs::path target = temp / "line\nbreak" / "prog";
    // The target is really there, so the refusal can only come from its path and not from a
    // missing program.
    write_file(target, "x");
    std::string error;
    EXPECT_FALSE(app::os::make_shortcut(temp / "Vantor Olvane.desktop", target, &error));
    EXPECT_NE(error.find("line break"), std::string::npos) << error;
    // The path is refused before anything stands under the shortcut's name.
    EXPECT_FALSE(fs::exists(temp / "Vantor Olvane.desktop"));
}

// ---- Keyboard -------------------------------------------------------------------------------------------------------

TEST(OsKeyboard, ShiftIsNotHeldWithoutADisplay) {
    if (!posix_forms())
        GTEST_SKIP() << "Windows asks the keyboard itself";
    // Without DISPLAY there is no X server to ask, and the answer has to be no rather than an
    // error or a crash.
    ScopedEnv no_display("DISPLAY", nullptr);
    EXPECT_FALSE(app::os::shift_held());
    // Here the variable is set but names a display that does not exist, so the failure comes
    // later, when it is opened.
    ScopedEnv bad_display("DISPLAY", ":987654");
    EXPECT_FALSE(app::os::shift_held()) << "a display that cannot be opened";
}
