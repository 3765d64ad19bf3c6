// The free-space review on the wizard's last step: the three locations must be separate, the game copy must be
// there, and the drives must hold the build and the game's content. The check walks the game copy, so it runs on a
// worker; the page polls it each frame without waiting and shows its one line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace app {

struct SpaceReview {
    bool valid = false;
    std::string text;
};

// Takes a finished review's answer and starts one for the current choices (g_dump, g_root, g_data, g_hd) when the
// last answer is for others and none runs (each frame). The line to show: the answer for the current choices, or
// the waiting line while it is checked.
std::string space_review_poll();
// "Recheck space": the next poll checks again.
void space_review_recheck();
// The last answer holds for the current choices and lets setup start.
bool space_review_valid();
// A review runs on its worker.
bool space_review_pending();
// The longest lines a review answers with (large amounts), for the room the page's line keeps; null-terminated.
extern const char *const k_space_longest_answers[];

// The check itself; never throws, never touches module state.
SpaceReview review_space(std::string dump, std::string root, std::string data, bool hd);
// The free-space verdict for measured amounts (bytes); `same`: install and data share a drive.
SpaceReview space_verdict(uint64_t copy_bytes, bool hd, bool same, uint64_t install_free, uint64_t data_free);
// The nearest existing folder of `p` (itself, a parent, or the root it ends at).
std::filesystem::path existing_parent(const std::filesystem::path &p);
// `a` equals `b` or is one of its ancestors, element by element.
bool contains_path(const std::filesystem::path &a, const std::filesystem::path &b);

} // namespace app
