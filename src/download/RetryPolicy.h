#pragma once

#include <chrono>

namespace vorna {

class TrackModel;

// When a failed transfer is tried again by itself: twice per track, 5 seconds after the failure.
// The count lives on the track (in memory only, so every run starts afresh).
class RetryPolicy {
public:
    static constexpr int kMaxRetries = 2;

    bool shouldRetry(const TrackModel& track) const;
    // Counts the retry that is about to start.
    void countRetry(TrackModel& track) const;

    std::chrono::milliseconds delay() const { return delay_; }
    void setDelay(std::chrono::milliseconds delay) { delay_ = delay; }

private:
    std::chrono::milliseconds delay_{5000};
};

}  // namespace vorna
