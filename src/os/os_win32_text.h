// UTF-8 and UTF-16, both ways, the system folder and startable paths, for the Windows backend's calls. Included only
// by the os_win32*.cpp files.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

namespace app::os {

// What UTF-8 to UTF-16 does with bytes that are not UTF-8: the replacement character in their place, or an empty
// answer for the whole text (for text that must reach Windows unaltered or not at all).
enum class Invalid { Replace, Reject };

inline std::wstring wide(const std::string &text, Invalid invalid = Invalid::Replace) {
    if (text.empty())
        return {};
    const DWORD flags = invalid == Invalid::Reject ? MB_ERR_INVALID_CHARS : 0;
    int n = MultiByteToWideChar(CP_UTF8, flags, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (n <= 0)
        return {};
    std::wstring out(static_cast<size_t>(n), L'\0');
    if (MultiByteToWideChar(CP_UTF8, flags, text.data(), static_cast<int>(text.size()), out.data(), n) <= 0)
        return {};
    return out;
}

// A NUL-terminated UTF-16 text to UTF-8; empty when it is empty or cannot be converted.
inline std::string narrow(const wchar_t *text) {
    if (!text || !*text)
        return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1)
        return {};
    std::string out(static_cast<size_t>(n), '\0');
    if (WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr) <= 0)
        return {};
    out.resize(static_cast<size_t>(n - 1));
    return out;
}

// The system folder (where cmd.exe and the archive tools live); empty, with the last error set, when unknown.
inline std::filesystem::path system_folder() {
    wchar_t buffer[MAX_PATH];
    UINT n = GetSystemDirectoryW(buffer, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return {};
    return std::filesystem::path(std::wstring(buffer, n));
}

// CreateProcessW takes neither a program nor a working folder whose path, with its NUL, is longer than `limit`,
// long-path awareness or not. Such a path is replaced by its short 8.3 form; false when the volume keeps none short
// enough. A path that does not exist stays as it is, for the start to say so.
bool startable(std::wstring *path, size_t limit);

} // namespace app::os
