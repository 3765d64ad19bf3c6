// The tag library the song scan is measured against, when it is installed: a file's title, artist and album as it
// reads them, and the bytes it read for them.
#pragma once

#include <cstdint>
#include <string>

struct PeerTags {
    std::string title, artist, album;
    uint64_t bytes = 0;
};

// The peer's name and version; empty when the bench was built without it.
std::string peer_name();
// False when the peer cannot read the file (or there is no peer).
bool peer_read(const std::string &path, PeerTags *out);
