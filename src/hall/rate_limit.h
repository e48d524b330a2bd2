// Requests per address: each address has a bucket of `burst` requests that
// fills again at `perMinute` a minute; a request finding it empty is refused
// (the server answers 429). The table of addresses forgets the ones whose
// bucket is full again, so it cannot grow without end.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace zeb {

class RateLimit {
public:
    RateLimit(double perMinute, double burst) : perSecond_(perMinute / 60.0), burst_(burst) {}

    // True when the address may go on; the seconds until it may, else.
    bool allow(const std::string& address, int& retryAfterSeconds);

private:
    using Clock = std::chrono::steady_clock;
    struct Bucket {
        double tokens;
        Clock::time_point at;
    };
    void forgetFull(Clock::time_point now);

    const double perSecond_;
    const double burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    Clock::time_point lastSweep_{};
};

}  // namespace zeb
