// The Songs page's Beatbox section: a game profile's jukebox, which songs it plays and in which order, saved into
// the profile's file in song-state at every change.
//
//   State      the profiles, the chosen one and its songs
//   Files      bb_dir, bb_list_profiles, bb_load, bb_save
//   Section    page_beatbox
#include <algorithm>
#include <string>
#include <vector>

#include "beatbox_file.h"
#include "paths.h"
#include "pc_folders.h"
#include "pc_ui_model.h"

namespace pcui {

namespace {

// ---- State ------------------------------------------------------------------------------------------------------

std::vector<std::string> g_bb_profiles;
// Position in g_bb_profiles, not a name. It means something only while that list has entries, so
// every use of it as an index comes after an empty check.
int g_bb_profile = 0;
std::vector<BeatboxSong> g_bb_songs;
// Comes out of bb_parse and goes back through bb_write_file as it was read; the page never edits
// it, so a save carries it over along with the edited songs.
std::string g_bb_retail;
std::string g_bb_status;
// False means the profiles and songs must be read again before the page is drawn; bb_load sets it,
// bb_mark_unread clears it.
bool g_bb_loaded = false;

const ImVec4 k_prompt_colour(1.0f, 0.75f, 0.2f, 1.0f);

// ---- Files ------------------------------------------------------------------------------------------------------

std::string bb_dir() { return folder_path(Folder::Data) + "/song-state"; }

// Needs a non-empty profile list, because it indexes without a check; bb_load and bb_save both
// return early on an empty one.
std::filesystem::path profile_file() {
    return app::path_of(bb_dir()) / app::path_of(g_bb_profiles[static_cast<size_t>(g_bb_profile)] + ".txt");
}

// The new list can be shorter than the old one: with index 3 and two profiles left, the index
// falls back to 0. An empty list also gives 0, which is then no valid entry.
void bb_list_profiles() {
    g_bb_profiles = bb_profiles_in(app::path_of(bb_dir()));
    if (g_bb_profile >= static_cast<int>(g_bb_profiles.size()))
        g_bb_profile = 0;
}

void bb_load() {
    g_bb_songs.clear();
    g_bb_retail.clear();
    // Set before the empty check, so that with no profiles the folder is not listed again on every
    // frame; the next bb_mark_unread starts a new read.
    g_bb_loaded = true;
    if (g_bb_profiles.empty())
        return;
    Beatbox read = bb_parse(bb_read_file(profile_file()));
    g_bb_songs = std::move(read.songs);
    g_bb_retail = std::move(read.retail);
}

void bb_save() {
    if (g_bb_profiles.empty())
        return;
    std::string error;
    bool saved = bb_write_file(profile_file(), g_bb_profiles[static_cast<size_t>(g_bb_profile)], g_bb_retail,
                               g_bb_songs, &error);
    // On a failure the edited songs stay in memory, so the page goes on showing them and the next
    // change tries the whole list again.
    g_bb_status = saved ? "Saved. The game uses it the next time this profile loads." : "Could not save the Beatbox.";
}

void profile_combo(float scale) {
    ImGui::SetNextItemWidth(240 * scale);
    const std::string &shown = g_bb_profiles[static_cast<size_t>(g_bb_profile)];
    if (ImGui::BeginCombo("Profile", shown.c_str())) {
        for (size_t i = 0; i < g_bb_profiles.size(); ++i) {
            if (ImGui::Selectable(g_bb_profiles[i].c_str(), static_cast<int>(i) == g_bb_profile)) {
                g_bb_profile = static_cast<int>(i);
                // Loading replaces the songs in memory without saving them first, since
                // page_beatbox has already tried to save each change in the frame that made it.
                bb_load();
            }
            ui_target(("songs.beatbox.profile." + g_bb_profiles[i]).c_str());
        }
        ImGui::EndCombo();
    }
    ui_target("songs.beatbox.profile");
}

} // namespace

// Only lowers the flag. The reading waits for the next page_beatbox call, so marking several times
// before then costs one read.
void bb_mark_unread() { g_bb_loaded = false; }

// ---- Section ----------------------------------------------------------------------------------------------------

void page_beatbox() {
    float scale = ui_scale();
    ImGui::SeparatorText("Beatbox");
    if (!g_bb_loaded) {
        // Listing comes first because it brings the index back into range, and bb_load builds its
        // file name from that index.
        bb_list_profiles();
        bb_load();
    }
    if (g_bb_profiles.empty()) {
        ImGui::TextWrapped("Load a profile in the game once (start Story or Battle with it) and its Beatbox appears "
                           "here.");
        return;
    }
    profile_combo(scale);

    // Counted once, before the table, so a box ticked in this frame shows in the count line on the
    // next one.
    int on = bb_count_on(g_bb_songs);
    ImGui::SameLine();
    if (on >= k_bb_on_limit)
        ImGui::TextColored(k_prompt_colour, "%d of %d songs on", on, k_bb_on_limit);
    else
        ImGui::Text("%d of %d songs on", on, k_bb_on_limit);
    // Wrapped: on a narrow window the line would run past the page's edge.
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyle().Colors[ImGuiCol_TextDisabled]);
    ImGui::TextWrapped("The songs this profile's Beatbox plays, in its order. Changes apply the next time the profile "
                       "loads.");
    ImGui::PopStyleColor();

