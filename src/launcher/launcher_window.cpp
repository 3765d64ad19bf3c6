// The launcher window: the SDL window and renderer, the frame loop that feeds events to the UI, runs scripted
// steps, draws the app's screens or the launcher pages, and writes frames to BMP files for unattended runs.
//
//   Fitting and shots   fit_launcher, save_frame
//   Script ports        how scripted steps reach the UI
//   Frame loop          pc_launcher_window
#include "pc_ui.h"
#include "log_line.h"

#include <SDL3/SDL.h>
#include <imgui_impl_sdlrenderer3.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app_screens.h"
#include "pc_input.h"
#include "ui_script.h"

namespace {

// ---- Fitting and shots ----------------------------------------------------------------------------------------------

// Fits the outer bounds, borders included: at 300 % scaling a 720-unit client area alone would fill a 2160-pixel
// display before the title bar and the task bar.
void fit_launcher(SDL_Window *window, bool initial) {
    // Without usable bounds there is nothing to fit against, so the window keeps whatever size and
    // place it has.
    SDL_Rect usable;
    if (!SDL_GetDisplayUsableBounds(SDL_GetDisplayForWindow(window), &usable))
        return;
    int top = 0, left = 0, bottom = 0, right = 0;
    // When the border sizes cannot be had, the fit goes on with the client area alone.
    if (!SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right))
        top = left = bottom = right = 0;
    float scale = SDL_GetWindowDisplayScale(window);
    // Written as a negated comparison so that 0, which SDL returns on failure, and NaN both end up
    // as 1.
    if (!(scale >= 1.0f))
        scale = 1.0f;
    const int margin = static_cast<int>(8 * scale);
    // At scale 3 the margin is 24. With 2016 usable rows and a title bar of 90, most_h is 2016 -
    // 90 - 48 = 1878, so the 2160 rows wanted at the start are cut to 1878.
    int most_w = usable.w - left - right - 2 * margin;
    int most_h = usable.h - top - bottom - 2 * margin;
    if (most_w < 1)
        most_w = 1;
    if (most_h < 1)
        most_h = 1;
    const int min_w = static_cast<int>(640 * scale), min_h = static_cast<int>(400 * scale);
    // The minimum may not exceed what fits, or SDL would hold the window larger than the display
    // allows. At scale 3 it asks for 1920x1200 and gets less on a small screen.
    SDL_SetWindowMinimumSize(window, min_w < most_w ? min_w : most_w, min_h < most_h ? min_h : most_h);

    int w = 0, h = 0;
    // Only the first fit picks a size; later ones start from the user's current size and at most
    // shrink it.
    if (initial) {
        w = static_cast<int>(1100 * scale);
        h = static_cast<int>(720 * scale);
    } else {
        SDL_GetWindowSize(window, &w, &h);
    }
    if (w > most_w)
        w = most_w;
    if (h > most_h)
        h = most_h;
    SDL_SetWindowSize(window, w, h);

    int x = 0, y = 0;
    if (initial) {
        x = usable.x + (usable.w - w) / 2;
        y = usable.y + (usable.h - h) / 2;
    } else {
        SDL_GetWindowPosition(window, &x, &y);
    }
    // SDL positions the client area, with the borders outside it, so the left and top borders push
    // the low limits in and the right and bottom borders the high ones. At w == most_w both x
    // limits are the same.
    const int x_hi = usable.x + usable.w - w - right - margin, x_lo = usable.x + left + margin;
    const int y_hi = usable.y + usable.h - h - bottom - margin, y_lo = usable.y + top + margin;
    if (x > x_hi)
        x = x_hi;
    // The low limit is applied last and wins if the two cross, which happens only when most_w or
    // most_h was raised to 1. The left and top edges then stay on screen.
    if (x < x_lo)
        x = x_lo;
    if (y > y_hi)
        y = y_hi;
    if (y < y_lo)
        y = y_lo;
    SDL_SetWindowPosition(window, x, y);
}

void save_frame(SDL_Renderer *renderer, const std::string &path) {
    // Must run before SDL_RenderPresent, since the back buffer's contents are undefined
    // afterwards. The surface returned belongs to this function and is destroyed below.
    SDL_Surface *frame = SDL_RenderReadPixels(renderer, nullptr);
    if (!frame) {
        app::log_line("UI", "launcher: cannot read the frame: %s", SDL_GetError());
        return;
    }
    if (SDL_SaveBMP(frame, path.c_str()))
        app::log_line("UI", "launcher: frame written to %s (%dx%d)", path.c_str(), frame->w, frame->h);
    else
        app::log_line("UI", "launcher: cannot write %s: %s", path.c_str(), SDL_GetError());
    SDL_DestroySurface(frame);
}

