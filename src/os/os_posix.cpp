// The POSIX backend of the operating-system layer (Linux: the development and test build).
//
// Sections: system texts · files written safely · child processes · environment · shared files and the lock ·
// folders · folder links · shortcuts · keyboard · session output.
#include "app_os.h"
#include "log_line.h"
#include "fault_point.h"
#include "hex_text.h"
#include "process_end.h"
#include "process_start.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace app::os {
namespace fs = std::filesystem;
namespace {

// The most desktop_entry_program and user_dirs_desktop read of a file; a longer one names nothing.
constexpr size_t k_text_file_max = 65536;

// ---- System texts
// -----------------------------------------------------------------------------------------------------

std::string errno_text(int code) {
    char buffer[256] = {};
    // The GNU form may return a static text instead of filling the buffer.
    const char *text = strerror_r(code, buffer, sizeof buffer);
    if (!text || !*text)
        return "error " + std::to_string(code);
    return text;
}

fs::path home_folder() {
    std::string home = env_text("HOME");
    if (!home.empty())
        return home;
    struct passwd entry {};
    struct passwd *found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

// An XDG variable counts only when it is an absolute path; a relative one is to be ignored.
fs::path xdg_folder(const char *name) {
    std::string v = env_text(name);
    if (v.empty() || v.front() != '/')
        return {};
    return v;
}

bool write_all(int fd, const char *data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// "data/" would make the system follow a folder link: the entry itself is meant.
fs::path entry_of(fs::path path) {
    while (!path.has_filename() && path.has_relative_path())
        path = path.parent_path();
    return path;
}

// ---- Child processes
// --------------------------------------------------------------------------------------------------

// Everything the child needs is prepared before fork: after it, in a process that may have other threads, only
// async-signal-safe calls are allowed.
struct Spawn {
    std::vector<std::string> strings;
    std::vector<char *> argv;
    std::vector<char *> envp;
    bool own_env = false;
    std::string dir;
};

// Moves a descriptor to 3 or above, so that the child's dup2 onto 0..2 cannot overwrite it.
int above_std(int fd) {
    if (fd > 2)
        return fd;
    int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ::close(fd);
    return moved;
}

[[noreturn]] void child_side(const Spawn &s, int report, long max_fd) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    for (int sig = 1; sig < NSIG; ++sig)
        if (sig != SIGKILL && sig != SIGSTOP)
            sigaction(sig, &plain, nullptr); // an ignored SIGPIPE would otherwise carry over into the child

    int err = 0;
    int null = ::open("/dev/null", O_RDWR);
    if (null < 0) {
        err = errno;
    } else {
        for (int fd = 0; fd <= 2 && !err; ++fd)
            if (null != fd && dup2(null, fd) < 0)
                err = errno;
        if (null > 2)
            ::close(null);
    }
    if (!err && !s.dir.empty() && chdir(s.dir.c_str()) != 0)
        err = errno;
    if (!err) {
        // SDL and the X libraries open descriptors of their own: none of them may reach the child. The report pipe
        // closes itself at exec.
        unsigned lo = 3, hi = static_cast<unsigned>(report);
        bool closed = (hi <= lo || close_range(lo, hi - 1, 0) == 0) && close_range(hi + 1, ~0U, 0) == 0;
        if (!closed)
            for (long fd = 3; fd < max_fd; ++fd)
                if (fd != report)
                    ::close(static_cast<int>(fd));
        execve(s.argv[0], s.argv.data(), s.own_env ? s.envp.data() : environ);
        err = errno;
    }
    ssize_t ignored = ::write(report, &err, sizeof err);
    (void)ignored;
    _exit(127);
}

bool spawn(const std::vector<std::string> &argv, const std::vector<std::string> *env, const fs::path &dir, pid_t *pid,
           std::string *error) {
    Spawn s;
    s.strings.reserve(argv.size() + (env ? env->size() : 0));
    for (const std::string &a : argv)
        s.strings.push_back(a);
    if (env)
        for (const std::string &e : *env)
            s.strings.push_back(e);
    for (size_t i = 0; i < argv.size(); ++i)
        s.argv.push_back(s.strings[i].data());
    s.argv.push_back(nullptr);
    if (env) {
        s.own_env = true;
        for (size_t i = argv.size(); i < s.strings.size(); ++i)
            s.envp.push_back(s.strings[i].data());
        s.envp.push_back(nullptr);
    }
    s.dir = dir.native();
    long max_fd = sysconf(_SC_OPEN_MAX);
    if (max_fd < 0 || max_fd > 65536)
        max_fd = 65536;

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        *error = errno_text(errno);
        return false;
    }
    fds[0] = above_std(fds[0]);
    fds[1] = above_std(fds[1]);
    if (fds[0] < 0 || fds[1] < 0) {
        *error = errno_text(errno);
        if (fds[0] >= 0)
            ::close(fds[0]);
        if (fds[1] >= 0)
            ::close(fds[1]);
        return false;
    }
    pid_t child = fork();
    if (child < 0) {
        *error = errno_text(errno);
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (child == 0)
        child_side(s, fds[1], max_fd);
    ::close(fds[1]);
    int err = 0;
    ssize_t n;
    do
        n = ::read(fds[0], &err, sizeof err);
    while (n < 0 && errno == EINTR);
    ::close(fds[0]);
    if (n == static_cast<ssize_t>(sizeof err)) {
        int status;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        *error = errno_text(err);
        return false;
    }
    *pid = child;
    return true;
}

int watch(Process &process, bool block) {
    if (process.id == 0)
        return -1;
    int status = 0;
    pid_t got;
    do
        got = waitpid(static_cast<pid_t>(process.id), &status, block ? 0 : WNOHANG);
    while (got < 0 && errno == EINTR);
    if (got == 0)
        return -1;
    // Not ours to reap any more (the system reaped it itself): the code cannot be read.
    if (got < 0)
        return report_end(process, 4, End::Unreadable);
    if (WIFEXITED(status))
        return report_end(process, static_cast<uint32_t>(WEXITSTATUS(status)), End::Exited);
    if (WIFSIGNALED(status))
        return report_end(process, 128u + static_cast<uint32_t>(WTERMSIG(status)), End::Signalled);
    return report_end(process, 4, End::Unreadable);
}

} // namespace

// ---- Files written safely
// ---------------------------------------------------------------------------------------------

namespace {

// O_EXCL: nothing that stands at the name is opened, a link (even a dangling one) included.
int create_exclusive(const fs::path &path, mode_t mode) {
    if (fault_point("create", path)) {
        errno = EIO;
        return -1;
    }
    int fd;
    do
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace

bool create_new_file(const fs::path &path, NewFile *file, std::string *error) {
    *file = NewFile{};
    int fd = create_exclusive(path, 0600);
    if (fd < 0) {
        if (error)
            *error = "could not create " + path.string() + ": " + errno_text(errno);
        return false;
    }
    file->handle = fd;
    file->path = path;
    if (error)
        error->clear();
    return true;
}

bool write_new(NewFile &file, const char *bytes, size_t size) {
    if (file.handle >= 0 && fault_point("write", file.path))
        return (errno = EIO, false);
    return file.handle >= 0 && write_all(static_cast<int>(file.handle), bytes, size);
}

bool flush_new(NewFile &file) {
    if (file.handle >= 0 && fault_point("flush", file.path))
        return (errno = EIO, false);
    return file.handle >= 0 && fsync(static_cast<int>(file.handle)) == 0;
}

bool close_new(NewFile &file) {
    if (file.handle < 0)
        return true;
    bool closed = ::close(static_cast<int>(file.handle)) == 0;
    file = NewFile{};
    return closed;
}

bool create_new_folder(const fs::path &path, std::string *error) {
    if (fault_point("create", path) ? (errno = EIO, true) : ::mkdir(path.c_str(), 0700) != 0) {
        if (error)
            *error = "could not create " + path.string() + ": " + errno_text(errno);
        return false;
    }
    if (error)
        error->clear();
    return true;
}

bool replace_file(const fs::path &target, const std::string &bytes, const char *temp_suffix, std::string *error) {
    // A link the player made stays a link: the file it leads to is the one replaced, in its own folder.
    const fs::path file = link_target(target);
    fs::path temp = file;
    temp += temp_suffix ? temp_suffix : ".tmp";
    auto fail = [&](const std::string &what, int code) {
        if (error)
            *error = what + ": " + errno_text(code);
        return false;
    };
    struct stat old {};
    bool replacing = ::stat(file.c_str(), &old) == 0;
    if (replacing && S_ISREG(old.st_mode) &&
        ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(file.c_str(), W_OK) != 0)) {
        if (error)
            *error = file.string() + " is read-only";
        return false;
    }
    // Whatever stands at the temporary name (an earlier crash's file, a FIFO, a link) goes; it is never written
    // through. A folder there stays, and the save fails.
    // A new file is made as any other (0644 less the umask); a replacement starts private and then takes the owner
    // (when this process may give it) and the mode of the file it replaces, so a private file stays private.
    const mode_t mode = replacing ? 0600 : 0644;
    int fd = create_exclusive(temp, mode);
    if (fd < 0 && errno == EEXIST && !fault_point("remove", temp) && ::unlink(temp.c_str()) == 0)
        fd = create_exclusive(temp, mode);
    if (fd < 0)
        return fail("could not create " + temp.string(), errno);
    NewFile out;
    out.handle = fd;
    out.path = temp;
    if (replacing) {
        if (old.st_uid != geteuid() || old.st_gid != getegid()) {
            int ignored = fchown(fd, old.st_uid, old.st_gid);
            (void)ignored;
        }
        fchmod(fd, old.st_mode & 07777);
    }
    if (!write_new(out, bytes.data(), bytes.size()) || !flush_new(out)) {
        int saved = errno;
        close_new(out);
        ::unlink(temp.c_str());
        return fail("could not write " + temp.string(), saved);
    }
    if (!close_new(out)) {
        int saved = errno;
        ::unlink(temp.c_str());
        return fail("could not write " + temp.string(), saved);
    }
    if (fault_point("rename", temp) ? (errno = EIO, true) : ::rename(temp.c_str(), file.c_str()) != 0) {
        int saved = errno;
        ::unlink(temp.c_str());
        if (error)
            *error = "could not rename " + temp.string() + " to " + file.string() + ": " + errno_text(saved);
        return false;
    }
    // The rename itself lives in the folder: flush it too, or a crash may bring the old file back.
    fs::path folder = file.parent_path();
    int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        ::close(dfd);
    }
    if (error)
        error->clear();
    return true;
}

// ---- Child processes
// --------------------------------------------------------------------------------------------------

// A POSIX child has no window of its own either way.
bool start_child(const std::vector<std::string> &argv, const std::vector<std::string> *env, const fs::path &dir,
                 ChildWindow, intptr_t *id, std::string *error) {
    pid_t pid = 0;
    if (!spawn(argv, env, dir, &pid, error))
        return false;
    *id = pid;
    return true;
}

void let_go(Process &) {}

int wait_in_place(Process &process) { return wait(process); }

int finished(Process &process) { return watch(process, false); }

int wait(Process &process) { return watch(process, true); }

void own_child_ends() {
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(SIGCHLD, &plain, nullptr);
}

unsigned long process_id() { return static_cast<unsigned long>(getpid()); }

fs::path program() {
    std::vector<char> buffer(32768);
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n <= 0 || static_cast<size_t>(n) >= buffer.size())
        return {};
    fs::path raw(std::string(buffer.data(), static_cast<size_t>(n)));
    std::error_code ec;
    fs::path canonical = fs::canonical(raw, ec);
    return ec ? raw : canonical;
}

