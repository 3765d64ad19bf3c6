// No peer: TagLib was not found when the bench was built (Debian's libtag1-dev provides it).
#include "song_scan_peer.h"

std::string peer_name() { return ""; }

bool peer_read(const std::string &, PeerTags *) { return false; }
