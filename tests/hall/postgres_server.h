// A PostgreSQL server of the test's own: initdb into a fresh data folder,
// the server on a free port of 127.0.0.1 with its socket in that folder,
// stopped by its process id. Run as root, it runs as the `postgres` user
// (PostgreSQL refuses root), its folder where that user may enter.
#pragma once

#include <sys/types.h>

#include <string>

namespace halltest {

struct PostgresServer {
    std::string dir;  // the data folder's parent
    int port = 0;
    pid_t pid = -1;

    // False (with the test failed, saying why) when it cannot be started.
    bool start();
    void stop();
    ~PostgresServer() { stop(); }

    std::string url() const {
        return "postgresql://zeb@127.0.0.1:" + std::to_string(port) + "/postgres";
    }
};

}  // namespace halltest
