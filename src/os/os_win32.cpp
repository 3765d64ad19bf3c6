// The Windows backend of the operating-system layer: the product's own.
//
// Sections: text and system texts · files written safely · child processes · startable paths · environment · shared
// files and the lock · folders · folder links (junctions) · shortcuts (COM) · keyboard · session output.
#include "app_os.h"
#include "log_line.h"
#include "fault_point.h"
#include "hex_text.h"
#include "os_win32_text.h"
#include "process_end.h"
#include "process_start.h"

#include <windows.h>

#include <bcrypt.h>
#include <fcntl.h>
#include <io.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <sys/stat.h>
#include <winioctl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace app::os {
namespace fs = std::filesystem;
namespace {

// ---- Text and system texts
// --------------------------------------------------------------------------------------------

std::string utf8(const fs::path &path) { return narrow(path.c_str()); }

std::string windows_error(DWORD code) {
    wchar_t *buffer = nullptr;
    DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
    std::string text = n ? narrow(buffer) : std::string();
    if (buffer)
        LocalFree(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    if (text.empty())
        text = "Windows error " + std::to_string(code);
    return text;
}

fs::path known_folder(REFKNOWNFOLDERID id) {
    wchar_t *found = nullptr;
    fs::path out;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &found)) && found && *found)
        out = fs::path(found);
    CoTaskMemFree(found);
    return out;
}

// COM for this thread while in scope; a thread already in COM with another model keeps it.
struct ComScope {
    HRESULT result;
    ComScope() : result(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ~ComScope() {
        if (SUCCEEDED(result))
            CoUninitialize();
    }
    ComScope(const ComScope &) = delete;
    ComScope &operator=(const ComScope &) = delete;
};

std::string result_code(HRESULT hr) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08lx", static_cast<unsigned long>(hr));
    return buffer;
}

// ---- Child processes
// --------------------------------------------------------------------------------------------------

std::string command_line(const std::vector<std::string> &argv) {
    std::string line = quote_argument(argv[0]);
    for (size_t i = 1; i < argv.size(); ++i)
        line += ' ' + quote_argument(argv[i]);
    return line;
}

bool create(const std::vector<std::string> &argv, const std::vector<std::string> *env, DWORD flags, const fs::path &dir,
            PROCESS_INFORMATION *info, std::string *error) {
    std::wstring program = wide(argv[0]);
    std::wstring folder = dir.wstring();
    // The working folder takes one character less: the system adds a separator to it.
    if (!startable(&program, MAX_PATH) || (!folder.empty() && !startable(&folder, MAX_PATH - 1))) {
        *error = k_path_too_long;
        return false;
    }
    std::wstring line = wide(command_line(argv));
    std::vector<wchar_t> line_buffer(line.begin(), line.end());
    line_buffer.push_back(L'\0');
    std::vector<wchar_t> block;
    if (env) {
        for (const std::string &entry : *env) {
            std::wstring w = wide(entry);
            block.insert(block.end(), w.begin(), w.end());
            block.push_back(L'\0');
        }
        block.push_back(L'\0');
        if (env->empty())
            block.push_back(L'\0'); // a block always ends with two NULs, even with no entry in it
        flags |= CREATE_UNICODE_ENVIRONMENT;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    *info = PROCESS_INFORMATION{};
    if (!CreateProcessW(program.c_str(), line_buffer.data(), nullptr, nullptr, FALSE, flags,
                        env ? block.data() : nullptr, folder.empty() ? nullptr : folder.c_str(), &startup, info)) {
        *error = windows_error(GetLastError());
        return false;
    }
    CloseHandle(info->hThread);
    return true;
}

int watch(Process &process, DWORD timeout) {
    if (process.id == 0)
        return -1;
    HANDLE handle = reinterpret_cast<HANDLE>(process.id);
    DWORD waited = WaitForSingleObject(handle, timeout);
    if (waited == WAIT_TIMEOUT)
        return -1;
    // A handle that cannot be waited on is over too: polling it for ever would hang its runner.
    DWORD code = 0;
    bool read = waited == WAIT_OBJECT_0 && GetExitCodeProcess(handle, &code);
    CloseHandle(handle);
    return report_end(process, read ? code : 4, read ? End::Exited : End::Unreadable);
}

} // namespace

