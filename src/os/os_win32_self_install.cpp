// Self-installation, Windows form: resource 101, CNG SHA-256, the volume checks and the system's archive tools.
#include "app_os.h"
#include "fault_point.h"
#include "hex_text.h"
#include "os_win32_text.h"

#include <windows.h>

#include <bcrypt.h>

#include <system_error>

namespace app::os {
namespace fs = std::filesystem;
namespace {

// The root of the folder's drive (such as C:\), from its absolute form.
std::wstring root_of(const fs::path &folder) {
    std::error_code ec;
    fs::path whole = fs::absolute(folder, ec);
    if (ec)
        return {};
    std::wstring root = whole.root_path().wstring();
    if (!root.empty() && root.back() != L'\\' && root.back() != L'/')
        root += L'\\';
    return root;
}

bool regular(const fs::path &path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

} // namespace

bool payload_resource(const unsigned char **bytes, uint32_t *size) {
    *bytes = nullptr;
    *size = 0;
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(101), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    if (!found)
        return false;
    HGLOBAL loaded = LoadResource(nullptr, found);
    const void *data = loaded ? LockResource(loaded) : nullptr;
    DWORD length = SizeofResource(nullptr, found);
    if (!data || length == 0)
        return false;
    *bytes = static_cast<const unsigned char *>(data);
    *size = length;
    return true;
}

std::string sha256_hex(const unsigned char *bytes, uint32_t size) {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
    unsigned char digest[32];
    bool ok = BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) >= 0 &&
              BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) >= 0 &&
              BCryptHashData(hash, const_cast<PUCHAR>(bytes), size, 0) >= 0 &&
              BCryptFinishHash(hash, digest, sizeof digest, 0) >= 0;
    if (hash)
        BCryptDestroyHash(hash);
    if (algorithm)
        BCryptCloseAlgorithmProvider(algorithm, 0);
    if (!ok)
        return {};
    return hex_text(digest, sizeof digest);
}

bool carries_payload(const fs::path &program, const std::string &digest) {
    // Only its resources are looked at: nothing of the file runs.
    HMODULE module =
        LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module)
        return false;
    bool carries = false;
    if (HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(101), MAKEINTRESOURCEW(10) /* RT_RCDATA */)) {
        HGLOBAL loaded = LoadResource(module, found);
        const void *data = loaded ? LockResource(loaded) : nullptr;
        DWORD length = SizeofResource(module, found);
        carries = data && length > 0 && sha256_hex(static_cast<const unsigned char *>(data), length) == digest;
    }
    FreeLibrary(module);
    return carries;
}

bool network_volume(const fs::path &folder) {
    std::wstring root = root_of(folder);
    return !root.empty() && GetDriveTypeW(root.c_str()) == DRIVE_REMOTE;
}

bool fat_volume(const fs::path &folder) {
    std::wstring root = root_of(folder);
    wchar_t name[MAX_PATH + 1] = {};
    if (root.empty() || !GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, nullptr, name, MAX_PATH + 1))
        return false; // a volume that says nothing passes
    return _wcsicmp(name, L"NTFS") != 0 && _wcsicmp(name, L"ReFS") != 0;
}

int unpack_zip(const fs::path &zip, const fs::path &dest) {
    if (fault_point("unpack", dest))
        return -1;
    fs::path system = system_folder();
    int code = -1;
    std::string error;
    fs::path tar = system / L"tar.exe";
    if (!system.empty() && regular(tar)) {
        Process process;
        if (start({tar.u8string(), "-xf", zip.u8string(), "-C", dest.u8string()}, nullptr, &process, &error))
            code = wait(process);
    }
    if (code == 0)
        return 0;
    std::string ignored;
    remove_tree(dest, &ignored);
    std::error_code ec;
    fs::create_directories(dest, ec);
    // The paths reach PowerShell only through these two variables, never inside its command text.
    set_env("VANTOR_APP_UNPACK_ZIP", zip.u8string());
    set_env("VANTOR_APP_UNPACK_TO", dest.u8string());
    fs::path shell = system / L"WindowsPowerShell/v1.0/powershell.exe";
    Process process;
    if (!system.empty() &&
        start({shell.u8string(), "-NoProfile", "-NonInteractive", "-Command",
               "$ErrorActionPreference='Stop'; Expand-Archive -LiteralPath $env:VANTOR_APP_UNPACK_ZIP "
               "-DestinationPath $env:VANTOR_APP_UNPACK_TO"},
              nullptr, &process, &error))
        code = wait(process);
    unset_env("VANTOR_APP_UNPACK_ZIP");
    unset_env("VANTOR_APP_UNPACK_TO");
    return code;
}

} // namespace app::os
