// The zeb-hall server run as a child process on a free port of 127.0.0.1,
// and the recordings the hall tests submit to it.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace halltest {

struct HallProcess {
    pid_t pid = -1;
    int port = 0;
    std::string errors;  // where its standard error goes

    // Starts `zeb-hall serve --listen 127.0.0.1:0 --db DB` with `env` added
    // to the environment; waits for the line that names its address. False
    // (with the test failed) when it does not come within 30 s.
    bool start(const std::string& db, const std::map<std::string, std::string>& env = {});
    // SIGTERM and a wait: true when it stopped by itself with status 0.
    bool stop();
    // SIGKILL, at once.
    void kill();
    bool running();
    ~HallProcess();

    std::string base() const { return "http://127.0.0.1:" + std::to_string(port); }
};

std::string hallBinary();

// A golden recording (tests/golden/NAME.zs) with its stop line moved on to
// 900000 counts: the run goes on until every man is lost.
std::string playedOut(const std::string& golden);

// The golden recordings the hall tests play out.
const std::vector<std::string>& goldenNames();

// The JSON body of a submission.
std::string submission(const std::string& name, const std::string& recording,
                       const std::string* tableBase64 = nullptr);

}  // namespace halltest
