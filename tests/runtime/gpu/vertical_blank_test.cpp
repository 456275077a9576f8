// The display clock: vertical blanks at absolute times 1/60 s apart, waits that
// end at a blank, and the runtime's pacing of the swap.
#include "orun/gpu/vertical_blank.h"

#include <gtest/gtest.h>

#include "orun/runtime.h"

namespace {

using orun::gpu::VerticalBlankClock;
using Clock = VerticalBlankClock::Clock;
using std::chrono::nanoseconds;
using std::chrono::seconds;

TEST(VerticalBlankClockTest, BlanksLieAtWholeSixtiethsOfASecondFromTheOrigin) {
  const Clock::time_point origin = Clock::time_point(seconds(1000));
  const VerticalBlankClock clock(origin);
  // 1/60 s is 16666666.67 ns: a blank's time is rounded up to the next nanosecond.
  struct Case {
    nanoseconds now;   // from the origin
    nanoseconds next;  // the next blank, from the origin
  };
  const Case cases[] = {
      {nanoseconds(0), nanoseconds(16'666'667)},  // the origin's blank has passed
      {nanoseconds(1), nanoseconds(16'666'667)},
      {nanoseconds(16'666'666), nanoseconds(16'666'667)},
      {nanoseconds(16'666'667), nanoseconds(33'333'334)},  // just past the first blank
      {nanoseconds(33'333'333), nanoseconds(33'333'334)},
      {nanoseconds(50'000'000), nanoseconds(66'666'667)},    // exactly on the third blank
      {nanoseconds(-1), nanoseconds(0)},                     // before the origin: the origin
      {nanoseconds(-16'666'667), nanoseconds(-16'666'666)},  // and the blanks before it
      // An hour on (216000 blanks) the blanks have not drifted.
      {seconds(3600) - nanoseconds(1), seconds(3600)},
      {seconds(3600), seconds(3600) + nanoseconds(16'666'667)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.now.count());
    EXPECT_EQ(clock.NextBlank(origin + c.now) - origin, c.next);
  }
}

// Each wait ends at or after the blank it answers, and successive waits answer
// successive blanks: a loop of waits runs at the display's rate.
TEST(VerticalBlankClockTest, WaitsEndAtTheNextBlank) {
  const VerticalBlankClock clock;
  const Clock::time_point start = Clock::now();
  Clock::time_point previous = clock.WaitForNextBlank();
  for (int frame = 1; frame < 6; ++frame) {
    const Clock::time_point blank = clock.WaitForNextBlank();
    EXPECT_GE(Clock::now(), blank);
    EXPECT_GE(blank - previous,
              std::chrono::ceil<nanoseconds>(VerticalBlankClock::Period(1)) - nanoseconds(1));
    previous = blank;
  }
  EXPECT_GE(Clock::now() - start, std::chrono::floor<nanoseconds>(VerticalBlankClock::Period(5)));
}

TEST(RuntimePacingTest, TheSwapWaitsOnlyWhenTheAppTurnedPacingOn) {
  orun::Runtime runtime("", "", "", "", "");
  EXPECT_FALSE(runtime.display_pacing());
  EXPECT_FALSE(runtime.WaitForVerticalBlank());
  runtime.set_display_pacing(true);
  const Clock::time_point before = Clock::now();
  EXPECT_TRUE(runtime.WaitForVerticalBlank());
  EXPECT_TRUE(runtime.WaitForVerticalBlank());
  // Two blanks were waited for: at least one whole period lies between them.
  EXPECT_GE(Clock::now() - before, std::chrono::floor<nanoseconds>(VerticalBlankClock::Period(1)));
}

}  // namespace
