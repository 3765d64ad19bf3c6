#include "payload_program.h"

#include "app.h"
#include "app_os.h"

#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace pcui {

namespace {

bool regular_file(const fs::path &path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// A bare program name is looked up along PATH only: started as it stands it would be taken from the working folder.
std::string program_named(const std::string &value) {
    if (value.find_first_of("/\\:") != std::string::npos)
        return value;
    return app::os::find_on_path(value).u8string();
}

} // namespace

PayloadProgram payload_program(const char *script, const char *fallback_source, const char *python_variable) {
    PayloadProgram found;
    std::error_code ec;
    fs::path source = fs::current_path(ec);
    if (ec)
        source.clear();
    const fs::path payload = app::payload();
    if (!payload.empty())
        source = payload / "source";
    if (!regular_file(source / fs::u8path(script)))
        source = fs::u8path(fallback_source);
    if (!regular_file(source / fs::u8path(script)))
        return found;
    found.script = source / fs::u8path(script);

    const fs::path bundled = app::python_in(source.parent_path());
    if (!bundled.empty())
        found.interpreter = bundled.u8string();
    else if (!app::os::env_text(python_variable).empty())
        found.interpreter = program_named(app::os::env_text(python_variable));
    else if (std::getenv("VANTOR_INSTALL_DIR"))
        found.runtime_missing = true;
    else
        found.interpreter = app::os::find_on_path(app::os::python_program()).u8string();
    return found;
}

} // namespace pcui
