// Feeds arbitrary bytes to the location record and manifest readers and to the reader of a home's list of renames,
// and checks that any home path written into a location line reads back unchanged and that a list that reads names
// only plain names inside the home and reads back the same from its own text.
#include "home_moves.h"
#include "self_install.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    if (app::home_in_location(text).size() > text.size())
        __builtin_trap();
    if (app::manifest_version(text).size() > text.size())
        __builtin_trap();
    if (app::home_in_location(app::location_line(text)) != text)
        __builtin_trap();
    std::vector<app::Move> moves, again;
    if (app::parse_moves(text, &moves)) {
        for (const app::Move &move : moves)
            for (const std::string *name : {&move.from, &move.to}) {
                if (name->empty() || (*name)[0] == '/' || name->find_first_of("\\:") != std::string::npos)
                    __builtin_trap();
                for (size_t start = 0; start <= name->size();) {
                    size_t end = name->find('/', start);
                    std::string part = name->substr(start, end == std::string::npos ? std::string::npos : end - start);
                    if (part.empty() || part == "." || part == "..")
                        __builtin_trap();
                    start = end == std::string::npos ? name->size() + 1 : end + 1;
                }
            }
        if (!app::parse_moves(app::moves_text(moves), &again) || !(again == moves))
            __builtin_trap();
    }
    return 0;
}