// ---- Script ports ---------------------------------------------------------------------------------------------------

// Events made by steps carry window coordinates; the UI takes them with the scale 1.
void feed(const SDL_Event &event, bool offer_to_capture) {
    // One lock spans the offer to the capture and the hand-over to the UI, so nothing else that
    // takes the lock comes between them. An event the capture accepts does not reach the UI.
    ui_lock();
    if (!offer_to_capture || !ui_capture_sdl_event(&event))
        ui_sdl_event(&event, 1, 1);
    ui_unlock();
}

// The lambdas keep the raw window pointer, so the ports must not be used after SDL_DestroyWindow.
ScriptPorts script_ports(SDL_Window *window) {
    ScriptPorts ports;
    ports.find_target = [](const std::string &name, float *x, float *y) {
        ui_lock();
        const bool found = ui_test_target(name.c_str(), x, y);
        ui_unlock();
        return found;
    };
    ports.pointer_move = [window](float x, float y) {
        SDL_Event event{};
        event.type = SDL_EVENT_MOUSE_MOTION;
        event.motion.windowID = SDL_GetWindowID(window);
        event.motion.x = x;
        event.motion.y = y;
        feed(event, false);
    };
    ports.left_button = [window](float x, float y, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP;
        event.button.windowID = SDL_GetWindowID(window);
        event.button.button = SDL_BUTTON_LEFT;
        event.button.down = down;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
        // Only the press is offered to a running capture; the release goes straight to the UI.
        feed(event, down);
    };
    ports.type_text = [window](const std::string &text) {
        SDL_Event event{};
        event.type = SDL_EVENT_TEXT_INPUT;
        event.text.windowID = SDL_GetWindowID(window);
        // The event merely borrows the string's bytes. They stay valid because feed is called
        // before text goes out of scope.
        event.text.text = text.c_str();
        feed(event, false);
    };
    ports.resize = [window](int width, int height) { SDL_SetWindowSize(window, width, height); };
    return ports;
}

// The pending scripted click survives across windows of one process.
ScriptClick g_click;

} // namespace

// ---- Frame loop -----------------------------------------------------------------------------------------------------

