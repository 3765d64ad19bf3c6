// The child-job record's few steps, the same on every system: they go through the operating-system layer's own
// starting, polling and safe writing.
#include "child_job.h"

namespace app::os {

bool job_running(const ChildJob &job) { return job.process.id != 0; }

bool start_job(ChildJob &job, const std::vector<std::string> &argv, std::string *error) {
    if (job_running(job)) {
        if (error)
            *error = "its earlier child still runs";
        return false;
    }
    if (!start(argv, nullptr, &job.process, error))
        return false;
    job.cancelling = false;
    return true;
}

int poll_job(ChildJob &job) { return finished(job.process); }

bool new_scratch(ChildJob &job, const std::string &head, const std::string &label, std::string *error) {
    job.scratch = new_temp_folder(head, label, error);
    if (job.scratch.empty()) {
        job.status.clear();
        job.cancel.clear();
        return false;
    }
    job.status = job.scratch / "status.txt";
    job.cancel = job.scratch / "cancel";
    return true;
}

bool remove_scratch(const ChildJob &job, std::string *error) {
    if (job.scratch.empty()) {
        if (error)
            error->clear();
        return true;
    }
    return remove_tree(job.scratch, error);
}

Cancel cancel_job(ChildJob &job, std::string *error) {
    if (!job_running(job) || job.cancelling)
        return Cancel::Skipped;
    std::string ignored;
    if (!replace_file(job.cancel, "cancel", ".tmp", error ? error : &ignored))
        return Cancel::Failed;
    job.cancelling = true;
    return Cancel::Written;
}

} // namespace app::os
