// Variables a test sets for its own run (and so for the programs it starts), put back as they were when the scope
// ends: unset again, or their earlier value.
#pragma once

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app_os.h"

namespace env_test {

class ScopedEnv {
public:
    ScopedEnv() = default;
    ScopedEnv(const char *name, const std::string &value) { set(name, value); }
    // A null value unsets the variable for the scope.
    ScopedEnv(const char *name, const char *value) { set(name, value); }
    explicit ScopedEnv(const std::vector<std::pair<std::string, std::string>> &vars) {
        for (const auto &[name, value] : vars)
            set(name.c_str(), value);
    }
    ~ScopedEnv() {
        for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) {
            if (it->was_set)
                app::os::set_env(it->name.c_str(), it->value);
            else
                app::os::unset_env(it->name.c_str());
        }
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

    void set(const char *name, const std::string &value) {
        keep(name);
        app::os::set_env(name, value);
    }
    void set(const char *name, const char *value) {
        if (value)
            set(name, std::string(value));
        else
            unset(name);
    }
    void unset(const char *name) {
        keep(name);
        app::os::unset_env(name);
    }

private:
    struct Kept {
        std::string name;
        bool was_set;
        std::string value;
    };
    std::vector<Kept> kept_;

    void keep(const char *name) {
        const char *before = std::getenv(name);
        kept_.push_back({name, before != nullptr, before ? before : ""});
    }
};

} // namespace env_test