// ---- Files written safely
// ---------------------------------------------------------------------------------------------

namespace {

// CREATE_NEW: nothing that stands at the name is opened, a link included. No sharing but reading: no other process
// may write, rename or delete the file while it is open here.
HANDLE create_exclusive(const fs::path &path) {
    if (fault_point("create", path)) {
        SetLastError(ERROR_WRITE_FAULT);
        return INVALID_HANDLE_VALUE;
    }
    return CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

bool create_new_file(const fs::path &path, NewFile *file, std::string *error) {
    *file = NewFile{};
    HANDLE handle = create_exclusive(path);
    if (handle == INVALID_HANDLE_VALUE) {
        if (error)
            *error = "could not create " + utf8(path) + ": " + windows_error(GetLastError());
        return false;
    }
    file->handle = reinterpret_cast<intptr_t>(handle);
    file->path = path;
    if (error)
        error->clear();
    return true;
}

bool write_new(NewFile &file, const char *bytes, size_t size) {
    if (file.handle == -1)
        return false;
    if (fault_point("write", file.path)) {
        SetLastError(ERROR_WRITE_FAULT);
        return false;
    }
    HANDLE handle = reinterpret_cast<HANDLE>(file.handle);
    size_t done = 0;
    while (done < size) {
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(size - done, 1u << 20));
        DWORD wrote = 0;
        if (!WriteFile(handle, bytes + done, chunk, &wrote, nullptr) || wrote == 0)
            return false;
        done += wrote;
    }
    return true;
}

bool flush_new(NewFile &file) {
    if (file.handle != -1 && fault_point("flush", file.path)) {
        SetLastError(ERROR_WRITE_FAULT);
        return false;
    }
    return file.handle != -1 && FlushFileBuffers(reinterpret_cast<HANDLE>(file.handle));
}

bool close_new(NewFile &file) {
    if (file.handle == -1)
        return true;
    bool closed = CloseHandle(reinterpret_cast<HANDLE>(file.handle));
    file = NewFile{};
    return closed;
}

bool create_new_folder(const fs::path &path, std::string *error) {
    bool fault = fault_point("create", path);
    if (fault || !CreateDirectoryW(path.c_str(), nullptr)) {
        if (error)
            *error =
                "could not create " + utf8(path) + ": " + windows_error(fault ? ERROR_WRITE_FAULT : GetLastError());
        return false;
    }
    if (error)
        error->clear();
    return true;
}

bool replace_file(const fs::path &target, const std::string &bytes, const char *temp_suffix, std::string *error) {
    const fs::path file = link_target(target);
    fs::path temp = file;
    temp += temp_suffix ? temp_suffix : ".tmp";
    auto fail = [&](const std::string &what, DWORD code) {
        if (error)
            *error = what + " " + utf8(temp) + ": " + windows_error(code);
        return false;
    };
    // MoveFileExW refuses a read-only target only after the retries below: say so at once.
    DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
        !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        if (error)
            *error = utf8(file) + " is read-only";
        return false;
    }
    // Whatever stands at the temporary name (an earlier crash's file, a link) goes; it is never written through.
    HANDLE handle = create_exclusive(temp);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS && !fault_point("remove", temp) &&
        DeleteFileW(temp.c_str()))
        handle = create_exclusive(temp);
    if (handle == INVALID_HANDLE_VALUE)
        return fail("could not create", GetLastError());
    NewFile out;
    out.handle = reinterpret_cast<intptr_t>(handle);
    out.path = temp;
    bool ok = write_new(out, bytes.data(), bytes.size()) && flush_new(out);
    DWORD code = GetLastError();
    close_new(out);
    if (!ok) {
        DeleteFileW(temp.c_str());
        return fail("could not write", code);
    }
    // A reader's open handle (even one that shares delete) or a virus scanner can refuse the rename for a moment.
    bool moved = false;
    if (fault_point("rename", temp)) {
        DeleteFileW(temp.c_str());
        if (error)
            *error = "could not rename " + utf8(temp) + " to " + utf8(file) + ": " + windows_error(ERROR_WRITE_FAULT);
        return false;
    }
    for (int tries = 0; tries < 50 && !moved; ++tries) {
        moved = MoveFileExW(temp.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        code = moved ? 0 : GetLastError();
        if (!moved && code != ERROR_ACCESS_DENIED && code != ERROR_SHARING_VIOLATION && code != ERROR_LOCK_VIOLATION)
            break;
        if (!moved)
            Sleep(10);
    }
    if (!moved) {
        DeleteFileW(temp.c_str());
        if (error)
            *error = "could not rename " + utf8(temp) + " to " + utf8(file) + ": " + windows_error(code);
        return false;
    }
    if (error)
        error->clear();
    return true;
}

