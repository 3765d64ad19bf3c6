// Putting the carried payload (and this program) into a folder: the digest check, the unpack through the system's
// archive tools, and the renames that swap the new copies in, undone in reverse when one of them fails.
#include "self_install.h"

#include "app.h"
#include "home_moves.h"
#include "record_file.h"

#include "app_os.h"
#include "paths.h"

#include <cstdio>
#include <system_error>
#include <vector>

namespace app {

const char k_portable_text[] = "Vantor Olvane keeps everything in this folder: the app, the game (game\\) and your "
                               "game data, saves and settings (data\\). Move or copy the whole folder.\n";

namespace {

namespace fs = std::filesystem;

bool exists_at(const fs::path &path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

void remove_wholly(const fs::path &path) {
    std::string ignored;
    os::remove_tree(path, &ignored);
}

fs::path with_suffix(fs::path path, const char *suffix) {
    path += suffix;
    return path;
}

} // namespace

bool embedded(const unsigned char **bytes, uint32_t *size) {
    *bytes = nullptr;
    *size = 0;
    if (!*payload_digest())
        return false;
    return os::payload_resource(bytes, size) && *bytes && *size > 0;
}

std::string sha256(const unsigned char *bytes, uint32_t size) { return os::sha256_hex(bytes, size); }

std::string manifest_version(const std::string &text) {
    size_t open = quoted_value_at(text, "\"version\"");
    if (open == std::string::npos)
        return "";
    size_t close = text.find('"', open);
    return close == std::string::npos ? "" : text.substr(open, close - open);
}

std::string unpack_bytes(const unsigned char *bytes, uint32_t size, const std::string &digest, const fs::path &dest) {
    if (sha256(bytes, size) != digest)
        return "This program's setup files are damaged. Download it again.";
    const std::string not_written =
        "The setup files could not be written to " + text_of(os::temp_folder()) + " (is the disk full?).";
    // A new file under a name no other program can guess: nothing planted in a shared temporary folder is written
    // through. Then it is held open while the tools read it (on Windows no other process may change it meanwhile),
    // and what is unpacked is what the file holds: its digest is checked on the file as read back through that hold.
    os::NewFile out;
    std::string why;
    fs::path zip = os::new_temp_file(os::k_payload_zip_head, ".zip", &out, &why);
    if (zip.empty())
        return not_written;
    bool written = os::write_new(out, reinterpret_cast<const char *>(bytes), size);
    written = os::close_new(out) && written;
    os::InFile held;
    std::string back;
    if (!written || !os::hold_in(zip, &held) || !os::read_in(held, 0, static_cast<size_t>(size) + 1, &back) ||
        back.size() != size || sha256(reinterpret_cast<const unsigned char *>(back.data()), size) != digest) {
        os::close_in(held);
        os::remove_path(zip, &why);
        return not_written;
    }
    std::string().swap(back);
    os::make_folders(dest, &why);
    int code = os::unpack_zip(zip, dest);
    os::close_in(held);
    os::remove_path(zip, &why);
    if (code != 0 || !has_file(dest, "manifest.json")) {
        remove_wholly(dest);
        return "The setup files could not be unpacked into " + text_of(dest) + ".";
    }
    return "";
}

std::string unpack_payload(const fs::path &dest) {
    const unsigned char *bytes = nullptr;
    uint32_t size = 0;
    if (!embedded(&bytes, &size))
        return "This program carries no setup files.";
    return unpack_bytes(bytes, size, payload_digest(), dest);
}

std::string place_into(const fs::path &folder, bool program_too) {
    std::string why;
    os::make_folders(folder, &why);
    if (!os::writable(folder))
        return "Files cannot be created in " + text_of(folder) + ".";

    const std::string program = k_program;
    const fs::path payload_new = folder / "payload.new", program_new = folder / (program + ".new"),
                   digest_new = folder / "payload.sha256.new";
    auto drop_new_copies = [&] {
        remove_wholly(payload_new);
        os::remove_path(program_new, &why);
        os::remove_path(digest_new, &why);
    };

    remove_wholly(payload_new);
    std::string reason = unpack_payload(payload_new);
    if (!reason.empty())
        return reason;

    if (program_too) {
        fs::path me = os::program();
        if (me.empty() || !os::remove_path(program_new, &why) || !os::copy_file(me, program_new, &why)) {
            drop_new_copies();
            return "The app could not be copied to " + text_of(folder) + ".";
        }
    }
    // A text file: the system's own line end. Not being able to write it only means the next start unpacks again.
    const char *line_end = fs::path::preferred_separator == '\\' ? "\r\n" : "\n";
    bool digest =
        os::remove_path(digest_new, &why) && os::write_file(digest_new, std::string(payload_digest()) + line_end, &why);

    os::remove_path(with_suffix(folder / k_program, ".old"), &why);
    remove_wholly(folder / "payload.old");

    std::vector<Move> moves;
    if (program_too && exists_at(folder / k_program))
        moves.push_back({program, program + ".old"});
    if (exists_at(folder / "payload"))
        moves.push_back({"payload", "payload.old"});
    if (program_too)
        moves.push_back({program + ".new", program});
    moves.push_back({"payload.new", "payload"});
    if (digest)
        moves.push_back({"payload.sha256.new", "payload.sha256", true});
    why = make_moves(folder, moves, default_move_ops());
    if (!why.empty()) {
        drop_new_copies();
        return "The app could not be put in place in " + text_of(folder) + " (" + why + ").";
    }
    return "";
}

} // namespace app
