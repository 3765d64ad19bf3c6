// Placement and the payload unpack interrupted at each of their steps, and several copies placing at once.
#include "fault_run.h"

#include "app.h"
#include "self_install.h"
#include "text_count.h"
#include "unpack_tools.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using fault_run::Mode;
using olvane_test::TempDir;

namespace {

// A home copy whose payload is missing: its start unpacks the payload it carries.
struct BareHome {
    TempDir dir;
    fs::path base = dir / "base";
    fs::path home = base / "Programs" / "VantorOlvane";
    explicit BareHome(const fs::path &program) {
        fs::create_directories(home);
        fs::copy_file(program, home / app::k_program);
    }
    app_test::Result run(const app_test::Vars &vars = {}) {
        app_test::prepare_env(base, vars);
        return app_test::run_program(dir.path, home / app::k_program, {});
    }
    std::string log() const { return app_test::session_err(base / "VantorOlvane" / "logs"); }
};

} // namespace

TEST(FaultPoints, OnlyTheTestProgramCountsItsChanges) {
    SKIP_WITHOUT_UNPACK_TOOLS();
    {
        BareHome h(fault_run::fault_app());
        auto killed = h.run(fault_run::fault_vars(1, Mode::Kill));
        EXPECT_EQ(killed.code, fault_run::k_killed) << killed.err;
        EXPECT_TRUE(fault_run::fired(killed.err + h.log())) << killed.err << h.log();
        EXPECT_FALSE(fs::exists(h.home / "payload"));
        // The variables are taken out of its environment: the next start, and anything it starts, counts nothing.
        auto again = h.run();
        EXPECT_EQ(again.code, 0) << again.err << h.log();
        EXPECT_TRUE(fs::is_regular_file(h.home / "payload" / "manifest.json"));
    }
    {
        BareHome h(fault_run::fault_app());
        auto failed = h.run(fault_run::fault_vars(1, Mode::Fail));
        EXPECT_EQ(text_test::count_of(failed.err + h.log(), "[FAULT] failing at pass 1:"), 1u) << failed.err << h.log();
        EXPECT_EQ(text_test::count_of(failed.err + h.log(), "[FAULT]"), 1u) << failed.err << h.log();
    }
    {
        // The same program without them, as players get it, ignores the variables.
        BareHome h(fault_run::payload_app());
        auto whole = h.run(fault_run::fault_vars(1, Mode::Kill));
        EXPECT_EQ(whole.code, 0) << whole.err;
        EXPECT_FALSE(fault_run::fired(whole.err + h.log()));
        EXPECT_TRUE(fs::is_regular_file(h.home / "payload" / "manifest.json"));
    }
}
