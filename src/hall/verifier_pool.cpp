/*
 * Runs replays on worker threads fed from one deque. submit appends a job with a promise and hands
 * back its future, and a worker pops the job and fulfils the promise with verifyRecording's
 * verdict. The mutex guards the deque and the stopping flag, and the destructor sets the flag,
 * wakes every worker and joins them once the queue is empty.
 */
#include "hall/verifier_pool.h"

namespace zeb {

VerifierPool::VerifierPool(int workers, int queued, ReplayLimits limits, std::string workDir)
    : queued_(queued), limits_(limits), workDir_(std::move(workDir)) {
    for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { work(); });
}

VerifierPool::~VerifierPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    ready_.notify_all();
    for (std::thread& t : threads_) t.join();
}

bool VerifierPool::submit(Submission s, std::future<Verdict>& verdict) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Only waiting jobs count against queued_, because a worker pops its job before playing
        // it.
        if (stopping_ || static_cast<int>(jobs_.size()) >= queued_) return false;
        jobs_.push_back(Job{std::move(s), {}});
        // The future is taken while the lock is still held, since once it is released a worker may
        // already have moved this job out of the deque.
        verdict = jobs_.back().verdict.get_future();
    }
    ready_.notify_one();
    return true;
}

void VerifierPool::work() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Stopping, the jobs still queued are played out: their callers wait.
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        const std::string* table = job.s.hasTable ? &job.s.table : nullptr;
        // The replay runs outside the lock, so submissions and other workers go on meanwhile.
        job.verdict.set_value(verifyRecording(job.s.recording, table, limits_, workDir_));
    }
}

}  // namespace zeb
