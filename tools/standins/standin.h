// The stand-in's roles, shared between its files.
#pragma once

#include <string>

namespace standin {

std::string env(const char *name);
// What this process was given (arguments, working folder, whole environment) as a flat JSON object.
std::string report(int argc, char **argv);
// Runs the plan file `path` (see olvane_standin.cpp); its exit code.
int run_plan(const std::string &path, int argc, char **argv);

} // namespace standin
