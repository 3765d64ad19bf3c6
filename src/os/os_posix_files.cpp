// File-system changes, POSIX form: whole files copied and flushed, each step passing the fault point.
#include "app_os.h"
#include "fault_point.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace app::os {
namespace fs = std::filesystem;
namespace {

bool put_all(int fd, const char *data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool failed(const std::string &what, const fs::path &path, int code, std::string *error) {
    if (error)
        *error = what + " " + path.string() + ": " + std::strerror(code);
    return false;
}

// Writes what `fill` gives into the open file `fd` and flushes it; on failure the file is closed and removed.
template <typename Fill> bool fill_and_flush(int fd, const fs::path &path, Fill fill, std::string *error) {
    int code = 0;
    if (fault_point("write", path))
        code = EIO;
    else if (!fill(fd))
        code = errno ? errno : EIO;
    if (!code && fault_point("flush", path))
        code = EIO;
    else if (!code && fsync(fd) != 0)
        code = errno;
    if (::close(fd) != 0 && !code)
        code = errno;
    if (code) {
        ::unlink(path.c_str());
        return failed("could not write", path, code, error);
    }
    if (error)
        error->clear();
    return true;
}

} // namespace

bool copy_file(const fs::path &from, const fs::path &to, std::string *error) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0)
        return failed("could not read", from, errno, error);
    struct stat st {};
    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return failed("could not read", from, EINVAL, error);
    }
    if (fault_point("create", to)) {
        ::close(in);
        return failed("could not create", to, EIO, error);
    }
    // The copy keeps the mode, so a program stays one.
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, st.st_mode & 07777);
    if (out < 0) {
        int code = errno;
        ::close(in);
        return failed("could not create", to, code, error);
    }
    fchmod(out, st.st_mode & 07777);
    bool ok = fill_and_flush(
        out, to,
        [in](int fd) {
            char chunk[1 << 16];
            for (;;) {
                ssize_t n = ::read(in, chunk, sizeof chunk);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0)
                    return false;
                if (n == 0)
                    return true;
                if (!put_all(fd, chunk, static_cast<size_t>(n)))
                    return false;
            }
        },
        error);
    ::close(in);
    return ok;
}

} // namespace app::os
