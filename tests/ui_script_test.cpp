// The scripted-run language and its step driver, without a window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui_script.h"

namespace {

// One script and the steps it must parse to. An empty list means the parser yields no step at all,
// and a null script is a case of its own.
struct ParseCase {
    const char *script;
    std::vector<ScriptStep> want; // only at_ms, kind, x, y, file, optional and max_attempts are compared
};

// Builds an expected step. The defaults are what a plain item parses to, 12 attempts and not
// optional, so a case spells out only what differs: uiopt passes true, uiwait passes 9000.
ScriptStep step(uint64_t at, ScriptKind kind, float x = 0, float y = 0, const std::string &file = "",
                bool optional = false, unsigned max_attempts = 12) {
    ScriptStep s;
    s.at_ms = at;
    s.kind = kind;
    s.x = x;
    s.y = y;
    s.file = file;
    s.optional = optional;
    s.max_attempts = max_attempts;
    return s;
}

TEST(UiScriptParse, ItemsOfEveryKindAndTheOnesSkipped) {
    const ParseCase cases[] = {
        {nullptr, {}},
        {"", {}},
        {";;;", {}},
        {"500:click:100:200;800:quit", {step(500, ScriptKind::CLICK, 100, 200), step(800, ScriptKind::QUIT)}},
        {"10:move:3.5:4.25", {step(10, ScriptKind::MOVE, 3.5f, 4.25f)}},
        {"0:ui:Play", {step(0, ScriptKind::TARGET, 0, 0, "Play")}},
        {"0:uiopt:display.fullscreen.on", {step(0, ScriptKind::TARGET, 0, 0, "display.fullscreen.on", true)}},
        {"0:uiwait:Mods", {step(0, ScriptKind::TARGET, 0, 0, "Mods", false, 9000)}},
        {"0:hover:a:b:c", {step(0, ScriptKind::HOVER, 0, 0, "a:b:c")}},
        {"5:text:hello world ", {step(5, ScriptKind::TEXT, 0, 0, "hello world ")}},
        {"5:text:a:b", {step(5, ScriptKind::TEXT, 0, 0, "a:b")}},
        {"7:shot:/tmp/a b.bmp", {step(7, ScriptKind::SHOT, 0, 0, "/tmp/a b.bmp")}},
        {"0:play", {step(0, ScriptKind::PLAY)}},
        {"3:quit:1:2", {step(3, ScriptKind::QUIT, 1, 2)}},
        {"0:resize:800.9:600", {step(0, ScriptKind::RESIZE, 800.9f, 600)}},
        // Steps keep item order; times need not grow.
        {"900:quit;100:play", {step(900, ScriptKind::QUIT), step(100, ScriptKind::PLAY)}},
        // Skipped: no name, unknown kind, upper case, a kind past 15 letters, no kind, no time, empty tails.
        {"0:ui:", {}},
        {"0:uiopt:;0:hover:;0:text:;0:shot:", {}},
        {"0:jump:1:1", {}},
        {"0:Click:1:1", {}},
        {"0:clickclickclickclick:1:1", {}},
        {"0", {}},
        {"quit", {}},
        {"0:ui", {}},
        // Sizes a window cannot take: not finite, not positive, cut to 0, beyond int, missing.
        {"0:resize:nan:600;0:resize:inf:600;0:resize:600:-inf;0:resize:-5:600;0:resize:0:600", {}},
        {"0:resize:0.5:600;0:resize:1e10:600;0:resize:3000000000:10;0:resize:800", {}},
        // A pointer position that is not a number.
        {"0:click:nan:1;0:move:1:inf", {}},
        // Bad items between good ones leave the good ones.
        {"1:quit;x;2:jump;3:play", {step(1, ScriptKind::QUIT), step(3, ScriptKind::PLAY)}},
    };
    for (const ParseCase &c : cases) {
        SCOPED_TRACE(c.script ? c.script : "(null)");
        const std::vector<ScriptStep> got = parse_script(c.script);
        // A wrong count ends the test here; otherwise the loop below could index past the end of
        // the shorter list.
        ASSERT_EQ(got.size(), c.want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].at_ms, c.want[i].at_ms);
            EXPECT_EQ(got[i].kind, c.want[i].kind);
            EXPECT_FLOAT_EQ(got[i].x, c.want[i].x);
            EXPECT_FLOAT_EQ(got[i].y, c.want[i].y);
            EXPECT_EQ(got[i].file, c.want[i].file);
            EXPECT_EQ(got[i].optional, c.want[i].optional);
            EXPECT_EQ(got[i].max_attempts, c.want[i].max_attempts);
            // Progress starts clear for every parsed step, so these two are checked against
            // constants and not listed in the cases.
            EXPECT_FALSE(got[i].done);
            EXPECT_EQ(got[i].attempts, 0u);
        }
    }
}

