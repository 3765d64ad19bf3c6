// Scripted runs: the step language and the step driver.
//
//   Parsing   parse_script and its item reader
//   Driver    script_run_due
#include "ui_script.h"
#include "log_line.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// ---- Parsing --------------------------------------------------------------------------------------------------------

constexpr unsigned k_wait_attempts = 9000; // "uiwait": half an hour at one look every 200 ms

// A window size the window can take: finite and at least one unit once cut to an integer, and within int.
bool usable_size(float v) { return std::isfinite(v) && v >= 1.0f && v < 2147483648.0f; }

// The rest of the item after "<time>:<kind>:", at most 511 characters; false when there is nothing.
bool read_tail(const char *item, const char *pattern, std::string *out) {
    unsigned long long at = 0;
    char tail[512];
    tail[0] = 0;
    // Either pattern gives 2 on a match, because sscanf does not count the suppressed %*[^:]. For
    // "500:text:" it stops after the time and gives 1. Only a semicolon ends the tail, so a text
    // or a path may hold colons.
    if (std::sscanf(item, pattern, &at, tail) != 2 || tail[0] == 0)
        return false;
    *out = tail;
    return true;
}

bool read_item(const char *item, ScriptStep *step) {
    unsigned long long at = 0;
    char kind[16];
    kind[0] = 0;
    float x = 0, y = 0;
    // Time and kind are enough here: "900:quit" passes with 2 matches and leaves x and y at 0. In
    // "900:ui:play" %f stops at the name, also giving 2, and read_tail scans the item again. %f
    // accepts "nan" and "inf", hence the tests below.
    if (std::sscanf(item, "%llu:%15[a-z]:%f:%f", &at, kind, &x, &y) < 2)
        return false;
    step->at_ms = at;
    step->x = x;
    step->y = y;
    const std::string k = kind;
    if (k == "click" || k == "move") {
        // A point that is not a number would reach the UI as a pointer position it cannot place.
        if (!std::isfinite(x) || !std::isfinite(y))
            return false;
        step->kind = k == "click" ? ScriptKind::CLICK : ScriptKind::MOVE;
        return true;
    }
    if (k == "resize") {
        // An infinite, negative or huge size would be cut to an int it does not fit.
        if (!usable_size(x) || !usable_size(y))
            return false;
        step->kind = ScriptKind::RESIZE;
        return true;
    }
    // These kinds differ in three fields: hover moves the pointer without clicking, uiopt keeps a
    // missing target out of the log, and uiwait raises the lookups from 12 to 9000.
    if (k == "ui" || k == "uiopt" || k == "uiwait" || k == "hover") {
        if (!read_tail(item, "%llu:%*[^:]:%511[^;]", &step->file))
            return false;
        step->kind = k == "hover" ? ScriptKind::HOVER : ScriptKind::TARGET;
        step->optional = k == "uiopt";
        if (k == "uiwait")
            step->max_attempts = k_wait_attempts;
        return true;
    }
    if (k == "text") {
        step->kind = ScriptKind::TEXT;
        return read_tail(item, "%llu:text:%511[^;]", &step->file);
    }
    if (k == "shot") {
        step->kind = ScriptKind::SHOT;
        return read_tail(item, "%llu:shot:%511[^;]", &step->file);
    }
    if (k == "play" || k == "quit") {
        step->kind = k == "play" ? ScriptKind::PLAY : ScriptKind::QUIT;
        return true;
    }
    return false;
}

} // namespace

std::vector<ScriptStep> parse_script(const char *text) {
    std::vector<ScriptStep> steps;
    if (!text)
        return steps;
    const char *start = text;
    for (;;) {
        const char *end = std::strchr(start, ';');
        const std::string item = end ? std::string(start, end) : std::string(start);
        // A new step for each item, so nothing from a refused item reaches the next. The empty
        // item after a trailing semicolon fails in read_item.
        ScriptStep step;
        if (read_item(item.c_str(), &step))
            steps.push_back(step);
        if (!end)
            break;
        start = end + 1;
    }
    return steps;
}

// ---- Driver ---------------------------------------------------------------------------------------------------------

ScriptPass script_run_due(std::vector<ScriptStep> &steps, ScriptClick &click, uint64_t now_ms, uint64_t frames_drawn,
                          const ScriptPorts &ports) {
    ScriptPass pass;
    // Pending button events go out before the steps, so a click started below gets its press in a
    // later pass at the earliest. Each time is cleared first, so it fires once. A slow pass sends
    // both in order: a click at 1000 is due at 1060 and 1160, and a pass at 1200 sends press, then
    // release.
    if (click.press_ms != 0 && now_ms >= click.press_ms) {
        click.press_ms = 0;
        if (ports.left_button)
            ports.left_button(click.x, click.y, true);
    }
    if (click.release_ms != 0 && now_ms >= click.release_ms) {
        click.release_ms = 0;
        if (ports.left_button)
            ports.left_button(click.x, click.y, false);
    }
    for (ScriptStep &step : steps) {
        if (step.done || step.at_ms > now_ms)
            continue;
        if (step.kind == ScriptKind::SHOT && frames_drawn < 3)
            continue;
        step.done = true;
        float x = step.x, y = step.y;
        if (step.kind == ScriptKind::TARGET || step.kind == ScriptKind::HOVER) {
            const bool found = ports.find_target && ports.find_target(step.file, &x, &y);
            if (!found) {
                ++step.attempts;
                // A miss puts the step back 200 ms from now while the other steps go on. With the
                // default of 12, misses 1 to 11 reschedule and the twelfth leaves the step done,
                // at least 2200 ms after the first lookup.
                if (step.attempts < step.max_attempts) {
                    step.done = false;
                    step.at_ms = now_ms + 200;
                } else if (!step.optional) {
                    app::log_line("UI", "script target missing: %s", step.file.c_str());
                }
                continue;
            }
        }
        switch (step.kind) {
        case ScriptKind::TEXT:
            if (ports.type_text)
                ports.type_text(step.file);
            break;
        // The casts drop the fraction, 1280.9 giving 1280; usable_size has already refused what
        // does not fit an int.
        case ScriptKind::RESIZE:
            if (ports.resize)
                ports.resize(static_cast<int>(x), static_cast<int>(y));
            break;
        case ScriptKind::CLICK:
        case ScriptKind::TARGET:
            if (ports.pointer_move)
                ports.pointer_move(x, y);
            click.x = x;
            click.y = y;
            click.press_ms = now_ms + 60;
            click.release_ms = now_ms + 160;
            break;
        case ScriptKind::MOVE:
        case ScriptKind::HOVER:
            if (ports.pointer_move)
                ports.pointer_move(x, y);
            break;
        // The loop goes on after this, so later due steps of the pass still act.
        case ScriptKind::PLAY:
            pass.end = true;
            pass.result = 1;
            break;
        case ScriptKind::QUIT:
            pass.end = true;
            pass.result = 0;
            break;
        case ScriptKind::SHOT: pass.shot = step.file; break;
        }
    }
    return pass;
}
