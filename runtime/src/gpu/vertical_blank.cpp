// The display's vertical blanks on the host's steady clock.
#include "orun/gpu/vertical_blank.h"

#include <thread>

namespace orun::gpu {

VerticalBlankClock::Clock::time_point VerticalBlankClock::NextBlank(Clock::time_point now) const {
  const Period next = std::chrono::floor<Period>(now - origin_) + Period(1);
  // Rounded up to the clock's resolution, so that a wait never ends before the blank.
  return origin_ + std::chrono::ceil<Clock::duration>(next);
}

VerticalBlankClock::Clock::time_point VerticalBlankClock::WaitForNextBlank() const {
  const Clock::time_point blank = NextBlank(Clock::now());
  std::this_thread::sleep_until(blank);
  return blank;
}

}  // namespace orun::gpu
