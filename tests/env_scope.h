// Variables a case sets for its own run, unset again when the case ends.
#pragma once

#include <string>
#include <vector>

#include "app_os.h"

namespace env_test {

struct Env {
    std::vector<std::string> names;
    void set(const char *name, const std::string &value) {
        app::os::set_env(name, value);
        names.push_back(name);
    }
    ~Env() {
        for (const std::string &n : names)
            app::os::unset_env(n.c_str());
    }
};

} // namespace env_test