extern "C" int pc_launcher_window(int *open_setup) {
    // Cleared first, so the early failure returns also leave a defined value. The result is -1
    // when no window or renderer could be made, 0 for quit and 1 for play; a script can end the
    // loop with a result of its own.
    if (open_setup)
        *open_setup = 0;
    SDL_Window *window = SDL_CreateWindow("Vantor: Quillmar - Launcher", 1100, 720,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIGH_PIXEL_DENSITY);
    if (!window) {
        app::log_line("UI", "launcher: no window (%s)", SDL_GetError());
        return -1;
    }
    SDL_Renderer *renderer = SDL_CreateRenderer(window, nullptr);
    if (!renderer) {
        app::log_line("UI", "launcher: no renderer (%s)", SDL_GetError());
        SDL_DestroyWindow(window);
        return -1;
    }
    SDL_SetRenderVSync(renderer, 1);
    fit_launcher(window, true);

    ui_lock();
    // The renderer backend stores its state in the current ImGui context, so the context must
    // exist first. The shutdown below goes in reverse order.
    ui_context_begin(window);
    ImGui_ImplSDLRenderer3_Init(renderer);
    ui_unlock();

    // SDL3 sends no text input events for a window until this is called, and text fields would
    // stay empty.
    SDL_StartTextInput(window);
    SDL_RaiseWindow(window);
    app::log_line("UI", "launcher shown");

    const char *shot_env = std::getenv("OLVANE_WINDOW_SHOT");
    const bool window_shot = shot_env != nullptr;
    const std::string window_shot_path = shot_env ? shot_env : "";
    std::vector<ScriptStep> steps = parse_script(std::getenv("OLVANE_LAUNCHER_SCRIPT"));
    const ScriptPorts ports = script_ports(window);
    const uint64_t script_start = SDL_GetTicks();
    uint64_t frames = 0;
    bool done = false;
    int result = 1;
    bool setup = false;
    std::string pending_shot;

    while (!done) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            switch (event.type) {
            case SDL_EVENT_QUIT:
            case SDL_EVENT_WINDOW_CLOSE_REQUESTED:
                // While a screen is busy, closing only asks it to cancel. The window closes on a
                // later request, once the work has ended.
                if (app::screen_busy()) {
                    app::screen_request_cancel();
                    continue; // dropped: the UI never sees it
                }
                done = true;
                result = 0;
                // Leaves the switch only: this event still goes to the UI and the rest of the
                // queue is drained before done is tested.
                break;
            case SDL_EVENT_WINDOW_DISPLAY_CHANGED:
            case SDL_EVENT_WINDOW_DISPLAY_SCALE_CHANGED: fit_launcher(window, false); break;
            case SDL_EVENT_DROP_FILE:
                if (event.drop.data)
                    pcui::archive_drop(event.drop.data);
                break;
            case SDL_EVENT_WINDOW_FOCUS_GAINED: pc_input_set_focus(1); break;
            case SDL_EVENT_WINDOW_FOCUS_LOST: pc_input_set_focus(0); break;
            default: break;
            }
            ui_lock();
            // The capture is asked first, so that a key or button being bound does not also
            // operate the page.
            if (!ui_capture_sdl_event(&event))
                ui_sdl_event(&event, 1, 1);
            ui_unlock();
        }
        if (done)
            break;
        // A minimised window draws nothing, runs no script step and counts no frame, but events
        // are still polled about every 50 ms. The script's clock runs on meanwhile.
        if (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) {
            SDL_Delay(50);
            continue;
        }

        // Runs before this pass takes the UI lock, because the ports take it themselves. Steps act
        // ahead of the drawing, so a shot they ask for is taken from the frame drawn next.
        const ScriptPass pass = script_run_due(steps, g_click, SDL_GetTicks() - script_start, frames, ports);
        if (!pass.shot.empty())
            pending_shot = pass.shot;
        if (pass.end) {
            result = pass.result;
            break;
        }

        int width = 0, height = 0;
        SDL_GetWindowSize(window, &width, &height);
        float density = SDL_GetWindowPixelDensity(window);
        // The layout uses window units and the density turns them into pixels: 1100x720 at density
        // 2 is drawn at 2200x1440. A failed query gives 0, which would scale everything away.
        if (!(density > 0))
            density = 1.0f;

        ui_lock();
        // The scale is applied between frames, before NewFrame starts laying out with it.
        ui_apply_scale(window);
        ui_feed_gamepad();
        ImGui_ImplSDLRenderer3_NewFrame();
        ui_sdl_frame(static_cast<float>(width), static_cast<float>(height), density);
        ImGui::NewFrame();
        UiResult frame{};
        if (!app::screen_draw(static_cast<float>(width), static_cast<float>(height), &frame))
            frame = ui_draw(UI_LAUNCHER, 0, 0, static_cast<float>(width), static_cast<float>(height));
        if (frame.setup) {
            // The maintenance screen opens inside the loop; the window stays.
            app::screen_open_maintenance();
            // The request is used up here. A leave that came with it must go too, or the test
            // below would end the loop.
            frame.setup = false;
            frame.leave = false;
        }
        ImGui::Render();
        SDL_SetRenderScale(renderer, density, density);
        SDL_SetRenderDrawColorFloat(renderer, 0.07f, 0.06f, 0.06f, 1.0f);
        SDL_RenderClear(renderer);
        ImGui_ImplSDLRenderer3_RenderDrawData(ImGui::GetDrawData(), renderer);
        ui_unlock();

        // The counter rises after each present, so 4 means the fifth drawn frame, and the shot is
        // taken once.
        if (window_shot && frames == 4)
            save_frame(renderer, window_shot_path);
        if (!pending_shot.empty()) {
            save_frame(renderer, pending_shot);
            pending_shot.clear();
        }
        SDL_RenderPresent(renderer);
        ++frames;
        SDL_Delay(1);

        if (frame.play) {
            done = true;
            result = 1;
        }
        // Tested after play, so a frame that sets both counts as a quit.
        if (frame.leave) {
            done = true;
            result = 0;
            setup = frame.setup;
        }
    }

    ui_lock();
    // The game reads the settings file next: a text field still being edited is saved now.
    ui_save_pending_edit();
    // The backend's textures belong to the renderer, so it shuts down before SDL_DestroyRenderer
    // and while its context still exists.
    ImGui_ImplSDLRenderer3_Shutdown();
    ui_context_end();
    ui_unlock();

    SDL_StopTextInput(window);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    app::log_line("UI", "launcher closed: %s", result == 1 ? "play" : "quit");
    if (open_setup)
        *open_setup = setup ? 1 : 0;
    return result;
}
