// The UI actions' Windows form: ShellExecuteW (explorer.exe /select to reveal), the clipboard as CF_UNICODETEXT and
// the common open-file dialog.
#include <windows.h>
#include <commdlg.h>
#include <shellapi.h>

#include <filesystem>
#include <string>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "app_os.h"
#include "pc_ui.h"
#include "pc_ui_model.h"
#include "ui_actions_platform.h"

namespace pcui::platform {

bool shell_open(const std::string &path, bool reveal) {
    std::wstring target = wide(path);
    if (target.empty())
        return false;
    HINSTANCE result;
    if (reveal) {
        // By its full path in the Windows folder: a bare name would let a planted explorer.exe in the app's or the
        // game's folder answer.
        std::filesystem::path windows = app::os::windows_folder();
        if (windows.empty())
            return false;
        std::wstring explorer = (windows / L"explorer.exe").wstring();
        std::wstring parameters = L"/select,\"" + target + L"\"";
        result = ShellExecuteW(nullptr, L"open", explorer.c_str(), parameters.c_str(), nullptr, SW_SHOWNORMAL);
    } else {
        result = ShellExecuteW(nullptr, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    }
    return reinterpret_cast<INT_PTR>(result) > 32;
}

bool clipboard_put(const std::string &text) {
    std::wstring content = wide(text);
    if (content.empty() && !text.empty())
        return false;
    size_t bytes = (content.size() + 1) * sizeof(wchar_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!block)
        return false;
    void *memory = GlobalLock(block);
    if (!memory) {
        GlobalFree(block);
        return false;
    }
    std::memcpy(memory, content.c_str(), bytes);
    GlobalUnlock(block);
    if (!OpenClipboard(GetForegroundWindow())) {
        GlobalFree(block);
        return false;
    }
    bool given = EmptyClipboard() && SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    CloseClipboard();
    if (!given)
        GlobalFree(block); // the clipboard owns the block only once it took it
    return given;
}

void choose_fighter_zip() {
    // Loaded when first needed, as SDL does, so the program links no dialog library for a button few press.
    using OpenFileName = BOOL(WINAPI *)(LPOPENFILENAMEW);
    static HMODULE library = LoadLibraryW(L"comdlg32.dll");
    OpenFileName open_file =
        library ? reinterpret_cast<OpenFileName>(reinterpret_cast<void *>(GetProcAddress(library, "GetOpenFileNameW")))
                : nullptr;
    if (!open_file)
        return;
    std::vector<wchar_t> buffer(32768, L'\0');
    static const wchar_t filters[] = L"Fighter packs (*.zip)\0*.zip\0All files\0*.*\0";
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = GetActiveWindow();
    dialog.lpstrFilter = filters;
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = static_cast<DWORD>(buffer.size());
    dialog.lpstrTitle = L"Choose a Fighter ZIP";
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    if (open_file(&dialog))
        archive_drop(narrow(buffer.data()));
}

} // namespace pcui::platform
