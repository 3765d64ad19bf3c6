// Self-installation, POSIX form: the payload linked into the program, SHA-256 (the system's libcrypto), volume
// checks and unpacking (the system's libarchive).
#include "app_os.h"
#include "log_line.h"
#include "fault_point.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

// Defined by the payload blob of a program built with a payload; weak, so every other program links without one.
extern "C" const unsigned char olvane_payload_begin[] __attribute__((weak));
extern "C" const unsigned char olvane_payload_end[] __attribute__((weak));

namespace app::os {
namespace fs = std::filesystem;
namespace {

// The statfs of the folder's nearest existing parent; false when none can be read.
bool volume_of(const fs::path &folder, struct statfs *info) {
    std::error_code ec;
    fs::path at = fs::absolute(folder, ec);
    if (ec)
        return false;
    for (;;) {
        if (::statfs(at.c_str(), info) == 0)
            return true;
        if (at == at.parent_path() || at.empty())
            return false;
        at = at.parent_path();
    }
}

// ---- Unpacking ------------------------------------------------------------------------------------------------------

void say_refused(const char *what, const char *name) {
    app::log_line("APP", "the setup files were not unpacked: %s (%s)", what, name ? name : "");
}

// The folders of `name` below `top`, opened one after another without following a link, made where missing; the last
// one open, or -1.
int open_parents(int top, const std::vector<std::string> &parts) {
    int at = ::dup(top);
    for (size_t i = 0; at >= 0 && i + 1 < parts.size(); ++i) {
        if (::mkdirat(at, parts[i].c_str(), 0755) != 0 && errno != EEXIST) {
            ::close(at);
            return -1;
        }
        int next = ::openat(at, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(at);
        at = next;
    }
    return at;
}

// An entry's path split into its names; false when it would leave the folder (absolute, or a ".." in it).
bool entry_parts(const std::string &name, std::vector<std::string> *parts) {
    if (name.empty() || name[0] == '/')
        return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        std::string part = name.substr(start, end - start);
        if (part == "..")
            return false;
        if (!part.empty() && part != ".")
            parts->push_back(part);
        start = end + 1;
    }
    return true;
}

// Writes the entry's data into a new file `leaf` of the folder `at`, with the entry's permissions.
bool write_entry(struct archive *archive, struct archive_entry *entry, int at, const std::string &leaf) {
    mode_t mode = (archive_entry_perm(entry) & 0777) | 0600;
    int fd = ::openat(at, leaf.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    bool ok = true;
    for (;;) {
        const void *block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        int got = archive_read_data_block(archive, &block, &size, &offset);
        if (got == ARCHIVE_EOF)
            break;
        if (got != ARCHIVE_OK) { // a warning here is a checksum that does not match
            ok = false;
            break;
        }
        const char *bytes = static_cast<const char *>(block);
        while (ok && size > 0) {
            ssize_t put = ::pwrite(fd, bytes, size, static_cast<off_t>(offset));
            if (put < 0 && errno == EINTR)
                continue;
            ok = put > 0;
            if (ok) {
                bytes += put;
                size -= static_cast<size_t>(put);
                offset += put;
            }
        }
        if (!ok)
            break;
    }
    return ::close(fd) == 0 && ok;
}

// Every entry of the archive into the folder `top`: folders and regular files only, never through a link, nothing
// outside it. False at the first entry that cannot be or must not be written.
bool unpack_entries(struct archive *archive, int top) {
    for (;;) {
        struct archive_entry *entry = nullptr;
        int got = archive_read_next_header(archive, &entry);
        if (got == ARCHIVE_EOF)
            return true;
        if (got < ARCHIVE_WARN) {
            say_refused("the archive is damaged", archive_error_string(archive));
            return false;
        }
        const char *utf8 = archive_entry_pathname_utf8(entry);
        const char *name = utf8 ? utf8 : archive_entry_pathname(entry);
        std::vector<std::string> parts;
        if (!name || !entry_parts(name, &parts)) {
            say_refused("an entry would land outside their folder", name);
            return false;
        }
        const mode_t type = archive_entry_filetype(entry);
        if (archive_entry_hardlink(entry) || (type != AE_IFREG && type != AE_IFDIR)) {
            say_refused("an entry is a link or a special file", name);
            return false;
        }
        if (parts.empty())
            continue; // the folder itself
        if (type == AE_IFDIR)
            parts.push_back("."); // every name is a folder to make
        int at = open_parents(top, parts);
        bool ok = at >= 0 && (type == AE_IFDIR || write_entry(archive, entry, at, parts.back()));
        if (at >= 0)
            ::close(at);
        if (!ok) {
            say_refused("an entry could not be written", name);
            return false;
        }
    }
}

} // namespace

bool payload_resource(const unsigned char **bytes, uint32_t *size) {
    *bytes = nullptr;
    *size = 0;
    const unsigned char *begin = olvane_payload_begin, *end = olvane_payload_end;
    if (!begin || !end || end <= begin)
        return false;
    size_t length = static_cast<size_t>(end - begin);
    if (length > UINT32_MAX)
        return false;
    *bytes = begin;
    *size = static_cast<uint32_t>(length);
    return true;
}

std::string sha256_hex(const unsigned char *bytes, uint32_t size) {
    static const unsigned char nothing = 0;
    if (!bytes && size)
        return {};
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes ? bytes : &nothing, size, digest, &length, EVP_sha256(), nullptr) != 1 || length != 32)
        return {};
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += digits[digest[i] >> 4];
        out += digits[digest[i] & 0xF];
    }
    return out;
}

