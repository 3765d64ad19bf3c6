// The receipt rewrite's text step, for the tests; the rest of the receipt's interface is in app.h.
#pragma once

#include <string>

namespace app {

// Replaces each occurrence of `from` that is a whole folder (followed by a separator, a double quote or
// the end of the text) by `to`; returns how many.
int replace_folder(std::string &text, const std::string &from, const std::string &to);

} // namespace app
