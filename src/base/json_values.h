// Flat JSON records: the top-level members of a JSON object as strings.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace app {

// The top-level members of the JSON object in `text`. String values are decoded to UTF-8; any other
// value (number, true, false, null, object, array) is kept as its JSON text. A malformed record gives
// the members read before the fault; a text that is not an object gives an empty map.
std::map<std::string, std::string> json_values(const std::string &text);

// A path spelled as the setup engine's JSON writer spells it: backslash and double quote escaped,
// printable ASCII as is, every other UTF-16 unit as "\u%04x". The receipt rewrite searches for it.
std::string json_escaped(const std::filesystem::path &path);

} // namespace app
