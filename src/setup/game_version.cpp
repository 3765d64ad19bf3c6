// The version Home shows as "Game v%s": the installed game's, else this app's own.
#include "app.h"

const char *pc_app_game_version() {
    const app::Install &in = app::install();
    if (in.installed && !in.version.empty())
        return in.version.c_str();
    return VANTOR_VERSION;
}
