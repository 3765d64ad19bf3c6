// The peer: TagLib, reading the tags only (no audio properties), each file through a stream that counts what it reads.
#include "song_scan_peer.h"

#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <taglib/taglib.h>
#include <taglib/tfilestream.h>

namespace {

class CountingStream : public TagLib::FileStream {
public:
    // True opens the file read-only, so measuring never needs write access to the songs.
    explicit CountingStream(const char *path) : TagLib::FileStream(path, true) {}
    TagLib::ByteVector readBlock(unsigned long length) override {
        TagLib::ByteVector block = TagLib::FileStream::readBlock(length);
        // Counts what came back, not what was asked for: a 1024-byte request with 100 bytes left
        // in the file adds 100.
        bytes += block.size();
        return block;
    }
    uint64_t bytes = 0;
};

} // namespace

std::string peer_name() {
    return "TagLib " + std::to_string(TAGLIB_MAJOR_VERSION) + "." + std::to_string(TAGLIB_MINOR_VERSION);
}

bool peer_read(const std::string &path, PeerTags *out) {
    CountingStream stream(path.c_str());
    if (!stream.isOpen())
        return false;
    // FileRef borrows the stream without owning it, so the stream is declared first and outlives
    // it.
    TagLib::FileRef file(&stream, false);
    if (file.isNull() || !file.tag())
        return false;
    // True asks for UTF-8; false would give Latin-1 and lose other characters.
    out->title = file.tag()->title().to8Bit(true);
    out->artist = file.tag()->artist().to8Bit(true);
    out->album = file.tag()->album().to8Bit(true);
    out->bytes = stream.bytes;
    return true;
}
