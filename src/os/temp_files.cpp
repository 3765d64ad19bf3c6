// New files in shared places, the parts that are the same on every system: following a link to the file it names,
// temporary files and folders under names no other program can guess, and clearing away what ended copies left.
#include "app_os.h"
#include "paths.h"

#include <system_error>
#include <vector>

namespace app::os {
namespace fs = std::filesystem;
namespace {

// The app's temporary entries that a later start may clear away. The removal script is not among them: its
// interpreter still reads it after the app that wrote it has ended.
constexpr const char *k_heads[] = {k_payload_zip_head, k_setup_scratch_head, k_update_scratch_head, k_save_import_head};

// head, this process's id, the label, random digits and the tail; empty when the system gives no random digits.
std::string new_name(const std::string &head, const std::string &label, const std::string &tail) {
    std::string digits = random_hex();
    if (digits.empty())
        return "";
    std::string name = head + std::to_string(process_id()) + "-";
    if (!label.empty())
        name += label + "-";
    return name + digits + tail;
}

// The process id a temporary entry's name carries after its head: digits up to a "-" or a "."; 0 when none.
unsigned long owner_of(const std::string &name, const std::string &head) {
    if (name.compare(0, head.size(), head) != 0)
        return 0;
    unsigned long id = 0;
    size_t at = head.size();
    for (; at < name.size() && name[at] >= '0' && name[at] <= '9'; ++at) {
        if (id > 0xFFFFFFFFUL / 10)
            return 0;
        id = id * 10 + static_cast<unsigned long>(name[at] - '0');
    }
    if (at == head.size() || at == name.size() || (name[at] != '-' && name[at] != '.'))
        return 0;
    return id;
}

// Tries fresh names until `make` creates one: a name already taken (planted there, or a rare repeat of the digits) is
// never used.
template <typename Make>
fs::path make_temp(const std::string &head, const std::string &label, const std::string &tail, Make make,
                   std::string *error) {
    fs::path folder = temp_folder();
    std::string why = "no temporary folder";
    for (int tries = 0; !folder.empty() && tries < 8; ++tries) {
        std::string name = new_name(head, label, tail);
        if (name.empty()) {
            why = "no random digits for a temporary name";
            break;
        }
        fs::path made = folder / name;
        if (make(made, &why)) {
            if (error)
                error->clear();
            return made;
        }
    }
    if (error)
        *error = why;
    return {};
}

} // namespace

fs::path link_target(const fs::path &path) {
    fs::path at = path;
    // A loop of links ends somewhere too: the replacement then fails on the last one looked at.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(at, ec)) || ec)
            return at;
        fs::path next = fs::read_symlink(at, ec);
        if (ec || next.empty())
            return at;
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    return at;
}

fs::path temp_folder() {
    std::error_code ec;
    fs::path folder = fs::temp_directory_path(ec);
    if (ec)
        return {};
    // Windows gives it with a trailing separator, which some of the standard library's calls cannot take.
    if (folder.has_relative_path() && folder.filename().empty())
        folder = folder.parent_path();
    return folder;
}

fs::path new_temp_folder(const std::string &head, const std::string &label, std::string *error) {
    auto make = [](const fs::path &path, std::string *why) { return create_new_folder(path, why); };
    return make_temp(head, label, "", make, error);
}

fs::path new_temp_file(const std::string &head, const std::string &tail, NewFile *file, std::string *error) {
    auto make = [file](const fs::path &path, std::string *why) { return create_new_file(path, file, why); };
    return make_temp(head, "", tail, make, error);
}

int remove_temp_leftovers() {
    fs::path folder = temp_folder();
    if (folder.empty())
        return 0;
    const unsigned long me = process_id();
    std::vector<fs::path> gone;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = text_of(it->path().filename()); // "" has no owner
        for (const char *head : k_heads) {
            unsigned long owner = owner_of(name, head);
            if (owner != 0 && owner != me && !process_running(owner))
                gone.push_back(it->path());
        }
    }
    int removed = 0;
    for (const fs::path &path : gone) {
        std::string ignored;
        // A link planted under one of these names goes as the link: nothing it leads to is touched.
        if (remove_tree(path, &ignored))
            ++removed;
    }
    return removed;
}

} // namespace app::os
