// Self-installation: the payload this program carries, the home folder it installs itself into, and the install
// page that placement puts up when there is no usable home copy.
//
//   Install page     install_busy (the app screens ask it; the page's state is in install_choices.h)
//   Inside           what placement, the install page and their tests share: the payload, the home, the page's
//                    checks and state
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace app {

// ---- Install page -------------------------------------------------------------------------------

// The install page's worker is copying the app: the window may not close.
bool install_busy();

// ---- Inside ---------------------------------------------------------------------------------------

// The text of the marker file of a one-folder install.
extern const char k_portable_text[];
// The longest install folder a fresh install accepts, in UTF-16 code units.
inline constexpr size_t k_install_folder_max = 70;

// The SHA-256 of the carried payload, built in at build time; "" in a build without a payload.
const char *payload_digest();
// The payload's bytes; false without a built-in digest or without a non-empty payload.
bool embedded(const unsigned char **bytes, uint32_t *size);
std::string sha256(const unsigned char *bytes, uint32_t size);

// Puts the carried payload (and, with `program_too`, a copy of this program) into `folder`: "" or the reason.
std::string place_into(const std::filesystem::path &folder, bool program_too);
// Unpacks the carried payload into `dest`, which must not exist yet: "" or the reason.
std::string unpack_payload(const std::filesystem::path &dest);
// Checks the digest of `bytes` and unpacks them into `dest`: the work of `unpack_payload` on any bytes.
std::string unpack_bytes(const unsigned char *bytes, uint32_t size, const std::string &digest,
                         const std::filesystem::path &dest);

// <user base>/VantorOlvane/location.json; empty without a user base.
std::filesystem::path location_file();
std::filesystem::path default_home();
std::filesystem::path home();
std::filesystem::path recorded_home();
bool record_home(const std::filesystem::path &home);
// Just past the double quote that opens the value of `key` (given with its quotes): the first colon after the key,
// then the first double quote after that; npos when one of them is missing.
size_t quoted_value_at(const std::string &text, const std::string &key);
// The home path recorded in the text of a location record; "" when it names none.
std::string home_in_location(const std::string &text);
// The line location.json holds for `home`.
std::string location_line(const std::string &home);
// The two paths name the same file-system object (not the same text); false when either cannot be opened.
bool same_folder(const std::filesystem::path &a, const std::filesystem::path &b);
// The "version" of a payload manifest's text, read as placement reads it; "" when it is not there.
std::string manifest_version(const std::string &text);

// The page's checks.
std::string choices_problem(const std::filesystem::path &folder, const std::filesystem::path &dump);
std::string folder_problem(const std::filesystem::path &folder);
std::string foreign_entry(const std::filesystem::path &folder);
bool inside(const std::filesystem::path &outer, const std::filesystem::path &inner);

// The system dialogs' answers, on SDL's dialog thread: the first chosen path, nothing when cancelled.
void picked_folder(void *userdata, const char *const *files, int filter);
void picked_dump(void *userdata, const char *const *files, int filter);

// Puts the page up with these texts (placement's NeedsInstall); `retry` shows only the folder.
void install_page_show(const std::string &folder, const std::string &dump, const std::string &error, bool retry);
bool install_page_up();
bool install_page_retry();
std::string install_page_error();
std::string install_page_folder();

} // namespace app
