// Putting the carried payload (and this program) into a folder: the digest check, the unpack through the system's
// archive tools, and the renames that swap the new copies in, undone in reverse when one of them fails.
#include "self_install.h"

#include "app.h"
#include "record_file.h"

#include "app_os.h"

#include <chrono>
#include <cstdio>
#include <system_error>
#include <thread>
#include <utility>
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

// Anti-virus scanners open freshly unpacked files for a moment, and Windows refuses to rename a folder while any
// file in it is open: each step is tried for about ten seconds.
bool rename_patiently(const fs::path &from, const fs::path &to, std::string *why) {
    std::error_code ec;
    for (int tries = 0; tries < 40; ++tries) {
        fs::rename(from, to, ec);
        if (!ec)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    *why = ec.message();
    return false;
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

std::string unpack_bytes(const unsigned char *bytes, uint32_t size, const std::string &digest,
                         const fs::path &dest) {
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
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!os::writable(folder))
        return "Files cannot be created in " + text_of(folder) + ".";

    const fs::path program = folder / k_program;
    fs::path program_new = program, program_old = program;
    program_new += ".new";
    program_old += ".old";
    const fs::path payload = folder / "payload", payload_new = folder / "payload.new",
                   payload_old = folder / "payload.old";

    remove_wholly(payload_new);
    std::string reason = unpack_payload(payload_new);
    if (!reason.empty())
        return reason;

    if (program_too) {
        fs::remove(program_new, ec);
        fs::path me = os::program();
        ec.clear();
        if (me.empty() || !fs::copy_file(me, program_new, fs::copy_options::overwrite_existing, ec) || ec) {
            remove_wholly(payload_new);
            return "The app could not be copied to " + text_of(folder) + ".";
        }
    }

    fs::remove(program_old, ec);
    remove_wholly(payload_old);

    std::vector<std::pair<fs::path, fs::path>> steps;
    if (program_too && exists_at(program))
        steps.emplace_back(program, program_old);
    if (exists_at(payload))
        steps.emplace_back(payload, payload_old);
    if (program_too)
        steps.emplace_back(program_new, program);
    steps.emplace_back(payload_new, payload);

    for (size_t done = 0; done < steps.size(); ++done) {
        std::string why;
        if (rename_patiently(steps[done].first, steps[done].second, &why))
            continue;
        std::fprintf(stderr, "[APP] could not rename %s to %s: %s\n", text_of(steps[done].first).c_str(),
                     text_of(steps[done].second).c_str(), why.c_str());
        for (size_t back = done; back-- > 0;)
            fs::rename(steps[back].second, steps[back].first, ec);
        remove_wholly(payload_new);
        fs::remove(program_new, ec);
        return "The app could not be put in place in " + text_of(folder) + " (" + why + ").";
    }

    // A text file: the system's own line end. Not being able to write it only means the next start unpacks again.
    const char *line_end = fs::path::preferred_separator == '\\' ? "\r\n" : "\n";
    std::string ignored;
    os::replace_file(folder / "payload.sha256", std::string(payload_digest()) + line_end, ".tmp", &ignored);
    return "";
}

} // namespace app
