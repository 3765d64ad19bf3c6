// UTF-8: the spelling of one code point, shared by the readers that decode escapes and UTF-16 text, and its reading.
#pragma once

#include <cstdint>
#include <string>

namespace app {

// Appends `cp` in UTF-8: one to four bytes by its size; the caller decides what counts as valid.
void append_utf8(std::string &out, uint32_t cp);
// Reads the code point at `i` and moves `i` past it; false (nothing moved) at a byte that starts no well-formed one:
// a stray or missing continuation byte, an overlong form, a surrogate or a value past U+10FFFF.
bool next_code_point(const std::string &text, size_t &i, char32_t &out);
// How many of the first `room` bytes of `text` to keep so that a cut never splits a character (all of it that fits).
size_t utf8_fit(const std::string &text, size_t room);
// Every byte of `text` belongs to a well-formed code point ("" is valid).
bool valid_utf8(const std::string &text);

} // namespace app