// ---- Child processes
// --------------------------------------------------------------------------------------------------

bool start_child(const std::vector<std::string> &argv, const std::vector<std::string> *env, const fs::path &dir,
                 ChildWindow window, intptr_t *id, std::string *error) {
    PROCESS_INFORMATION info;
    if (!create(argv, env, window == ChildWindow::Own ? 0 : CREATE_NO_WINDOW, dir, &info, error))
        return false;
    *id = reinterpret_cast<intptr_t>(info.hProcess);
    return true;
}

void let_go(Process &process) {
    CloseHandle(reinterpret_cast<HANDLE>(process.id));
    process.id = 0;
}

// Not through `wait`: the game's end is logged once, by run_in_place, and its whole code (a crash's too) is the exit
// code.
int wait_in_place(Process &process) {
    HANDLE handle = reinterpret_cast<HANDLE>(process.id);
    WaitForSingleObject(handle, INFINITE);
    DWORD code = 0;
    if (!GetExitCodeProcess(handle, &code))
        code = 4; // unknown is a failure, never a success
    CloseHandle(handle);
    process.id = 0;
    process.code = code;
    return static_cast<int>(code);
}

int finished(Process &process) { return watch(process, 0); }

int wait(Process &process) { return watch(process, INFINITE); }

void own_child_ends() {}

unsigned long process_id() { return GetCurrentProcessId(); }

fs::path program() {
    std::vector<wchar_t> buffer(32768);
    DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0 || n >= buffer.size())
        return {};
    fs::path raw(std::wstring(buffer.data(), n));
    std::error_code ec;
    fs::path canonical = fs::canonical(raw, ec);
    return ec ? raw : canonical;
}

// ---- Startable paths
// --------------------------------------------------------------------------------------------------

bool startable(std::wstring *path, size_t limit) {
    if (path->size() < limit)
        return true;
    std::wstring full(32768, L'\0');
    DWORD n = GetFullPathNameW(path->c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n == 0 || n >= full.size())
        return false;
    full.resize(n);
    std::replace(full.begin(), full.end(), L'/', L'\\');
    // The long form is read through the prefix that lifts the old length limit.
    std::wstring prefixed = full.rfind(L"\\\\?\\", 0) == 0 ? full
                            : full.rfind(L"\\\\", 0) == 0  ? L"\\\\?\\UNC\\" + full.substr(2)
                                                           : L"\\\\?\\" + full;
    std::wstring brief(32768, L'\0');
    n = GetShortPathNameW(prefixed.c_str(), brief.data(), static_cast<DWORD>(brief.size()));
    if (n == 0 || n >= brief.size()) {
        DWORD code = GetLastError();
        return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
    }
    brief.resize(n);
    if (brief.rfind(L"\\\\?\\UNC\\", 0) == 0)
        brief = L"\\\\" + brief.substr(8);
    else if (brief.rfind(L"\\\\?\\", 0) == 0)
        brief = brief.substr(4);
    if (brief.size() >= limit)
        return false;
    *path = brief;
    return true;
}

// ---- Environment
// ------------------------------------------------------------------------------------------------------

void set_env(const char *name, const std::string &value) {
    // The C runtime's call keeps its own tables and the process environment that children inherit in step;
    // "NAME=" removes the variable.
    std::wstring entry = wide(name) + L"=" + wide(value);
    _wputenv(entry.c_str());
}

void unset_env(const char *name) { set_env(name, std::string()); }

// ---- Shared files and the lock
// ----------------------------------------------------------------------------------------

