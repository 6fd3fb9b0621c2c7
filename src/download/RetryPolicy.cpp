/*
 * A retry is allowed while the track's count stays below kMaxRetries; countRetry raises it by one.
 */
#include "download/RetryPolicy.h"

#include "model/TrackModel.h"

namespace vorna {

bool RetryPolicy::shouldRetry(const TrackModel& track) const
{
    return track.retryCount < kMaxRetries;
}

void RetryPolicy::countRetry(TrackModel& track) const
{
    track.retryCount += 1;
}

}  // namespace vorna
