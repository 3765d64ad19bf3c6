// The mod manager runner's face to the rest of the app (module pc_mods).
#pragma once

namespace pcui {

// An interrupted mod transaction waits for recovery: "journal.json" stands in the mod manager's state
// folder (any kind of entry).
bool mod_recovery_needed();

} // namespace pcui

extern "C" {

// 1 while a mod recovery is pending, else 0; start-up then shows the launcher even with [launcher] skip on.
int pc_mods_needs_recovery(void);

} // extern "C"