bool carries_payload(const fs::path &program, const std::string &digest) {
    // The blob stands behind a mark and its 64-bit length (tools/payload/payload.cmake). The mark is put together
    // here, so that this program's own text of it is no whole copy; a false find fails the digest.
    const std::string mark = std::string("OLVANE-") + "PAYLOAD:\n";
    InFile file;
    if (digest.empty() || !open_in(program, &file))
        return false;
    bool carries = false;
    std::string chunk;
    const size_t step = 1 << 20;
    for (uint64_t at = 0; !carries && at < file.size; at += step) {
        if (!read_in(file, at, step + mark.size() + 8, &chunk))
            break;
        for (size_t found = chunk.find(mark); !carries && found != std::string::npos && found < step;
             found = chunk.find(mark, found + 1)) {
            uint64_t length = 0;
            if (found + mark.size() + 8 > chunk.size())
                continue;
            for (int i = 7; i >= 0; --i)
                length = length << 8 | static_cast<unsigned char>(chunk[found + mark.size() + i]);
            uint64_t begin = at + found + mark.size() + 8;
            std::string blob;
            if (length == 0 || length > UINT32_MAX || length > file.size - begin ||
                !read_in(file, begin, static_cast<size_t>(length), &blob) || blob.size() != length)
                continue;
            carries = sha256_hex(reinterpret_cast<const unsigned char *>(blob.data()),
                                 static_cast<uint32_t>(blob.size())) == digest;
        }
    }
    close_in(file);
    return carries;
}

bool network_volume(const fs::path &folder) {
    struct statfs info;
    if (!volume_of(folder, &info))
        return false;
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0x6969UL:     // NFS
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x517BUL:     // SMB
    case 0x564c:       // NCP
        return true;
    default: return false;
    }
}

bool fat_volume(const fs::path &folder) {
    struct statfs info;
    if (!volume_of(folder, &info))
        return false;
    unsigned long type = static_cast<unsigned long>(info.f_type);
    return type == 0x4d44UL /* FAT */ || type == 0x2011BAB0UL /* exFAT */;
}

int unpack_zip(const fs::path &zip, const fs::path &dest) {
    if (fault_point("unpack", dest))
        return -1;
    int top = ::open(dest.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (top < 0)
        return -1;
    struct archive *archive = archive_read_new();
    // Read through its central directory, as a whole archive, not as a stream of whatever entries come first.
    bool ok = archive && archive_read_support_format_zip_seekable(archive) == ARCHIVE_OK &&
              archive_read_open_filename(archive, zip.c_str(), 1 << 16) == ARCHIVE_OK;
    if (archive && !ok)
        say_refused("the archive cannot be read", archive_error_string(archive));
    ok = ok && unpack_entries(archive, top);
    if (archive)
        archive_read_free(archive);
    ::close(top);
    return ok ? 0 : 1;
}

} // namespace app::os
