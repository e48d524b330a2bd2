// zeb-hall's server: the hall of fame's API and the built site over HTTP.
// Submissions are verified by replaying them (verifier_pool.h) and stored
// (store.h) only when the replay reached a game over.
#pragma once

#include <memory>
#include <string>

#include "hall/verify.h"

namespace zeb {

class Store;

struct HallConfig {
    std::string host = "127.0.0.1";
    int port = 8080;      // 0: any free port (told by boundPort)
    std::string site;     // "" or a missing folder: the API alone
    std::string workDir;  // the replays' folders are made here

    int workers = 0;  // 0: one per core
    int queued = 0;   // replays waiting beyond those running; 0: 4 per worker
    int httpThreads = 32;
    ReplayLimits limits;

    // Per address: submissions, and all requests.
    double submissionsPerMinute = 12, submissionBurst = 6;
    double requestsPerMinute = 600, requestBurst = 120;
    int readTimeoutSeconds = 10, writeTimeoutSeconds = 10;
};

constexpr std::size_t maxRecordingBytes = 1 << 20;

class HallServer {
public:
    HallServer(HallConfig config, std::unique_ptr<Store> store);
    ~HallServer();
    // Binds the address; false with `problem` set when it cannot.
    bool bind(std::string& problem);
    int boundPort() const;
    // Serves until stop() (from another thread or a signal's thread).
    void serve();
    void stop();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace zeb
