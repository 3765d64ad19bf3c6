// The receipt rewrite's text steps, for the tests; the rest of the receipt's interface is in app.h.
#pragma once

#include <filesystem>
#include <string>

namespace app {

// Replaces each occurrence of `from` that is a whole folder (followed by a separator, a double quote or
// the end of the text) by `to`; returns how many.
int replace_folder(std::string &text, const std::string &from, const std::string &to);

// The receipt text of a one-folder install moved or copied to `here`: the old install root (what comes before
// "\versions\" in its source) becomes `here`/game and its data folder `here`/data. False when the text names no
// old data folder, no install root, or already names `here`'s data folder.
bool moved_receipt(const std::string &text, const std::filesystem::path &here, std::string *moved,
                   std::filesystem::path *old_root);

} // namespace app