namespace {

// Every sharing mode, so the writer may replace or delete the file with a rename while it is open here.
constexpr DWORD k_share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The file itself (not what it leads to) is a symbolic link or a junction. Other reparse points, such as a synced
// folder's cloud files, are ordinary files to their reader.
bool is_link_entry(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info))
        return true;
    if (!(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag))
        return true; // a reparse point of unknown kind: taken as a link
    return tag.ReparseTag == IO_REPARSE_TAG_SYMLINK || tag.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT;
}

bool open_reader(const fs::path &path, InFile *file, bool follow, DWORD sharing) {
    *file = InFile{};
    if (!follow) {
        // Looked at without following it first: a link is refused, anything else is then opened as usual.
        HANDLE entry = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, k_share_all, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (entry == INVALID_HANDLE_VALUE)
            return false;
        bool link = is_link_entry(entry);
        CloseHandle(entry);
        if (link)
            return false;
    }
    // Without backup semantics a folder does not open; pipes and devices are refused by their type.
    HANDLE handle =
        CreateFileW(path.c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        CloseHandle(handle);
        return false;
    }
    file->handle = reinterpret_cast<intptr_t>(handle);
    file->size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    return true;
}

} // namespace

bool open_in(const fs::path &path, InFile *file) { return open_reader(path, file, true, k_share_all); }

bool open_in_here(const fs::path &path, InFile *file) { return open_reader(path, file, false, k_share_all); }

bool hold_in(const fs::path &path, InFile *file) { return open_reader(path, file, false, FILE_SHARE_READ); }

bool read_in(InFile &file, uint64_t offset, size_t max, std::string *out) {
    out->clear();
    if (file.handle == -1)
        return false;
    HANDLE handle = reinterpret_cast<HANDLE>(file.handle);
    char chunk[65536];
    while (out->size() < max) {
        uint64_t at = offset + out->size();
        if (at < offset || at > static_cast<uint64_t>(INT64_MAX))
            break;
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(at);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        DWORD got = 0;
        DWORD want = static_cast<DWORD>(std::min(sizeof chunk, max - out->size()));
        if (!ReadFile(handle, chunk, want, &got, &where)) {
            if (GetLastError() == ERROR_HANDLE_EOF)
                break;
            return false;
        }
        if (got == 0)
            break;
        out->append(chunk, got);
    }
    return true;
}

void close_in(InFile &file) {
    if (file.handle != -1)
        CloseHandle(reinterpret_cast<HANDLE>(file.handle));
    file = InFile{};
}

intptr_t lock_file(const fs::path &path, bool *held) {
    if (held)
        *held = false;
    if (fault_point("create", path)) {
        app::log_line("APP", "%s: %s", utf8(path).c_str(), windows_error(ERROR_WRITE_FAULT).c_str());
        return -1;
    }
    // No sharing at all: the open handle is the lock. Not inheritable, so no child keeps it.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE)
        return reinterpret_cast<intptr_t>(file);
    DWORD code = GetLastError();
    if (code != ERROR_SHARING_VIOLATION && code != ERROR_LOCK_VIOLATION)
        app::log_line("APP", "%s: %s", utf8(path).c_str(), windows_error(code).c_str());
    else if (held)
        *held = true;
    return -1;
}

void unlock_file(intptr_t handle) {
    if (handle >= 0)
        CloseHandle(reinterpret_cast<HANDLE>(handle));
}

