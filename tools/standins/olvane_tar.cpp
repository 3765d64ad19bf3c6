// Stand-in for the system's tar.exe, which Windows has and Wine has not: it unpacks a ZIP archive as
// "tar -xf <zip> -C <folder>" does, stored and deflated entries alike, and exits with 0, or with 1 and a line on
// standard error. Names that would leave the folder (an absolute path, a drive, "..") are refused, as tar refuses them.
// The inflate of the Debian stb image library, alone.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

uint32_t le(const std::string &bytes, size_t at, int width) {
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

int refuse(const std::string &why) {
    std::fprintf(stderr, "tar: %s\n", why.c_str());
    return 1;
}

bool inflate_raw(const std::string &in, size_t size, std::string *out) {
    // Room past the end and a padded input: the decoder reads and writes a little ahead.
    out->assign(size + 64, '\0');
    const std::string padded = in + std::string(64, '\0');
    int got = stbi_zlib_decode_noheader_buffer(out->data(), static_cast<int>(out->size()), padded.data(),
                                               static_cast<int>(padded.size()));
    out->resize(size);
    return got == static_cast<int>(size);
}

// A name of the archive as a path below the folder; empty when it would lead out of it.
fs::path inside(const std::string &name) {
    fs::path relative = fs::u8path(name);
    if (name.empty() || relative.has_root_name() || relative.has_root_directory())
        return {};
    for (const fs::path &part : relative)
        if (part == "..")
            return {};
    return relative;
}

int unpack(const fs::path &zip, const fs::path &folder) {
    std::ifstream file(zip, std::ios::binary);
    std::ostringstream read;
    read << file.rdbuf();
    const std::string bytes = read.str();
    if (!file && bytes.empty())
        return refuse("cannot read " + zip.u8string());
    // The end of the central directory: its signature within the last 64 KiB and 22 bytes.
    size_t end = bytes.size() >= 22 ? bytes.size() - 22 : std::string::npos;
    const size_t lowest = bytes.size() > 65557 ? bytes.size() - 65557 : 0;
    while (end != std::string::npos && end >= lowest && le(bytes, end, 4) != 0x06054b50)
        end = end == 0 ? std::string::npos : end - 1;
    if (end == std::string::npos || end < lowest)
        return refuse("not a ZIP archive");
    const uint32_t count = le(bytes, end + 10, 2);
    size_t at = le(bytes, end + 16, 4);
    for (uint32_t i = 0; i < count; ++i) {
        if (at + 46 > bytes.size() || le(bytes, at, 4) != 0x02014b50)
            return refuse("damaged central directory");
        const uint32_t method = le(bytes, at + 10, 2);
        const uint32_t packed = le(bytes, at + 20, 4), size = le(bytes, at + 24, 4);
        const uint32_t name_length = le(bytes, at + 28, 2), extra = le(bytes, at + 30, 2),
                       comment = le(bytes, at + 32, 2);
        const uint32_t local = le(bytes, at + 42, 4);
        if (at + 46 + name_length > bytes.size())
            return refuse("damaged central directory");
        const std::string name = bytes.substr(at + 46, name_length);
        at += 46 + name_length + extra + comment;

        const fs::path relative = inside(name);
        if (relative.empty())
            return refuse("refusing " + name);
        std::error_code ec;
        if (name.back() == '/') {
            fs::create_directories(folder / relative, ec);
            continue;
        }
        if (local + 30 > bytes.size() || le(bytes, local, 4) != 0x04034b50)
            return refuse("damaged entry " + name);
        const size_t data = local + 30 + le(bytes, local + 26, 2) + le(bytes, local + 28, 2);
        if (data + packed > bytes.size())
            return refuse("damaged entry " + name);
        std::string content;
        if (method == 0)
            content = bytes.substr(data, packed);
        else if (method != 8 || !inflate_raw(bytes.substr(data, packed), size, &content))
            return refuse("cannot unpack " + name);
        const fs::path target = folder / relative;
        fs::create_directories(target.parent_path(), ec);
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        if (!out)
            return refuse("cannot write " + target.u8string());
    }
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 5 || std::string(argv[1]) != "-xf" || std::string(argv[3]) != "-C")
        return refuse("usage: tar -xf <archive> -C <folder>");
    return unpack(fs::u8path(argv[2]), fs::u8path(argv[4]));
}
