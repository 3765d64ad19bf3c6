// Removal after exit, Windows form: a constant cmd.exe script in the temporary folder, which waits until the
// program file can be deleted and then removes only what the app put there. Every path reaches it through the
// environment, and the interpreter expands each one exactly once (no CALL, no FOR, no delayed expansion).
#include "app_os.h"
#include "os_win32_text.h"
#include "removal_script.h"

#include <windows.h>

#include <string>
#include <system_error>
#include <vector>

namespace app::os {
namespace fs = std::filesystem;
namespace {

const char k_script[] = "@echo off\r\n"
                        "if not defined VANTOR_REMOVE_PROGRAM exit /b 1\r\n"
                        "if not defined VANTOR_REMOVE_FOLDER exit /b 1\r\n"
                        "if not defined VANTOR_REMOVE_USER exit /b 1\r\n"
                        "set VANTOR_REMOVE_TRIES=0\r\n"
                        ":again\r\n"
                        "del /f /q \"%VANTOR_REMOVE_PROGRAM%\" >nul 2>&1\r\n"
                        "if not exist \"%VANTOR_REMOVE_PROGRAM%\" goto gone\r\n"
                        "set /a VANTOR_REMOVE_TRIES+=1 >nul\r\n"
                        "if %VANTOR_REMOVE_TRIES% geq 60 goto done\r\n"
                        "ping -n 2 127.0.0.1 >nul 2>&1\r\n"
                        "goto again\r\n"
                        ":gone\r\n"
                        "del /f /q \"%VANTOR_REMOVE_PROGRAM%.old\" >nul 2>&1\r\n"
                        "del /f /q \"%VANTOR_REMOVE_PROGRAM%.new\" >nul 2>&1\r\n"
                        "del /f /q \"%VANTOR_REMOVE_FOLDER%\\payload.sha256\" >nul 2>&1\r\n"
                        "del /f /q \"%VANTOR_REMOVE_FOLDER%\\payload.sha256.new\" >nul 2>&1\r\n"
                        "del /f /q \"%VANTOR_REMOVE_FOLDER%\\.vantor-portable\" >nul 2>&1\r\n"
                        "del /f /q \"%VANTOR_REMOVE_FOLDER%\\place.lock\" >nul 2>&1\r\n"
                        "del /f /q \"%VANTOR_REMOVE_FOLDER%\\place-steps.txt\" >nul 2>&1\r\n"
                        "rd /s /q \"%VANTOR_REMOVE_FOLDER%\\payload\" >nul 2>&1\r\n"
                        "rd /s /q \"%VANTOR_REMOVE_FOLDER%\\payload.old\" >nul 2>&1\r\n"
                        "rd /s /q \"%VANTOR_REMOVE_FOLDER%\\payload.new\" >nul 2>&1\r\n"
                        "rd /s /q \"%VANTOR_REMOVE_FOLDER%\\.update\" >nul 2>&1\r\n"
                        "rd \"%VANTOR_REMOVE_FOLDER%\\game\" >nul 2>&1\r\n"
                        "rd \"%VANTOR_REMOVE_FOLDER%\" >nul 2>&1\r\n"
                        "if defined VANTOR_REMOVE_LINK del /f /q \"%VANTOR_REMOVE_LINK%\" >nul 2>&1\r\n"
                        "rd /s /q \"%VANTOR_REMOVE_USER%\\logs\" >nul 2>&1\r\n"
                        "rd \"%VANTOR_REMOVE_USER%\" >nul 2>&1\r\n"
                        ":done\r\n"
                        "(goto) 2>nul & del /f /q \"%~f0\"\r\n";

std::string system_error_text(DWORD code) { return std::system_category().message(static_cast<int>(code)); }

} // namespace

bool removal::put(const char *name, const fs::path &value, std::string *error) {
    const std::wstring wide_name(name, name + std::char_traits<char>::length(name)); // the names are ASCII
    if (value.empty()) {
        SetEnvironmentVariableW(wide_name.c_str(), nullptr);
        return true;
    }
    if (SetEnvironmentVariableW(wide_name.c_str(), value.c_str()))
        return true;
    *error = system_error_text(GetLastError());
    return false;
}

bool remove_after_exit(const fs::path &program, const fs::path &shortcut, const fs::path &user_folder,
                       std::string *error) {
    std::string ignored;
    std::string &why = error ? *error : ignored;
    if (removal::prepare(program, shortcut, user_folder, {k_script, ".cmd", true}, &why).empty())
        return false;

    const fs::path system = system_folder();
    if (system.empty()) {
        why = system_error_text(GetLastError());
        return false;
    }
    const std::wstring interpreter = (system / L"cmd.exe").wstring();
    // The interpreter expands the script's path from the variable itself: no path is written here.
    std::wstring line = L"\"" + interpreter + L"\" /d /v:off /s /c \"%VANTOR_REMOVE_SCRIPT%\"";
    std::vector<wchar_t> buffer(line.begin(), line.end());
    buffer.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // The system folder as the working folder: Windows keeps a folder while a process works in it.
    if (!CreateProcessW(interpreter.c_str(), buffer.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        system.c_str(), &startup, &info)) {
        why = system_error_text(GetLastError());
        return false;
    }
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    why.clear();
    return true;
}

} // namespace app::os