// ---- Environment
// ------------------------------------------------------------------------------------------------------

void set_env(const char *name, const std::string &value) {
    if (value.empty())
        unsetenv(name);
    else
        setenv(name, value.c_str(), 1);
}

void unset_env(const char *name) { unsetenv(name); }

// ---- Shared files and the lock
// ----------------------------------------------------------------------------------------

namespace {

bool open_reader(const fs::path &path, InFile *file, int flags) {
    *file = InFile{};
    // O_NONBLOCK: a FIFO put in the file's place must not hang us; anything but a regular file is refused below.
    int fd;
    do
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | flags);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    file->handle = fd;
    file->size = static_cast<uint64_t>(st.st_size);
    return true;
}

} // namespace

bool open_in(const fs::path &path, InFile *file) { return open_reader(path, file, 0); }

bool open_in_here(const fs::path &path, InFile *file) { return open_reader(path, file, O_NOFOLLOW); }

bool hold_in(const fs::path &path, InFile *file) { return open_in_here(path, file); }

bool read_in(InFile &file, uint64_t offset, size_t max, std::string *out) {
    out->clear();
    if (file.handle < 0)
        return false;
    // Chunked, so that a large `max` costs only what the file holds.
    char chunk[65536];
    while (out->size() < max) {
        uint64_t at = offset + out->size();
        if (at < offset || at > static_cast<uint64_t>(INT64_MAX))
            break;
        ssize_t n = ::pread(static_cast<int>(file.handle), chunk, std::min(sizeof chunk, max - out->size()),
                            static_cast<off_t>(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        out->append(chunk, static_cast<size_t>(n));
    }
    return true;
}

void close_in(InFile &file) {
    if (file.handle >= 0)
        ::close(static_cast<int>(file.handle));
    file = InFile{};
}

intptr_t lock_file(const fs::path &path, bool *held) {
    if (held)
        *held = false;
    // O_CLOEXEC and flock: the lock belongs to this open file only, so no child ever keeps it.
    int fd = fault_point("create", path) ? (errno = EIO, -1) : ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) {
        int r;
        do
            r = flock(fd, LOCK_EX | LOCK_NB);
        while (r != 0 && errno == EINTR);
        if (r == 0)
            return fd;
        int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) {
            if (held)
                *held = true;
            return -1; // another holder: not worth a line
        }
        errno = err;
    }
    app::log_line("APP", "%s: %s", path.c_str(), errno_text(errno).c_str());
    return -1;
}

