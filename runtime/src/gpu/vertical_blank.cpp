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
  // Sleeps of whole milliseconds, rounded up, until the blank has come: some
  // hosts round a sleep down to whole milliseconds (a fraction to nothing) or
  // end it early, and a wait must never end before its blank.
  for (Clock::time_point now = Clock::now(); now < blank; now = Clock::now()) {
    std::this_thread::sleep_for(std::chrono::ceil<std::chrono::milliseconds>(blank - now));
  }
  return blank;
}

}  // namespace orun::gpu
