// What every test needs: where the built programs and the fixtures are, and a scratch folder of its own.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <system_error>

namespace olvane_test {

inline std::filesystem::path bin_dir() { return std::filesystem::u8path(OLVANE_BIN_DIR); }
inline std::filesystem::path fixtures() { return std::filesystem::u8path(OLVANE_FIXTURES); }
inline std::filesystem::path standin_path() { return bin_dir() / (std::string("olvane_standin") + OLVANE_EXE_SUFFIX); }
inline std::filesystem::path app_path() { return bin_dir() / (std::string("VantorOlvane") + OLVANE_EXE_SUFFIX); }

inline std::string read_file(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void write_file(const std::filesystem::path &path, const std::string &bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        static std::atomic<unsigned> counter{0};
        std::random_device random;
        std::error_code ec;
        // Short: the install page refuses folders longer than the game can be built in, and tests install below here.
        for (;;) {
            char name[32];
            std::snprintf(name, sizeof name, "olvane-%08x-%u", static_cast<unsigned>(random()), counter++);
            path = std::filesystem::temp_directory_path(ec) / name;
            if (std::filesystem::create_directories(path, ec))
                break;
        }
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    std::filesystem::path operator/(const std::string &name) const { return path / std::filesystem::u8path(name); }
};

} // namespace olvane_test
