// Paths and their UTF-8 text, both ways and never throwing, and the one way two paths' texts are compared.
#pragma once

#include <filesystem>
#include <string>

namespace app {

// The path a UTF-8 text names (on POSIX the bytes as they are); empty when the text cannot name one here.
std::filesystem::path path_of(const std::string &utf8);
// A path's UTF-8 text; "" when it has none (a Windows name that is not valid UTF-16).
std::string text_of(const std::filesystem::path &path);

// Both paths lexically normalised and compared as text, ignoring ASCII letter case, the kind of separator and a
// trailing separator, as Windows compares them.
bool same_path_text(const std::filesystem::path &a, const std::filesystem::path &b);

} // namespace app
