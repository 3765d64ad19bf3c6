// The child-job record every runner holds: one child per job, its end seen once (a crash's too), and its cancel file
// written once per run. The stand-in plays the child.
#include "child_job.h"
#include "env_scope.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace fs = std::filesystem;
using app::os::Cancel;
using app::os::ChildJob;
using olvane_test::TempDir;

namespace {

bool posix_forms() { return std::string(app::os::shortcut_file_name()).find(".desktop") != std::string::npos; }

// A stand-in child that waits for `go` and then does `last`.
struct Child {
    TempDir temp;
    fs::path go = temp / "go";
    env_test::ScopedEnv env;
    explicit Child(const std::string &last) {
        const fs::path plan = temp / "plan.txt";
        olvane_test::write_file(plan, "wait-file " + go.generic_u8string() + " 20000\n" + last + "\n");
        env.set("OLVANE_STANDIN_PLAN", plan.u8string());
    }
    std::vector<std::string> argv() const { return {olvane_test::standin_path().u8string()}; }
    void release() const { olvane_test::write_file(go, "go"); }
};

// Polls as a runner does once a frame, until the child's end is seen.
int end_of(ChildJob &job) {
    int code = -1;
    for (int waited = 0; code < 0 && waited < 20000; waited += 10) {
        code = app::os::poll_job(job);
        if (code < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return code;
}

TEST(ChildJob, OneChildAtATimeAndACrashedOneEndsTheJobOnce) {
    Child child(posix_forms() ? "signal 11" : "exit -1073741819");
    ChildJob job;
    std::string error;
    ASSERT_TRUE(app::os::start_job(job, child.argv(), &error)) << error;
    const intptr_t first = job.process.id;
    EXPECT_FALSE(app::os::start_job(job, child.argv(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(job.process.id, first) << "a second start lost the running child";
    EXPECT_EQ(app::os::poll_job(job), -1);
    EXPECT_TRUE(app::os::job_running(job));

    child.release();
    testing::internal::CaptureStderr(); // the abnormal end's own log line
    const int code = end_of(job);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, posix_forms() ? 128 + 11 : app::os::k_crashed);
    EXPECT_FALSE(app::os::job_running(job)) << "a crashed child still counts as running";
    EXPECT_EQ(app::os::poll_job(job), -1) << "the end was reported twice";
    job.cancel = child.temp / "cancel";
    EXPECT_EQ(app::os::cancel_job(job, &error), Cancel::Skipped);
    EXPECT_FALSE(fs::exists(job.cancel)) << "an ended child was asked to stop";

    // The job's next run starts.
    ASSERT_TRUE(app::os::start_job(job, child.argv(), &error)) << error;
    testing::internal::CaptureStderr();
    EXPECT_GE(app::os::wait(job.process), 0);
    testing::internal::GetCapturedStderr();
}

TEST(ChildJob, TheCancelFileIsWrittenOncePerRunAndAFailedWriteMayBeTriedAgain) {
    Child child("exit 6");
    ChildJob job;
    job.cancel = child.temp / "later" / "cancel";
    std::string error;
    EXPECT_EQ(app::os::cancel_job(job, &error), Cancel::Skipped) << "no child runs";
    ASSERT_TRUE(app::os::start_job(job, child.argv(), &error)) << error;

    EXPECT_EQ(app::os::cancel_job(job, &error), Cancel::Failed) << "its folder is not there";
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(job.cancelling);
    fs::create_directories(job.cancel.parent_path());
    EXPECT_EQ(app::os::cancel_job(job, &error), Cancel::Written) << error;
    EXPECT_TRUE(job.cancelling);
    EXPECT_EQ(olvane_test::read_file(job.cancel), "cancel");
    fs::remove(job.cancel); // as the child takes it away once seen
    EXPECT_EQ(app::os::cancel_job(job, &error), Cancel::Skipped);
    EXPECT_FALSE(fs::exists(job.cancel)) << "cancel was written twice in one run";

    child.release();
    EXPECT_EQ(end_of(job), 6);
    ASSERT_TRUE(app::os::start_job(job, child.argv(), &error)) << error;
    EXPECT_FALSE(job.cancelling) << "the next run was never asked";
    EXPECT_EQ(app::os::cancel_job(job, &error), Cancel::Written) << error;
    EXPECT_EQ(end_of(job), 6);
}

} // namespace
