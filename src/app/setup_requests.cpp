// The one-shot setup requests of the command line. They are only recorded here; the app's setup
// screens start them once the window runs.
#include "app.h"

#include <cstdio>

namespace app {
namespace {

struct SetupRequest {
    std::string operation, title, root, data, dump;
    bool hd = false;
};

SetupRequest g_request;
bool g_resume_setup = false;
bool g_resume_tools = false;
bool g_first_setup = false;
int g_first_experience = 0;
bool g_first_hd = false;
std::string g_first_dump;

} // namespace

void resume_setup(const std::string &operation, const std::string &title, const std::string &root,
                  const std::string &data, const std::string &dump, bool hd, bool install_tools) {
    if (operation != "install" && operation != "repair" && operation != "rebuild" && operation != "update")
        return;
    g_request = SetupRequest{operation, title, root, data, dump, hd};
    g_resume_tools = install_tools;
    g_resume_setup = true;
    std::fprintf(stderr, "[APP] setup request recorded: %s (the setup screens are not built yet)\n", operation.c_str());
}

void first_setup(int experience, bool hd, const std::string &dump) {
    g_first_setup = !dump.empty();
    g_first_experience = experience;
    g_first_hd = hd;
    g_first_dump = dump;
    std::fprintf(stderr, "[APP] first setup recorded: experience %d, hd %d (the setup screens are not built yet)\n",
                 experience, hd ? 1 : 0);
}

} // namespace app
