// File-system changes, Windows form: whole files copied and flushed, each step passing the fault point.
#include "app_os.h"
#include "fault_point.h"
#include "os_win32_text.h"

#include <windows.h>

#include <algorithm>
#include <system_error>

namespace app::os {
namespace fs = std::filesystem;
namespace {

bool failed(const std::string &what, const fs::path &path, DWORD code, std::string *error) {
    if (error)
        *error = what + " " + narrow(path.c_str()) + ": " + std::system_category().message(static_cast<int>(code));
    return false;
}

bool put_all(HANDLE file, const char *data, size_t size) {
    while (size > 0) {
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, 1u << 20)), wrote = 0;
        if (!WriteFile(file, data, chunk, &wrote, nullptr) || wrote == 0)
            return false;
        data += wrote;
        size -= wrote;
    }
    return true;
}

// Writes what `fill` gives into the open file and flushes it; on failure the file is closed and removed.
template <typename Fill> bool fill_and_flush(HANDLE file, const fs::path &path, Fill fill, std::string *error) {
    DWORD code = 0;
    if (fault_point("write", path))
        code = ERROR_WRITE_FAULT;
    else if (!fill(file))
        code = GetLastError() ? GetLastError() : ERROR_WRITE_FAULT;
    if (!code && fault_point("flush", path))
        code = ERROR_WRITE_FAULT;
    else if (!code && !FlushFileBuffers(file))
        code = GetLastError();
    CloseHandle(file);
    if (code) {
        DeleteFileW(path.c_str());
        return failed("could not write", path, code, error);
    }
    if (error)
        error->clear();
    return true;
}

} // namespace

bool copy_file(const fs::path &from, const fs::path &to, std::string *error) {
    HANDLE in = CreateFileW(from.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
    if (in == INVALID_HANDLE_VALUE)
        return failed("could not read", from, GetLastError(), error);
    if (fault_point("create", to)) {
        CloseHandle(in);
        return failed("could not create", to, ERROR_WRITE_FAULT, error);
    }
    HANDLE out = CreateFileW(to.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) {
        DWORD code = GetLastError();
        CloseHandle(in);
        return failed("could not create", to, code, error);
    }
    bool ok = fill_and_flush(
        out, to,
        [in](HANDLE file) {
            static thread_local char chunk[1 << 16];
            for (;;) {
                DWORD got = 0;
                if (!ReadFile(in, chunk, sizeof chunk, &got, nullptr))
                    return false;
                if (got == 0)
                    return true;
                if (!put_all(file, chunk, got))
                    return false;
            }
        },
        error);
    CloseHandle(in);
    return ok;
}

} // namespace app::os
