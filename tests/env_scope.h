// Variables a case sets for its own run, put back as they were (unset, or their earlier value) when the case ends.
#pragma once

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app_os.h"

namespace env_test {

struct Env {
    struct Kept {
        std::string name;
        bool was_set;
        std::string value;
    };
    std::vector<Kept> kept;
    void set(const char *name, const std::string &value) {
        const char *before = std::getenv(name);
        kept.push_back({name, before != nullptr, before ? before : ""});
        app::os::set_env(name, value);
    }
    ~Env() {
        for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
            if (it->was_set)
                app::os::set_env(it->name.c_str(), it->value);
            else
                app::os::unset_env(it->name.c_str());
        }
    }
};

} // namespace env_test
