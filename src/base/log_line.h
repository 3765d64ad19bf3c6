// One tagged line of the session log ("[APP] ..."): standard error, written in one piece and flushed, so lines from
// several threads never mix and nothing is lost when the process ends.
#pragma once

namespace app {

// "[<tag>] " + the formatted text + a line end. The tags the app writes: APP, UI, INPUT, SETTINGS, SAVE-IMPORT,
// FAULT.
void log_line(const char *tag, const char *format, ...) __attribute__((format(printf, 2, 3)));

} // namespace app