    const ImGuiTableFlags flags =
        ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerH | ImGuiTableFlags_SizingStretchProp;
    bool changed = false;
    int swap_from = -1, swap_to = -1;
    if (ImGui::BeginTable("beatbox", 3, flags)) {
        ImGui::TableSetupColumn("On", ImGuiTableColumnFlags_WidthFixed, 50 * scale);
        ImGui::TableSetupColumn("Song");
        ImGui::TableSetupColumn("Order", ImGuiTableColumnFlags_WidthFixed, 110 * scale);
        ImGui::TableHeadersRow();
        int count = static_cast<int>(g_bb_songs.size());
        for (int i = 0; i < count; ++i) {
            BeatboxSong &song = g_bb_songs[static_cast<size_t>(i)];
            // Every row uses the same "##on", "##up" and "##down" labels; the pushed ID keeps
            // their ImGui identities apart. It must be popped at the end of each row.
            ImGui::PushID(10000 + i);
            ImGui::TableNextRow();

            ImGui::TableNextColumn();
            bool song_on = bb_on(song);
            // At the limit only songs that are off are locked. Those that are on can still be
            // unticked, which frees a place.
            ImGui::BeginDisabled(!song_on && on >= k_bb_on_limit);
            if (ImGui::Checkbox("##on", &song_on)) {
                // Replaces the two lowest bits with 3 for on or 2 for off and keeps the higher
                // ones: a state of 7 turned off becomes 6, and turned on again 7.
                song.state = (song.state & ~3) | (song_on ? 3 : 2);
                changed = true;
            }
            ImGui::EndDisabled();
            ui_target(("songs.beatbox.on." + song.id).c_str());

            ImGui::TableNextColumn();
            ImGui::TextUnformatted(song.label.c_str());

            ImGui::TableNextColumn();
            // The arrow is drawn on the first row too, where a press does nothing; the down arrow
            // acts the same on the last row.
            if (ImGui::ArrowButton("##up", ImGuiDir_Up) && i > 0)
                swap_from = i, swap_to = i - 1;
            ui_target(("songs.beatbox.up." + song.id).c_str());
            ImGui::SameLine();
            if (ImGui::ArrowButton("##down", ImGuiDir_Down) && i + 1 < count)
                swap_from = i, swap_to = i + 1;
            ui_target(("songs.beatbox.down." + song.id).c_str());
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    // The swap waits until the table is done, because inside the loop `song` refers to a slot in
    // the vector: swapping there would make the rest of the row use another song's id. -1 means no
    // arrow was pressed.
    if (swap_from >= 0) {
        std::swap(g_bb_songs[static_cast<size_t>(swap_from)], g_bb_songs[static_cast<size_t>(swap_to)]);
        changed = true;
    }
    // One save per frame covers both a ticked box and a move, and it must follow the swap so that
    // the file gets the new order.
    if (changed)
        bb_save();
    if (!g_bb_status.empty())
        ImGui::TextDisabled("%s", g_bb_status.c_str());
}

} // namespace pcui
