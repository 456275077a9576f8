// The display's vertical blanks on a host clock.
//
// The console's display refreshes 60 times a second and its swap waits for
// the next vertical blank. Without a presenter that shows the frames on a
// host display, nothing else would hold a title's frame loop to that rate:
// this clock stands in for the display. Its blanks lie at absolute times
// (origin + k / 60 s for every whole k), so waiting for them never drifts
// however long each frame took.
#pragma once

#include <chrono>
#include <cstdint>
#include <ratio>

namespace orun::gpu {

class VerticalBlankClock {
 public:
  using Clock = std::chrono::steady_clock;
  // One refresh of the display, exactly.
  using Period = std::chrono::duration<int64_t, std::ratio<1, 60>>;

  explicit VerticalBlankClock(Clock::time_point origin = Clock::now()) : origin_(origin) {}

  Clock::time_point origin() const { return origin_; }
  // The first vertical blank after `now`; a blank that falls exactly on `now`
  // has passed.
  Clock::time_point NextBlank(Clock::time_point now) const;
  // Sleeps until the next vertical blank has come (a millisecond after it at
  // most, where the host sleeps as asked) and returns it.
  Clock::time_point WaitForNextBlank() const;

 private:
  Clock::time_point origin_;
};

}  // namespace orun::gpu
