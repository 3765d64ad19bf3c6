// The setup hand-off, Windows form: the fresh copy inherits exactly two process handles (this app and the old play
// wrapper) through a handle list, so play.lock, a running engine and every other handle stay private.
#include "setup_handoff.h"

#include "app_os.h"
#include "os_win32_text.h"

#include <windows.h>

#include <tlhelp32.h>

#include <vector>

namespace app::os {
namespace fs = std::filesystem;
namespace {

const DWORD k_rights = SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION;

// Owns one process or snapshot handle for the length of a scope.
struct Handle {
    HANDLE h = nullptr;
    explicit Handle(HANDLE value) : h(value) {}
    ~Handle() {
        if (h && h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    explicit operator bool() const { return h && h != INVALID_HANDLE_VALUE; }
};

DWORD parent_id(DWORD pid) {
    Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        return 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.h, &entry); more; more = Process32NextW(snapshot.h, &entry))
        if (entry.th32ProcessID == pid)
            return entry.th32ParentProcessID;
    return 0;
}

fs::path image_of(HANDLE process) {
    std::vector<wchar_t> buffer(32768);
    DWORD size = static_cast<DWORD>(buffer.size());
    if (!QueryFullProcessImageNameW(process, 0, buffer.data(), &size) || size == 0)
        return {};
    return fs::path(std::wstring(buffer.data(), size));
}

bool older(HANDLE a, HANDLE b) {
    FILETIME a_created, b_created, x, y, z;
    if (!GetProcessTimes(a, &a_created, &x, &y, &z) || !GetProcessTimes(b, &b_created, &x, &y, &z))
        return false;
    return CompareFileTime(&a_created, &b_created) <= 0;
}

} // namespace

namespace handoff {

Handle adopt(uint64_t value) { return static_cast<Handle>(static_cast<uintptr_t>(value)); }

unsigned long id_of(Handle handle) { return GetProcessId(reinterpret_cast<HANDLE>(handle)); }

bool running(Handle handle) { return WaitForSingleObject(reinterpret_cast<HANDLE>(handle), 0) == WAIT_TIMEOUT; }

fs::path image(Handle handle) { return image_of(reinterpret_cast<HANDLE>(handle)); }

fs::path own_image() { return image_of(GetCurrentProcess()); }

bool started_by(Handle previous) { return parent_id(GetCurrentProcessId()) == id_of(previous); }

bool created_no_later(Handle a, Handle b) { return older(reinterpret_cast<HANDLE>(a), reinterpret_cast<HANDLE>(b)); }

bool wait_ms(Handle handle, unsigned long ms) {
    return WaitForSingleObject(reinterpret_cast<HANDLE>(handle), ms) == WAIT_OBJECT_0;
}

void release(Handle handle) {
    // Only a process handle is closed: a number that names some other handle of this process is left alone.
    if (handle && id_of(handle) != 0)
        CloseHandle(reinterpret_cast<HANDLE>(handle));
}

uint64_t now_ms() { return GetTickCount64(); }

} // namespace handoff

SetupHandoff setup_handoff(const fs::path &root, const std::vector<std::string> &argv, std::string *error) {
    std::string ignored;
    std::string &why = error ? *error : ignored;
    why.clear();
    DWORD parent = parent_id(GetCurrentProcessId());
    Handle wrapper(parent ? OpenProcess(k_rights, TRUE, parent) : nullptr);
    if (!wrapper || !handoff::same_path(image_of(wrapper.h), root / handoff::k_wrapper) ||
        !older(wrapper.h, GetCurrentProcess()))
        return SetupHandoff::Unneeded;
    Handle self(OpenProcess(k_rights, TRUE, GetCurrentProcessId()));
    if (!self || argv.empty()) {
        why = "Could not prepare the launcher handoff.";
        return SetupHandoff::Failed;
    }
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<unsigned char> storage(size ? size : 1);
    auto *attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
    if (!size || !InitializeProcThreadAttributeList(attributes, 1, 0, &size)) {
        why = "Could not prepare the launcher handoff handles.";
        return SetupHandoff::Failed;
    }
    HANDLE inherited[2] = {self.h, wrapper.h};
    bool listed = UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                            sizeof inherited, nullptr, nullptr);
    DWORD list_error = listed ? 0 : GetLastError(); // the calls below may change the last error

    std::string line = quote_argument(argv[0]) + " --setup-handoff " +
                       std::to_string(reinterpret_cast<uintptr_t>(self.h)) + " " +
                       std::to_string(reinterpret_cast<uintptr_t>(wrapper.h)) + " " + quote_argument(root.u8string());
    for (size_t i = 1; i < argv.size(); ++i)
        line += " " + quote_argument(argv[i]);
    // Text that is not valid UTF-8 gives an empty text, which fails the start below.
    std::wstring program = wide(argv[0], Invalid::Reject);
    std::wstring wide_line = wide(line, Invalid::Reject);
    if (!program.empty() && !startable(&program, MAX_PATH)) {
        DeleteProcThreadAttributeList(attributes);
        why = std::string("Could not restart for setup. ") + k_path_too_long;
        return SetupHandoff::Failed;
    }
    std::vector<wchar_t> buffer(wide_line.begin(), wide_line.end());
    buffer.push_back(L'\0');

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.lpAttributeList = attributes;
    PROCESS_INFORMATION info{};
    bool created =
        listed && !program.empty() &&
        CreateProcessW(program.c_str(), buffer.data(), nullptr, nullptr, TRUE,
                       CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr, &startup.StartupInfo, &info);
    DWORD code = listed ? GetLastError() : list_error;
    DeleteProcThreadAttributeList(attributes);
    if (!created) {
        why = "Could not restart for setup (Windows error " + std::to_string(code) + ").";
        return SetupHandoff::Failed;
    }
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return SetupHandoff::Started;
}

} // namespace app::os
