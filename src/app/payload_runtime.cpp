// Where a payload keeps its language runtime: python\python.exe on Windows, python/bin/python3 (or python3.N) on POSIX.
#include "app.h"

#include <system_error>

namespace app {

std::filesystem::path python_in(const std::filesystem::path &payload) {
    std::error_code ec;
    const std::filesystem::path windows = payload / "python" / "python.exe";
    if (std::filesystem::is_regular_file(windows, ec))
        return windows;
    const std::filesystem::path bin = payload / "python" / "bin";
    if (std::filesystem::is_regular_file(bin / "python3", ec))
        return bin / "python3";
    std::filesystem::directory_iterator it(bin, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().u8string();
        if (name.rfind("python3.", 0) == 0 && name.find('-') == std::string::npos)
            return it->path();
    }
    return {};
}

} // namespace app
