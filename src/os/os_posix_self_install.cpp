// Self-installation, POSIX form: the payload linked into the program, SHA-256, volume checks and unzip.
#include "app_os.h"
#include "fault_point.h"

#include <sys/statfs.h>

#include <cstdio>
#include <system_error>

// Defined by the payload blob of a program built with a payload; weak, so every other program links without one.
extern "C" const unsigned char olvane_payload_begin[] __attribute__((weak));
extern "C" const unsigned char olvane_payload_end[] __attribute__((weak));

namespace app::os {
namespace fs = std::filesystem;
namespace {

// ---- SHA-256 (FIPS 180-4) ------------------------------------------------------------------------------------------

const uint32_t k_round[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

uint32_t rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

void compress(uint32_t state[8], const unsigned char *block) {
    uint32_t w[64];
    for (int i = 0; i < 16; ++i)
        w[i] = static_cast<uint32_t>(block[4 * i]) << 24 | static_cast<uint32_t>(block[4 * i + 1]) << 16 |
               static_cast<uint32_t>(block[4 * i + 2]) << 8 | block[4 * i + 3];
    for (int i = 16; i < 64; ++i) {
        uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4], f = state[5], g = state[6],
             h = state[7];
    for (int i = 0; i < 64; ++i) {
        uint32_t t1 = h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + k_round[i] + w[i];
        uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
}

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

int run_tool(const std::vector<std::string> &argv) {
    std::error_code ec;
    if (!fs::is_regular_file(argv[0], ec))
        return -1;
    Process process;
    std::string error;
    if (!start(argv, nullptr, &process, &error))
        return -1;
    return wait(process);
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
    if (!bytes && size)
        return {};
    uint32_t state[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                         0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    uint64_t whole = size;
    uint64_t done = 0;
    for (; whole - done >= 64; done += 64)
        compress(state, bytes + done);
    unsigned char tail[128] = {};
    size_t rest = static_cast<size_t>(whole - done);
    for (size_t i = 0; i < rest; ++i)
        tail[i] = bytes[done + i];
    tail[rest] = 0x80;
    size_t tail_size = rest + 9 <= 64 ? 64 : 128;
    uint64_t bits = whole * 8;
    for (int i = 0; i < 8; ++i)
        tail[tail_size - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
    for (size_t at = 0; at < tail_size; at += 64)
        compress(state, tail + at);
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (uint32_t word : state)
        for (int shift = 28; shift >= 0; shift -= 4)
            out += digits[(word >> shift) & 0xF];
    return out;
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
    default:
        return false;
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
    int code = run_tool({"/usr/bin/unzip", "-q", "-o", zip.string(), "-d", dest.string()});
    if (code == 0)
        return 0;
    // A half-filled folder from the failed tool is wiped before the next one starts.
    std::string ignored;
    remove_tree(dest, &ignored);
    std::error_code ec;
    fs::create_directories(dest, ec);
    int second = run_tool({"/usr/bin/bsdtar", "-xf", zip.string(), "-C", dest.string()});
    return second == -1 ? code : second;
}

} // namespace app::os
