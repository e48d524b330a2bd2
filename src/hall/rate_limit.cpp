/*
 * Keeps a token bucket per address under one mutex. Each call refills the caller's bucket for the
 * time since its last request. It then spends one token when a whole one is there, or else reports
 * the whole seconds until one is earned.
 */
#include "hall/rate_limit.h"

#include <algorithm>
#include <cmath>

namespace zeb {

bool RateLimit::allow(const std::string& address, int& retryAfterSeconds) {
    const Clock::time_point now = Clock::now();
    std::lock_guard<std::mutex> lock(mutex_);
    // Past 10000 known addresses, and at most once a second, full buckets are dropped; this
    // changes no answer, because a new address starts full anyway.
    if (buckets_.size() > 10000 && now - lastSweep_ > std::chrono::seconds(1)) forgetFull(now);
    auto [it, fresh] = buckets_.try_emplace(address, Bucket{burst_, now});
    Bucket& b = it->second;
    if (!fresh) {
        const double seconds = std::chrono::duration<double>(now - b.at).count();
        b.tokens = std::min(burst_, b.tokens + seconds * perSecond_);
        b.at = now;
    }
    if (b.tokens >= 1.0) {
        b.tokens -= 1.0;
        return true;
    }
    // With 30 a minute, perSecond_ is 0.5, so 0.25 tokens left gives ceil(0.75 / 0.5) = 2 seconds;
    // the wait is never less than 1.
    retryAfterSeconds = std::max(1, static_cast<int>(std::ceil((1.0 - b.tokens) / perSecond_)));
    return false;
}

void RateLimit::forgetFull(Clock::time_point now) {
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        const double seconds = std::chrono::duration<double>(now - it->second.at).count();
        if (it->second.tokens + seconds * perSecond_ >= burst_) it = buckets_.erase(it);
        else ++it;
    }
    lastSweep_ = now;
}

}  // namespace zeb
