// Processor time of one launcher frame on Home and on App preferences: the UI context's input, the pages and the
// renderer's draw calls, as the frame loop runs them (presenting is left out: it waits for the display). Each
// repetition is one frame; the median over 300 frames is the figure. Runs on the current display, or on SDL's
// offscreen driver without one.
#include <benchmark/benchmark.h>

#include <SDL3/SDL.h>
#include <imgui_impl_sdlrenderer3.h>

#include <cstdlib>
#include <string>

#include "app.h"
#include "app_os.h"
#include "app_screens.h"
#include "pc_settings_catalog.h"
#include "pc_ui.h"

namespace {

SDL_Window *g_window = nullptr;
SDL_Renderer *g_renderer = nullptr;

bool open_window() {
    if (g_renderer)
        return true;
    if (!std::getenv("DISPLAY"))
        app::os::set_env("SDL_VIDEO_DRIVER", "offscreen");
    if (!SDL_Init(SDL_INIT_VIDEO))
        return false;
    g_window = SDL_CreateWindow("frame bench", 1100, 720, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIGH_PIXEL_DENSITY);
    g_renderer = g_window ? SDL_CreateRenderer(g_window, nullptr) : nullptr;
    if (!g_renderer)
        return false;
    SDL_SetRenderVSync(g_renderer, 0);
    pc_settings_open(nullptr);
    // Home is the page of an installed game; without one the app's first-run wizard would be what is measured.
    app::install().installed = true;
    app::install().version = "1.3.0";
    // Targets are recorded in scripted runs only, which the context learns when it begins; the frame loop's
    // script driver is not part of this program, so the script itself never runs.
    app::os::set_env("OLVANE_LAUNCHER_SCRIPT", "9999999:quit");
    ui_lock();
    ui_context_begin(g_window);
    ImGui_ImplSDLRenderer3_Init(g_renderer);
    ui_unlock();
    return true;
}

// One pass of the frame loop after the events: everything up to the draw data handed to the renderer.
void draw_frame() {
    int width = 0, height = 0;
    SDL_GetWindowSize(g_window, &width, &height);
    float density = SDL_GetWindowPixelDensity(g_window);
    if (!(density > 0))
        density = 1;
    ui_lock();
    ui_apply_scale(g_window);
    ui_feed_gamepad();
    ImGui_ImplSDLRenderer3_NewFrame();
    ui_sdl_frame(static_cast<float>(width), static_cast<float>(height), density);
    ImGui::NewFrame();
    UiResult result{};
    if (!app::screen_draw(static_cast<float>(width), static_cast<float>(height), &result))
        result = ui_draw(UI_LAUNCHER, 0, 0, static_cast<float>(width), static_cast<float>(height));
    ImGui::Render();
    SDL_SetRenderScale(g_renderer, density, density);
    SDL_SetRenderDrawColorFloat(g_renderer, 0.07f, 0.06f, 0.06f, 1.0f);
    SDL_RenderClear(g_renderer);
    ImGui_ImplSDLRenderer3_RenderDrawData(ImGui::GetDrawData(), g_renderer);
    ui_unlock();
}

void present() { SDL_RenderPresent(g_renderer); }

void feed(SDL_Event event) {
    ui_lock();
    ui_sdl_event(&event, 1, 1);
    ui_unlock();
}

// Clicks a named control the way a scripted run does: its place from this frame's targets.
bool click(const char *name) {
    float x = 0, y = 0;
    bool found = false;
    for (int i = 0; i < 10 && !found; ++i) {
        draw_frame();
        present();
        ui_lock();
        found = ui_test_target(name, &x, &y);
        ui_unlock();
    }
    if (found) {
        SDL_Event e{};
        e.type = SDL_EVENT_MOUSE_MOTION;
        e.motion.x = x;
        e.motion.y = y;
        feed(e);
        draw_frame();
        present();
        e = SDL_Event{};
        e.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.down = true;
        e.button.x = x;
        e.button.y = y;
        feed(e);
        draw_frame();
        present();
        e.type = SDL_EVENT_MOUSE_BUTTON_UP;
        e.button.down = false;
        feed(e);
        draw_frame();
        present();
        // Park the pointer outside, so no tooltip or hover is part of the measured frames.
        e = SDL_Event{};
        e.type = SDL_EVENT_WINDOW_MOUSE_LEAVE;
        feed(e);
    }
    return found;
}

void measure(benchmark::State &state) {
    for (auto _ : state)
        draw_frame();
    present();
}

void BM_FrameHome(benchmark::State &state) {
    if (!open_window()) {
        state.SkipWithError("no window");
        return;
    }
    measure(state);
}

void BM_FrameAppPreferences(benchmark::State &state) {
    static bool there = false;
    if (!open_window()) {
        state.SkipWithError("no window");
        return;
    }
    if (!there)
        there = click("Settings") && click("App preferences");
    if (!there) {
        state.SkipWithError("App preferences not reached");
        return;
    }
    measure(state);
}

BENCHMARK(BM_FrameHome)->Unit(benchmark::kMicrosecond)->Iterations(1)->Repetitions(300)->ReportAggregatesOnly(true);
BENCHMARK(BM_FrameAppPreferences)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1)
    ->Repetitions(300)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