bool writable(const fs::path &dir) {
    fs::path probe = dir / (L".write-probe-" + std::to_wstring(process_id()));
    if (fault_point("create", probe))
        return false;
    HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

// ---- The shared temporary folder
// --------------------------------------------------------------------------------------

std::string random_hex() {
    unsigned char bytes[8];
    if (BCryptGenRandom(nullptr, bytes, sizeof bytes, BCRYPT_USE_SYSTEM_PREFERRED_RNG) < 0)
        return {};
    return hex_text(bytes, sizeof bytes);
}

bool process_running(unsigned long id) {
    if (id == 0)
        return false;
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED; // another user's process: it runs, but cannot be looked at
    bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
}

// ---- Folders
// ----------------------------------------------------------------------------------------------------------

fs::path user_base() {
    std::string hook = env_text("VANTOR_APP_USER_BASE");
    if (!hook.empty()) {
        fs::path given(wide(hook));
        std::error_code ec;
        fs::path absolute = fs::absolute(given, ec);
        return ec ? given : absolute;
    }
    return known_folder(FOLDERID_LocalAppData);
}

fs::path desktop_folder() {
    if (!env_text("VANTOR_APP_USER_BASE").empty())
        return user_base() / L"Desktop";
    return known_folder(FOLDERID_Desktop);
}

fs::path windows_folder() {
    wchar_t buffer[MAX_PATH + 1];
    UINT length = GetWindowsDirectoryW(buffer, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH)
        return {};
    return fs::path(std::wstring(buffer, length));
}

bool change_dir(const fs::path &path, std::string *why) {
    // Children started without a folder of their own inherit this one, and CreateProcessW takes no long one.
    std::wstring folder = path.wstring();
    if (!startable(&folder, MAX_PATH - 1)) {
        if (why)
            *why = k_path_too_long;
        return false;
    }
    if (!SetCurrentDirectoryW(folder.c_str())) {
        if (why)
            *why = windows_error(GetLastError());
        return false;
    }
    return true;
}

bool is_program(const fs::path &path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

namespace {

// Link-aware removal: a junction or symbolic link is removed as itself and never entered, where the standard
// library's remove_all would walk into a junction and empty the folder it leads to.
bool remove_entry(const std::wstring &path, std::string *error) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
            return true;
        *error = narrow(path.c_str()) + ": " + windows_error(code);
        return false;
    }
    if (attributes & FILE_ATTRIBUTE_READONLY)
        SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    bool folder = attributes & FILE_ATTRIBUTE_DIRECTORY;
    if (folder && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        WIN32_FIND_DATAW found;
        HANDLE find =
            FindFirstFileExW((path + L"\\*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
        if (find != INVALID_HANDLE_VALUE) {
            bool ok = true;
            do {
                if (!std::wcscmp(found.cFileName, L".") || !std::wcscmp(found.cFileName, L".."))
                    continue;
                ok = remove_entry(path + L"\\" + found.cFileName, error);
            } while (ok && FindNextFileW(find, &found));
            FindClose(find);
            if (!ok)
                return false;
        }
    }
    BOOL removed = folder ? RemoveDirectoryW(path.c_str()) : DeleteFileW(path.c_str());
    if (!removed) {
        *error = narrow(path.c_str()) + ": " + windows_error(GetLastError());
        return false;
    }
    return true;
}

} // namespace

bool remove_tree(const fs::path &path, std::string *error) {
    std::string ignored;
    std::string &why = error ? *error : ignored;
    std::wstring text = path.wstring();
    while (text.size() > 3 && (text.back() == L'\\' || text.back() == L'/'))
        text.pop_back();
    if (text.empty()) {
        why = "nothing to remove";
        return false;
    }
    if (GetFileAttributesW(text.c_str()) != INVALID_FILE_ATTRIBUTES && fault_point("remove", path)) {
        why = utf8(path) + ": " + windows_error(ERROR_WRITE_FAULT);
        return false;
    }
    if (!remove_entry(text, &why))
        return false;
    why.clear();
    return true;
}

// ---- Folder links (junctions)
// -----------------------------------------------------------------------------------------

bool is_folder_link(const fs::path &path) {
    std::wstring text = path.wstring();
    while (text.size() > 3 && (text.back() == L'\\' || text.back() == L'/'))
        text.pop_back();
    DWORD attributes = GetFileAttributesW(text.c_str());
    const DWORD both = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & both) != both)
        return false;
    // The entry itself, looked up by name, carries its reparse tag; cloud placeholders carry others.
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(text.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    FindClose(find);
    return found.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT || found.dwReserved0 == IO_REPARSE_TAG_SYMLINK;
}

bool make_junction(const fs::path &link, const fs::path &target) {
    std::error_code ec;
    // A junction holds an absolute path: a relative one would lead nowhere.
    fs::path absolute = fs::absolute(target, ec);
    if (ec)
        return false;
    absolute.make_preferred();
    std::wstring print = absolute.wstring();
    std::string buffer = junction_data(std::u16string(print.begin(), print.end()));
    if (buffer.empty())
        return false;

    if (fault_point("link", link) || !CreateDirectoryW(link.c_str(), nullptr))
        return false;
    HANDLE folder = CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (folder == INVALID_HANDLE_VALUE) {
        RemoveDirectoryW(link.c_str());
        return false;
    }
    DWORD returned = 0;
    BOOL set = DeviceIoControl(folder, FSCTL_SET_REPARSE_POINT, buffer.data(), static_cast<DWORD>(buffer.size()),
                               nullptr, 0, &returned, nullptr);
    CloseHandle(folder);
    if (!set) {
        RemoveDirectoryW(link.c_str());
        return false;
    }
    return true;
}

bool remove_folder_link(const fs::path &link) {
    if (!is_folder_link(link) || fault_point("remove", link))
        return false;
    return RemoveDirectoryW(link.c_str()) != 0; // removes the reparse point, never what it leads to
}

// ---- Shortcuts (COM)
// --------------------------------------------------------------------------------------------------

const char *shortcut_file_name() { return "Vantor Olvane.lnk"; }

bool make_shortcut(const fs::path &link, const fs::path &target, std::string *error) {
    ComScope com;
    IShellLinkW *shell = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void **>(&shell));
    if (FAILED(hr)) {
        if (error)
            *error = result_code(hr);
        return false;
    }
    shell->SetPath(target.c_str());
    shell->SetWorkingDirectory(target.parent_path().c_str());
    shell->SetIconLocation(target.c_str(), 0);
    shell->SetDescription(L"Vantor Olvane");
    IPersistFile *file = nullptr;
    hr = fault_point("create", link) ? E_FAIL
                                     : shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file));
    if (SUCCEEDED(hr)) {
        hr = file->Save(link.c_str(), TRUE);
        file->Release();
    }
    shell->Release();
    if (FAILED(hr)) {
        if (error)
            *error = result_code(hr);
        return false;
    }
    if (error)
        error->clear();
    return true;
}