TEST(UiScriptParse, TailsStopAt511Characters) {
    // Of the 600 letters the first 511 are kept and the other 89 dropped. They must not spill into
    // an item of their own: the quit after the semicolon is still the second step.
    const std::string name(600, 'n');
    const std::vector<ScriptStep> got = parse_script(("0:ui:" + name + ";1:quit").c_str());
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].file, std::string(511, 'n'));
    EXPECT_EQ(got[1].kind, ScriptKind::QUIT);
}

// ---- Driver ---------------------------------------------------------------------------------------------------------

// Records what the driver did, with the script time of each act.
struct Recorder {
    // Each entry is the script time, the act and its arguments, so one comparison of the list
    // checks order, timing and values together.
    std::vector<std::string> acts;
    // Whoever drives the passes must set this to the time handed to script_run_due, or the
    // recorded times are wrong.
    uint64_t now = 0;
    int finds_before_found = 0; // find_target fails this many times, then finds (10, 20)
    bool never_found = false;
    // Counts failed looks too. With finds_before_found at 2, looks 1 and 2 fail and look 3 finds
    // the target.
    int finds = 0;

    // The ports hold a pointer to this recorder, so it must outlive them and stay where it is.
    ScriptPorts ports() {
        ScriptPorts p;
        p.find_target = [this](const std::string &name, float *x, float *y) {
            ++finds;
            // Recorded before the answer is known, so that a look that fails leaves its time in
            // the list as well.
            acts.push_back(std::to_string(now) + " find " + name);
            if (never_found || finds <= finds_before_found)
                return false;
            *x = 10;
            *y = 20;
            return true;
        };
        p.pointer_move = [this](float x, float y) {
            acts.push_back(std::to_string(now) + " move " + std::to_string(int(x)) + "," + std::to_string(int(y)));
        };
        p.left_button = [this](float x, float y, bool down) {
            acts.push_back(std::to_string(now) + (down ? " press " : " release ") + std::to_string(int(x)) + "," +
                           std::to_string(int(y)));
        };
        p.type_text = [this](const std::string &text) { acts.push_back(std::to_string(now) + " text " + text); };
        p.resize = [this](int w, int h) {
            acts.push_back(std::to_string(now) + " resize " + std::to_string(w) + "x" + std::to_string(h));
        };
        return p;
    }
};

// Runs passes every `step_ms` from 0 until a pass ends the run or `until` passes; one frame drawn per pass.
ScriptPass run(const char *script, Recorder &rec, uint64_t until, uint64_t step_ms = 10, uint64_t *ended_at = nullptr) {
    std::vector<ScriptStep> steps = parse_script(script);
    // Holds the click in progress from one pass to the next: move, press and release fall in
    // different passes, so one object serves the whole run.
    ScriptClick click;
    const ScriptPorts ports = rec.ports();
    uint64_t frames = 0;
    for (rec.now = 0; rec.now <= until; rec.now += step_ms) {
        // frames is the number drawn before this pass, so the first pass sees 0 and the fourth
        // sees 3.
        ScriptPass pass = script_run_due(steps, click, rec.now, frames, ports);
        // A shot is handed back in the pass, not sent through a port, so it is recorded here and
        // comes after the port calls of the same pass.
        if (!pass.shot.empty())
            rec.acts.push_back(std::to_string(rec.now) + " shot " + pass.shot);
        if (pass.end) {
            // Written only when a pass ends the run; if the time runs out first, the caller's
            // value stays.
            if (ended_at)
                *ended_at = rec.now;
            return pass;
        }
        ++frames;
    }
    return ScriptPass{};
}

TEST(UiScriptDriver, ClickMovesThenPressesThenReleasesAndQuitEnds) {
    Recorder rec;
    uint64_t ended = 0;
    const ScriptPass pass = run("500:click:100:200;800:quit", rec, 2000, 10, &ended);
    EXPECT_TRUE(pass.end);
    EXPECT_EQ(pass.result, 0);
    EXPECT_EQ(ended, 800u);
    // The press comes 60 ms after the move and the release 100 ms after the press: 500, 560, 660.
    // The click is over well before the quit at 800.
    const std::vector<std::string> want = {"500 move 100,200", "560 press 100,200", "660 release 100,200"};
    EXPECT_EQ(rec.acts, want);
}

TEST(UiScriptDriver, TargetIsRetriedEvery200msUntilItShows) {
    Recorder rec;
    rec.finds_before_found = 2;
    run("0:ui:Play", rec, 1000);
    // The click is timed from the look that succeeds, not from the step's own time of 0: found and
    // moved at 400, pressed at 460, released at 560.
    const std::vector<std::string> want = {"0 find Play",    "200 find Play",   "400 find Play",
                                           "400 move 10,20", "460 press 10,20", "560 release 10,20"};
    EXPECT_EQ(rec.acts, want);
}

TEST(UiScriptDriver, HoverPointsWithoutClicking) {
    Recorder rec;
    // A click would have pressed at 60 and released at 160, so 500 ms is long enough to show that
    // neither comes.
    run("0:hover:Mods", rec, 500);
    const std::vector<std::string> want = {"0 find Mods", "0 move 10,20"};
    EXPECT_EQ(rec.acts, want);
}

