// A few open connections to the database, lent to one caller at a time:
// the HTTP threads share them, each statement runs on a connection nobody
// else is using.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace zeb {

template <typename Connection>
class ConnectionPool {
public:
    void put(std::unique_ptr<Connection> c) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            free_.push_back(std::move(c));
        }
        ready_.notify_one();
    }

    // A connection for the time the lease lives.
    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<Connection> c)
            : pool_(pool), c_(std::move(c)) {}
        ~Lease() {
            if (c_) pool_.put(std::move(c_));
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Connection& operator*() { return *c_; }
        Connection* operator->() { return c_.get(); }

    private:
        ConnectionPool& pool_;
        std::unique_ptr<Connection> c_;
    };

    Lease take() {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [this] { return !free_.empty(); });
        std::unique_ptr<Connection> c = std::move(free_.back());
        free_.pop_back();
        return Lease(*this, std::move(c));
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<std::unique_ptr<Connection>> free_;
};

}  // namespace zeb
