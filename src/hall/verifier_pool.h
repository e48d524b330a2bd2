// The replays run on a few worker threads of their own, beside the HTTP
// threads, with a bounded queue in front of them: a submission that finds
// the queue full is turned away at once (the server answers 503), never
// left to hang.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hall/verify.h"

namespace zeb {

struct Submission {
    std::string recording;
    bool hasTable = false;
    std::string table;  // HS.DAT's bytes
};

class VerifierPool {
public:
    // `workers` threads, at most `queued` replays waiting beyond those running.
    VerifierPool(int workers, int queued, ReplayLimits limits, std::string workDir);
    ~VerifierPool();
    VerifierPool(const VerifierPool&) = delete;
    VerifierPool& operator=(const VerifierPool&) = delete;

    // The verdict to come, or false when the queue is full.
    bool submit(Submission s, std::future<Verdict>& verdict);

    int workers() const { return static_cast<int>(threads_.size()); }

private:
    struct Job {
        Submission s;
        std::promise<Verdict> verdict;
    };
    void work();

    const int queued_;
    const ReplayLimits limits_;
    const std::string workDir_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace zeb
