// UTF-8 spelling of one code point, shared by the readers that decode escapes and UTF-16 text.
#pragma once

#include <cstdint>
#include <string>

namespace app {

// Appends `cp` in UTF-8: one to four bytes by its size; the caller decides what counts as valid.
void append_utf8(std::string &out, uint32_t cp);

} // namespace app