TEST(UiScriptDriver, MissingTargetIsLoggedOnceAfterTwelveAttempts) {
    struct Case {
        const char *script;
        int finds; // looks within 10 s
        bool logged;
    };
    const Case cases[] = {
        {"0:ui:Nowhere", 12, true},
        {"0:uiopt:Nowhere", 12, false},
        {"0:uiwait:Nowhere", 51, false}, // keeps looking: 0, 200, ... 10000
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        Recorder rec;
        rec.never_found = true;
        // Capture surrounds the run alone, so the text compared below is what the driver itself
        // wrote.
        testing::internal::CaptureStderr();
        run(c.script, rec, 10000);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(rec.finds, c.finds);
        // Only the plain ui step reports the miss. uiopt gives up silently, and uiwait has used
        // just 51 of its 9000 attempts by then.
        EXPECT_EQ(err, c.logged ? "[UI] script target missing: Nowhere\n" : "");
        if (c.finds == 12) {
            // Twelve looks 200 ms apart, the first at 0, put the last at 11 * 200 = 2200; nothing
            // may follow it in the remaining time.
            EXPECT_EQ(rec.acts.back(), "2200 find Nowhere");
        }
    }
}

TEST(UiScriptDriver, ShotWaitsForThreeDrawnFrames) {
    Recorder rec;
    run("0:shot:a.bmp;0:shot:b.bmp", rec, 100);
    // Pass 0, 1 and 2 have drawn 0, 1 and 2 frames; the fourth pass (30 ms) takes the shots, the later one winning.
    const std::vector<std::string> want = {"30 shot b.bmp"};
    EXPECT_EQ(rec.acts, want);
}

TEST(UiScriptDriver, PlayAndQuitInOnePassRunEveryDueStepAndTheLastDecides) {
    struct Case {
        const char *script;
        int result;
    };
    // Play ends the run with result 1 and quit with 0. When both are due in one pass, the later
    // item in the script sets the result, whichever kind it is.
    const Case cases[] = {{"100:play;100:quit", 0}, {"100:quit;100:play", 1}, {"100:play", 1}, {"100:quit", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        Recorder rec;
        uint64_t ended = 0;
        const ScriptPass pass = run(c.script, rec, 1000, 10, &ended);
        EXPECT_TRUE(pass.end);
        EXPECT_EQ(pass.result, c.result);
        EXPECT_EQ(ended, 100u);
    }
    // A step that ends the run does not cut its pass short: the text after play is still typed. It
    // must happen in that very pass, because run() makes no further one.
    Recorder rec;
    run("100:play;100:text:typed", rec, 1000);
    const std::vector<std::string> want = {"100 text typed"};
    EXPECT_EQ(rec.acts, want);
}

TEST(UiScriptDriver, LaterClickReplacesAPendingOne) {
    Recorder rec;
    // Passes come every 50 ms here, so the first press, due at 60, happens at 100. In that same
    // pass the second click takes over: the pending click is served first, then the due step, and
    // the release for 1,1 never comes. The second press is due at 160 and happens at 200.
    run("0:click:1:1;100:click:2:2", rec, 500, 50);
    const std::vector<std::string> want = {"0 move 1,1", "100 press 1,1", "100 move 2,2", "200 press 2,2",
                                           "300 release 2,2"};
    EXPECT_EQ(rec.acts, want);
}

TEST(UiScriptDriver, ResizeAndTextReachTheirPorts) {
    Recorder rec;
    // The parser keeps 800.9 as it is; the fraction is cut, not rounded, by the time the port gets
    // whole numbers.
    run("20:resize:800.9:600.2;40:text:abc", rec, 100);
    const std::vector<std::string> want = {"20 resize 800x600", "40 text abc"};
    EXPECT_EQ(rec.acts, want);
}

TEST(UiScriptDriver, StepsWaitWhilePassesDoNotRun) {
    // A minimised window runs no pass: a step due at 100 runs at the first pass after, with its own time then.
    std::vector<ScriptStep> steps = parse_script("100:click:5:5");
    // The passes are called by hand with chosen times, as run() cannot leave a gap. The steps and
    // the click are kept across all four calls because they carry the progress.
    ScriptClick click;
    Recorder rec;
    const ScriptPorts ports = rec.ports();
    rec.now = 0;
    script_run_due(steps, click, 0, 0, ports);
    // The step is 4900 ms late. Its press is timed from the move at 5000, so it is due at 5060 and
    // happens in the pass at 5100; the release follows 100 ms later.
    rec.now = 5000;
    script_run_due(steps, click, 5000, 1, ports);
    rec.now = 5100;
    script_run_due(steps, click, 5100, 2, ports);
    rec.now = 5200;
    script_run_due(steps, click, 5200, 3, ports);
    const std::vector<std::string> want = {"5000 move 5,5", "5100 press 5,5", "5200 release 5,5"};
    EXPECT_EQ(rec.acts, want);
}

} // namespace