void unlock_file(intptr_t handle) {
    if (handle >= 0)
        ::close(static_cast<int>(handle));
}

bool writable(const fs::path &dir) {
    fs::path probe = dir / (".write-probe-" + std::to_string(process_id()));
    if (fault_point("create", probe))
        return false;
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

// ---- The shared temporary folder
// --------------------------------------------------------------------------------------

std::string random_hex() {
    unsigned char bytes[8];
    size_t got = 0;
    while (got < sizeof bytes) {
        ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return {};
        got += static_cast<size_t>(n);
    }
    return hex_text(bytes, sizeof bytes);
}

bool process_running(unsigned long id) {
    if (id == 0 || id > static_cast<unsigned long>(INT32_MAX))
        return false;
    if (::kill(static_cast<pid_t>(id), 0) != 0 && errno != EPERM)
        return false;
    // A zombie has ended; a process whose status cannot be read is taken as running.
    std::string text, state;
    unsigned long long started = 0;
    return !read_file("/proc/" + std::to_string(id) + "/stat", 4096, &text) || !process_stat(text, &state, &started) ||
           state != "Z";
}

// ---- Folders
// ----------------------------------------------------------------------------------------------------------

fs::path user_base() {
    std::string hook = env_text("VANTOR_APP_USER_BASE");
    if (!hook.empty()) {
        std::error_code ec;
        fs::path absolute = fs::absolute(hook, ec);
        return ec ? fs::path(hook) : absolute;
    }
    fs::path data = xdg_folder("XDG_DATA_HOME");
    if (!data.empty())
        return data;
    fs::path home = home_folder();
    return home.empty() ? fs::path() : home / ".local" / "share";
}

fs::path windows_folder() { return {}; }

fs::path desktop_folder() {
    std::string hook = env_text("VANTOR_APP_USER_BASE");
    if (!hook.empty())
        return user_base() / "Desktop";
    fs::path home = home_folder();
    fs::path config = xdg_folder("XDG_CONFIG_HOME");
    if (config.empty() && !home.empty())
        config = home / ".config";
    if (!config.empty()) {
        std::string text;
        if (read_whole(config / "user-dirs.dirs", k_text_file_max, &text)) {
            fs::path named = user_dirs_desktop(text, home);
            if (!named.empty())
                return named;
        }
    }
    return home.empty() ? fs::path() : home / "Desktop";
}

bool change_dir(const fs::path &path, std::string *why) {
    std::error_code ec;
    fs::current_path(path, ec);
    if (ec && why)
        *why = ec.message();
    return !ec;
}

bool is_program(const fs::path &path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool remove_tree(const fs::path &given, std::string *error) {
    const fs::path path = entry_of(given);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) {
        if (error)
            error->clear();
        return true;
    }
    // libstdc++ walks with symlink_status here, so a link inside is removed as the link.
    if (fault_point("remove", path))
        ec = std::make_error_code(std::errc::io_error);
    else
        fs::remove_all(path, ec);
    if (ec) {
        if (error)
            *error = path.string() + ": " + ec.message();
        return false;
    }
    if (error)
        error->clear();
    return true;
}

// ---- Folder links
// -----------------------------------------------------------------------------------------------------

bool is_folder_link(const fs::path &given) {
    const fs::path path = entry_of(given);
    struct stat link_info {};
    if (lstat(path.c_str(), &link_info) != 0 || !S_ISLNK(link_info.st_mode))
        return false;
    // A link to a file is no folder link; a dangling one may have led to a folder (like a junction to a missing one).
    struct stat target_info {};
    if (stat(path.c_str(), &target_info) == 0)
        return S_ISDIR(target_info.st_mode);
    return true;
}

bool make_junction(const fs::path &link, const fs::path &target) {
    std::error_code ec;
    fs::path absolute = fs::absolute(target, ec);
    if (ec || fault_point("link", link))
        return false;
    return ::symlink(absolute.c_str(), link.c_str()) == 0;
}

bool remove_folder_link(const fs::path &given) {
    const fs::path link = entry_of(given);
    if (!is_folder_link(link) || fault_point("remove", link))
        return false;
    return ::unlink(link.c_str()) == 0; // the link only: what it leads to stays
}

// ---- Shortcuts
// --------------------------------------------------------------------------------------------------------

const char *shortcut_file_name() { return "Vantor Olvane.desktop"; }

bool make_shortcut(const fs::path &link, const fs::path &target, std::string *error) {
    std::string why;
    std::string text = desktop_entry(target, &why);
    if (text.empty()) {
        if (error)
            *error = why;
        return false;
    }
    if (!replace_file(link, text, ".tmp", error))
        return false;
    // Desktops start only entries that are marked executable.
    if (::chmod(link.c_str(), 0755) != 0) {
        if (error)
            *error = link.string() + ": " + errno_text(errno);
        return false;
    }
    return true;
}

fs::path shortcut_target(const fs::path &link) {
    std::error_code ec;
    if (!fs::is_regular_file(link, ec))
        return {};
    std::string text;
    if (!read_whole(link, k_text_file_max, &text))
        return {};
    fs::path raw = desktop_entry_program(text);
    if (raw.empty())
        return {};
    fs::path weak = fs::weakly_canonical(raw, ec);
    return ec ? raw : weak;
}

// ---- Keyboard
// ---------------------------------------------------------------------------------------------------------

bool shift_held() {
    // libX11 is loaded on demand, so that the program starts without X; no window is needed for the key map.
    std::string display = env_text("DISPLAY");
    if (display.empty())
        return false;
    void *x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!x11)
        return false;
    using OpenDisplay = void *(*)(const char *);
    using CloseDisplay = int (*)(void *);
    using QueryKeymap = int (*)(void *, char *);
    using KeysymToKeycode = unsigned char (*)(void *, unsigned long);
    auto open = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
    auto close = reinterpret_cast<CloseDisplay>(dlsym(x11, "XCloseDisplay"));
    auto query = reinterpret_cast<QueryKeymap>(dlsym(x11, "XQueryKeymap"));
    auto keycode = reinterpret_cast<KeysymToKeycode>(dlsym(x11, "XKeysymToKeycode"));
    bool held = false;
    if (open && close && query && keycode) {
        if (void *dpy = open(nullptr)) {
            char keys[32] = {};
            query(dpy, keys);
            for (unsigned long sym : {0xffe1UL, 0xffe2UL}) { // XK_Shift_L, XK_Shift_R
                unsigned code = keycode(dpy, sym);
                if (code != 0 && (keys[code / 8] & (1 << (code % 8))))
                    held = true;
            }
            close(dpy);
        }
    }
    // libX11 stays loaded: it registers handlers that would dangle after dlclose.
    return held;
}

// ---- Session output
// ---------------------------------------------------------------------------------------------------

void redirect_output(const fs::path &base) {
    if (isatty(STDERR_FILENO))
        return; // a person at a terminal keeps the output
    // Each file is opened before its stream is touched, so a file that cannot be made leaves the stream usable.
    auto move_onto = [](const fs::path &file, FILE *stream, int fd_no) {
        // Never waited on or written through: a FIFO or link planted at the log's name leaves the stream as it was.
        int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0644);
        if (fd < 0)
            return;
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        std::fflush(stream);
        dup2(fd, fd_no);
        ::close(fd);
    };
    fs::path out = base, err = base;
    out += ".log";
    err += ".log.err";
    move_onto(out, stdout, STDOUT_FILENO);
    move_onto(err, stderr, STDERR_FILENO);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
}

} // namespace app::os

namespace app::os {

std::string env_text(const char *name) {
    if (!name)
        return std::string();
    const char *v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

} // namespace app::os
