// Paths and their UTF-8 text, and the compare of two paths' texts.
#include "paths.h"

namespace app {

std::filesystem::path path_of(const std::string &utf8) {
    try {
        return std::filesystem::u8path(utf8);
    } catch (...) {
        return std::filesystem::path();
    }
}

std::string text_of(const std::filesystem::path &path) {
    try {
        return path.u8string();
    } catch (...) {
        return std::string();
    }
}

namespace {

// The form both sides of same_path_text are compared in; on Windows "C:\Games\" and "c:/games"
// both come out as "c:/games".
std::u16string folded(const std::filesystem::path &path) {
    std::u16string units;
    try {
        units = path.lexically_normal().u16string();
    } catch (...) {
        return units;
    }
    // Normalising keeps a trailing separator, so it is cut here; the size test leaves a lone "/"
    // as the root instead of an empty text.
    while (units.size() > 1 && (units.back() == u'/' || units.back() == u'\\'))
        units.pop_back();
    for (char16_t &unit : units) {
        // Only A to Z are folded; accented letters still differ by case.
        if (unit >= u'A' && unit <= u'Z')
            unit = static_cast<char16_t>(unit - u'A' + u'a');
        else if (unit == u'\\')
            unit = u'/';
    }
    return units;
}

} // namespace

bool same_path_text(const std::filesystem::path &a, const std::filesystem::path &b) { return folded(a) == folded(b); }

} // namespace app
