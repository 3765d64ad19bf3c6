// Scripted runs of the launcher window: the step language of OLVANE_LAUNCHER_SCRIPT and the driver that runs due
// steps once per drawn pass. No UI library here: the window hands the driver its ways to act (ScriptPorts).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class ScriptKind { CLICK, TARGET, HOVER, RESIZE, MOVE, SHOT, TEXT, PLAY, QUIT };

struct ScriptStep {
    uint64_t at_ms = 0; // on the script clock
    ScriptKind kind = ScriptKind::QUIT;
    float x = 0;
    float y = 0;
    std::string file; // a target name, the text to type or a file path
    bool done = false;
    unsigned attempts = 0;
    bool optional = false;
    unsigned max_attempts = 12;
};

// The steps of a script text, in item order; bad items are skipped. Null gives none.
std::vector<ScriptStep> parse_script(const char *text);

// A click in progress: the pointer has arrived, the press and the release are still to come (0: none pending).
struct ScriptClick {
    float x = 0;
    float y = 0;
    uint64_t press_ms = 0;
    uint64_t release_ms = 0;
};

// How the driver acts on the window. Each is called with no lock held; the window takes the UI lock inside.
struct ScriptPorts {
    std::function<bool(const std::string &name, float *x, float *y)> find_target;
    std::function<void(float x, float y)> pointer_move;
    std::function<void(float x, float y, bool down)> left_button; // a press is offered to the key capture first
    std::function<void(const std::string &text)> type_text;
    std::function<void(int width, int height)> resize;
};

// What one pass of the driver asks of the frame loop.
struct ScriptPass {
    bool end = false; // a play or quit step ran: leave the loop without drawing
    int result = 1;   // 1 play, 0 quit (the last such step of the pass decides)
    std::string shot; // write this pass's frame here ("" for none)
};

// Runs the pending press and release and every due step. `now_ms` is the script clock; `frames_drawn` the frames
// drawn and presented so far (a shot waits for three).
ScriptPass script_run_due(std::vector<ScriptStep> &steps, ScriptClick &click, uint64_t now_ms, uint64_t frames_drawn,
                          const ScriptPorts &ports);