fs::path shortcut_target(const fs::path &link) {
    std::error_code ec;
    if (!fs::is_regular_file(link, ec))
        return {};
    ComScope com;
    IShellLinkW *shell = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void **>(&shell))))
        return {};
    fs::path raw;
    IPersistFile *file = nullptr;
    if (SUCCEEDED(shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file)))) {
        wchar_t buffer[520] = {};
        if (SUCCEEDED(file->Load(link.c_str(), STGM_READ)) &&
            SUCCEEDED(shell->GetPath(buffer, 520, nullptr, SLGP_RAWPATH)) && buffer[0])
            raw = fs::path(buffer);
        file->Release();
    }
    shell->Release();
    if (raw.empty())
        return {};
    fs::path weak = fs::weakly_canonical(raw, ec);
    return ec ? raw : weak;
}

// ---- Keyboard
// ---------------------------------------------------------------------------------------------------------

bool shift_held() { return (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0; }

// ---- Session output
// ---------------------------------------------------------------------------------------------------

void redirect_output(const fs::path &base) {
    int err_no = _fileno(stderr);
    if (err_no >= 0 && _isatty(err_no))
        return; // a person at a console keeps the output
    // Each file is opened before its stream is touched, so a file that cannot be made leaves the stream usable.
    auto move_onto = [](const fs::path &file, FILE *stream, DWORD std_id) {
        int fd = _wopen(file.c_str(), _O_WRONLY | _O_CREAT | _O_APPEND | _O_TEXT | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
        if (fd < 0)
            return;
        std::fflush(stream);
        int target = _fileno(stream);
        if (target >= 0 && _dup2(fd, target) == 0) {
            _close(fd);
        } else {
            // A program without a console has no descriptor behind its streams to move the file onto.
            _close(fd);
            if (!_wfreopen(file.c_str(), L"a", stream))
                return;
        }
        SetStdHandle(std_id, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))));
    };
    fs::path out = base, err = base;
    out += L".log";
    err += L".log.err";
    move_onto(out, stdout, STD_OUTPUT_HANDLE);
    move_onto(err, stderr, STD_ERROR_HANDLE);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
}

} // namespace app::os

namespace app::os {

std::string env_text(const char *name) {
    if (!name)
        return std::string();
    const wchar_t *v = _wgetenv(wide(name).c_str());
    return v ? narrow(v) : std::string();
}

} // namespace app::os
