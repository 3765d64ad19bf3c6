// The helper programs' platform calls, Windows form: PATH search, TerminateProcess, the shell's folder browser and
// the common open-file dialog.
#include <windows.h>
#include <commdlg.h>
#include <objbase.h>
#include <shlobj.h>

#include "app_os.h"
#include "os_win32_text.h"

#include <cwchar>
#include <vector>

namespace app::os {
namespace {

bool absolute_folder(const std::wstring &folder) {
    return (folder.size() >= 3 && folder[1] == L':' && (folder[2] == L'\\' || folder[2] == L'/')) ||
           (folder.size() >= 2 && folder[0] == L'\\' && folder[1] == L'\\');
}

} // namespace

std::filesystem::path find_on_path(const std::string &name) {
    std::wstring wanted = wide(name, Invalid::Reject);
    const wchar_t *path = _wgetenv(L"PATH");
    if (!path || wanted.empty() || wanted.find_first_of(L"\\/:") != std::wstring::npos)
        return {};
    std::wstring all = path;
    size_t from = 0;
    while (from <= all.size()) {
        size_t end = all.find(L';', from);
        if (end == std::wstring::npos)
            end = all.size();
        std::wstring folder = all.substr(from, end - from);
        from = end + 1;
        if (folder.size() >= 2 && folder.front() == L'"' && folder.back() == L'"')
            folder = folder.substr(1, folder.size() - 2);
        // A relative entry would search the working folder: never.
        if (!absolute_folder(folder))
            continue;
        if (folder.back() != L'\\' && folder.back() != L'/')
            folder += L'\\';
        std::wstring candidate = folder + wanted;
        DWORD attributes = GetFileAttributesW(candidate.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
            return std::filesystem::path(candidate);
    }
    return {};
}

const char *python_program() { return "python.exe"; }

void end_process(Process &process, int code, unsigned long wait_ms) {
    if (process.id == 0)
        return;
    HANDLE handle = reinterpret_cast<HANDLE>(process.id);
    TerminateProcess(handle, static_cast<UINT>(code));
    WaitForSingleObject(handle, wait_ms);
    CloseHandle(handle);
    process.id = 0;
}

std::string choose_folder(const std::string &title) {
    HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::wstring caption = wide(title, Invalid::Reject);
    BROWSEINFOW browse{};
    browse.hwndOwner = GetActiveWindow();
    browse.lpszTitle = caption.c_str();
    browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_EDITBOX;
    std::string chosen;
    if (PIDLIST_ABSOLUTE list = SHBrowseForFolderW(&browse)) {
        wchar_t buffer[MAX_PATH + 1] = {};
        if (SHGetPathFromIDListW(list, buffer))
            chosen = narrow(buffer);
        CoTaskMemFree(list);
    }
    if (SUCCEEDED(com))
        CoUninitialize();
    return chosen;
}

std::string choose_file(const std::string &title, const std::vector<std::pair<std::string, std::string>> &filters) {
    // Loaded when first needed, so the program links no dialog library for a button few press.
    using OpenFileName = BOOL(WINAPI *)(LPOPENFILENAMEW);
    static HMODULE library = LoadLibraryW(L"comdlg32.dll");
    OpenFileName open_file =
        library ? reinterpret_cast<OpenFileName>(reinterpret_cast<void *>(GetProcAddress(library, "GetOpenFileNameW")))
                : nullptr;
    if (!open_file)
        return "";
    std::wstring filter;
    for (const auto &entry : filters) {
        filter += wide(entry.first, Invalid::Reject);
        filter += L'\0';
        filter += wide(entry.second, Invalid::Reject);
        filter += L'\0';
    }
    filter += L'\0';
    std::wstring caption = wide(title, Invalid::Reject);
    std::vector<wchar_t> buffer(32768, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = GetActiveWindow();
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = static_cast<DWORD>(buffer.size());
    dialog.lpstrTitle = caption.c_str();
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    return open_file(&dialog) ? narrow(buffer.data()) : "";
}

} // namespace app::os
