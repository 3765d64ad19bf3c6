// Music files built byte by byte for the tag reader's tests and the song scan bench: ID3v2 frames and ID3v1 blocks,
// FLAC metadata blocks, Ogg pages of Vorbis headers, RIFF chunks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace song_files {

inline std::string be32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }
inline std::string le32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
inline std::string synchsafe(uint32_t v) {
    return {char((v >> 21) & 0x7F), char((v >> 14) & 0x7F), char((v >> 7) & 0x7F), char(v & 0x7F)};
}

// An ID3v2 frame of version 3 or 4: the id, the size, two flag bytes, then an encoding byte and the text.
inline std::string frame(int version, const std::string &id, char encoding, const std::string &text) {
    std::string body = std::string(1, encoding) + text;
    return id + (version == 4 ? synchsafe(uint32_t(body.size())) : be32(uint32_t(body.size()))) + std::string(2, '\0') +
           body;
}
inline std::string frame22(const std::string &id, char encoding, const std::string &text) {
    std::string body = std::string(1, encoding) + text;
    uint32_t n = uint32_t(body.size());
    return id + std::string{char(n >> 16), char(n >> 8), char(n)} + body;
}
inline std::string id3v2(int version, const std::string &frames, char flags = 0, const std::string &extended = "") {
    std::string body = extended + frames;
    return std::string("ID3") + char(version) + '\0' + flags + synchsafe(uint32_t(body.size())) + body;
}
inline std::string field30(const std::string &text) {
    std::string out = text.substr(0, 30);
    out.resize(30, '\0');
    return out;
}
inline std::string id3v1(const std::string &title, const std::string &artist, const std::string &album) {
    std::string block = "TAG" + field30(title) + field30(artist) + field30(album);
    block.resize(128, '\0');
    return block;
}
inline std::string utf16le_bom(const std::u16string &text) {
    std::string out = "\xFF\xFE";
    for (char16_t c : text)
        out += {char(c & 0xFF), char(c >> 8)};
    return out;
}

inline std::string vorbis_comment_block(const std::vector<std::string> &comments) {
    std::string vc = le32(6) + "tester" + le32(uint32_t(comments.size()));
    for (const std::string &c : comments)
        vc += le32(uint32_t(c.size())) + c;
    return vc;
}
// A cover picture block's body with `size` bytes of picture.
inline std::string picture_block(size_t size) {
    return be32(3) + be32(10) + "image/jpeg" + be32(5) + "Cover" + be32(600) + be32(600) + be32(24) + be32(0) +
           be32(uint32_t(size)) + std::string(size, '\x5A');
}
// A FLAC stream: STREAMINFO, then the blocks (type, body) in order, the last one marked so.
inline std::string flac_blocks(const std::vector<std::pair<int, std::string>> &blocks) {
    std::string info;
    info += std::string{0x10, 0x00, 0x10, 0x00}; // block sizes 4096
    info += std::string(6, '\0');                // frame sizes unknown
    // 44100 Hz, 2 channels, 16 bits, no sample count.
    uint64_t packed = (uint64_t(44100) << 44) | (uint64_t(1) << 41) | (uint64_t(15) << 36);
    for (int i = 7; i >= 0; --i)
        info += char(packed >> (i * 8));
    info += std::string(16, '\0');
    auto block = [](int type, bool last, const std::string &body) {
        uint32_t n = uint32_t(body.size());
        return std::string{char((last ? 0x80 : 0) | type), char(n >> 16), char(n >> 8), char(n)} + body;
    };
    std::string out = "fLaC" + block(0, blocks.empty(), info);
    for (size_t i = 0; i < blocks.size(); ++i)
        out += block(blocks[i].first, i + 1 == blocks.size(), blocks[i].second);
    return out;
}
inline std::string flac(const std::vector<std::string> &comments) {
    return flac_blocks({{4, vorbis_comment_block(comments)}});
}

inline std::string wav(const std::string &info_chunks, const std::string &before = "") {
    std::string list = "LIST" + le32(uint32_t(4 + info_chunks.size())) + "INFO" + info_chunks;
    std::string body = "WAVE" + before + list;
    return "RIFF" + le32(uint32_t(body.size())) + body;
}
inline std::string sub_chunk(const std::string &id, const std::string &text) {
    std::string out = id + le32(uint32_t(text.size())) + text;
    if (text.size() & 1)
        out += '\0';
    return out;
}

// The packets of an Ogg stream's pages, joined from their segments.
inline std::vector<std::string> ogg_packets_of(const std::string &stream) {
    std::vector<std::string> packets;
    std::string packet;
    for (size_t at = 0; at + 27 <= stream.size();) {
        size_t segments = uint8_t(stream[at + 26]);
        size_t body = at + 27 + segments;
        for (size_t s = 0; s < segments; ++s) {
            size_t length = uint8_t(stream[at + 27 + s]);
            packet += stream.substr(body, length);
            body += length;
            if (length < 255)
                packets.push_back(packet), packet.clear();
        }
        at = body;
    }
    return packets;
}

inline uint32_t ogg_crc(const std::string &page) {
    uint32_t crc = 0;
    for (unsigned char byte : page) {
        crc ^= uint32_t(byte) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// Pages for the packets, the first alone on its page as the format wants, each page with its checksum.
inline std::string ogg_stream(const std::vector<std::string> &packets) {
    std::vector<std::vector<std::string>> pages = {{packets.at(0)}, {}};
    for (size_t i = 1; i < packets.size(); ++i)
        pages.back().push_back(packets[i]);
    std::string out;
    uint32_t sequence = 0;
    for (const std::vector<std::string> &on_page : pages) {
        std::string lacing, body;
        bool continued = false, ended = false; // the page goes on with a packet / a packet ends on it
        auto flush = [&]() {
            std::string page = std::string("OggS") + '\0' + char(sequence == 0 ? 2 : continued ? 1 : 0);
            page += std::string(8, ended ? '\0' : '\xFF'); // no granule position when no packet ends here
            page += le32(77) + le32(sequence++) + le32(0) + char(lacing.size()) + lacing + body;
            page.replace(22, 4, le32(ogg_crc(page)));
            out += page;
            lacing.clear();
            body.clear();
            ended = false;
        };
        for (const std::string &packet : on_page) {
            for (size_t at = 0;; at += 255) {
                if (lacing.size() == 255) {
                    flush();
                    continued = at > 0;
                }
                size_t length = std::min<size_t>(255, packet.size() - at);
                lacing += char(length);
                body += packet.substr(at, length);
                if (length < 255)
                    break;
            }
            ended = true;
        }
        flush();
    }
    return out;
}

inline std::string vorbis_comments(const std::vector<std::string> &comments) {
    std::string packet = "\x03vorbis" + le32(4) + "test" + le32(uint32_t(comments.size()));
    for (const std::string &c : comments)
        packet += le32(uint32_t(c.size())) + c;
    return packet + '\x01';
}

inline std::string apic(int version, size_t size) {
    return frame(version, "APIC", 0, std::string("image/jpeg\0\x03\0", 13) + std::string(size, '\x5A'));
}

inline std::string riff_chunk(const std::string &id, const std::string &body) {
    std::string out = id + le32(uint32_t(body.size())) + body;
    if (body.size() & 1)
        out += '\0';
    return out;
}
inline std::string riff(const std::string &chunks) {
    return "RIFF" + le32(uint32_t(4 + chunks.size())) + "WAVE" + chunks;
}
} // namespace song_files
