// The presentation decision: option 14 and the no-clock sample, the lead in
// thousandths of a refresh, the frame clock that the first picture starts,
// the tolerance window's bounds, its late count and the memory of its last
// decision, with the one-late allowance of the 59.94 Hz cadence.
#include "decoder_instance_fixture.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
using VDI = MoviePlayer;

class PresentationDecisionTest : public DecoderInstanceTest {
 protected:
  void SetUp() override {
    DecoderInstanceTest::SetUp();
    instance = live_instance(0, 4);
    put_u32(instance + VDI::kSpeed, 1000);
    put_u32(instance + VDI::kLateCount, 100);
  }
  void option(uint32_t k, int32_t v) {
    put_u32(instance + VDI::kOptions + 4 * k, static_cast<uint32_t>(v));
  }
  void sample(int32_t t, int32_t r) {
    put_u32(instance + VDI::kSampleTime, static_cast<uint32_t>(t));
    put_u32(instance + VDI::kSampleRate, static_cast<uint32_t>(r));
  }
  uint32_t due(int32_t a, int32_t b) {
    return run(sub_829C6A58, instance, static_cast<uint32_t>(a), static_cast<uint32_t>(b));
  }
  int32_t word(uint32_t offset) const { return static_cast<int32_t>(u32(instance + offset)); }

  uint32_t instance = 0;
};

TEST_F(PresentationDecisionTest, PlainClockComparisonWithLead) {
  struct Case {
    int32_t option14, option15, lead;
    uint32_t display;
    int32_t t, r, a, b;
    uint32_t due;
  };
  const Case cases[] = {
      {1, 1, 0, 60000, 0, 90000, 10, 1, 1},     // option 14: due whatever the clock
      {0, 1, 0, 60000, -2, 1, 10, 1, 1},        // no clock: due at once
      {0, 1, 0, 60000, 90000, 90000, 1, 1, 1},  // exactly at its time
      {0, 1, 0, 60000, 90000, 90000, 90001, 90000, 0},
      {0, 1, 1000, 60000, 88500, 90000, 1, 1, 1},  // one refresh ahead: + 1500
      {0, 1, 999, 60000, 88500, 90000, 1, 1, 0},   // + 1498
      {0, 1, 1000, 0, 88500, 90000, 1, 1, 0},      // no display rate: no lead
      {0, 1, 0, 60000, 3, 1000, 1, 400, 1},        // 3/1000 >= 1/400 exactly
      {0, 1, 0, 60000, 2, 1000, 1, 400, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.t << "/" << c.r << " lead " << c.lead);
    option(14, c.option14);
    option(15, c.option15);
    option(44, c.lead);
    put_u32(kDisplayRefreshRate, c.display);
    sample(c.t, c.r);
    EXPECT_EQ(due(c.a, c.b), c.due);
  }
}

TEST_F(PresentationDecisionTest, WithoutAUsableClockTheFrameClockDecides) {
  put_u32(kDisplayClockRate, 90000);
  option(15, 1);
  for (int32_t t : {-1, 12345}) {
    SCOPED_TRACE(t);
    sample(t, 1);
    put_u32(instance + VDI::kFrameClock, 0xFFFFFFFF);
    EXPECT_EQ(due(0, 24), 1u);  // the first picture starts the frame clock
    EXPECT_EQ(word(VDI::kFrameClock), 0);
    EXPECT_EQ(due(1, 24), 0u);
    put_u32(instance + VDI::kFrameClock, 3749);
    EXPECT_EQ(due(1, 24), 0u);
    put_u32(instance + VDI::kFrameClock, 3750);  // 90000 / 24
    EXPECT_EQ(due(1, 24), 1u);
    EXPECT_EQ(word(VDI::kFrameClock), 3750);
  }
}

TEST_F(PresentationDecisionTest, TheToleranceWindowBoundsAndItsLateCount) {
  option(15, 4);
  option(46, 100);  // 1/100 s: 900 ticks at 90000
  put_u32(kDisplayRefreshRate, 60000);
  // Inside the window from the start: the late count of 100 allows the exact
  // comparison, which is then remembered.
  struct Step {
    int32_t t, a;
    uint32_t due;
    int32_t late_count, last_late, window_picture, window_decision;
  };
  const Step steps[] = {
      {89099, 90000, 0, 100, 0, 0, 0},        // early by 901: nothing changes
      {89100, 90000, 0, 0, 0, 90000, 0},      // early by 900: inside, exact: not yet
      {90899, 90000, 0, 0, 0, 90000, 0},      // inside, late count 0: repeats 0
      {90900, 90000, 1, 0, 0, 90000, 0},      // late by 900, but the window's picture
      {93900, 91000, 1, 1, 91000, 90000, 0},  // a new late picture counts
      {94900, 91000, 1, 1, 91000, 90000, 0},  // late twice: counted once
      {93000, 92900, 1, 0, 91000, 92900, 1},  // inside after a late one: exact, due
      {93000, 93500, 1, 0, 91000, 93500, 1},  // inside, count 0: repeats 1 (not yet due)
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(::testing::Message() << "clock " << s.t << " picture " << s.a);
    sample(s.t, 90000);
    EXPECT_EQ(due(s.a, 90000), s.due);
    EXPECT_EQ(word(VDI::kLateCount), s.late_count);
    EXPECT_EQ(word(VDI::kLastLate), s.last_late);
    EXPECT_EQ(word(VDI::kWindowPicture), s.window_picture);
    EXPECT_EQ(word(VDI::kWindowDecision), s.window_decision);
  }
}

TEST_F(PresentationDecisionTest, TheCadenceAllowsOneLatePictureBeforeComparingExactly) {
  option(15, 4);
  option(46, 100);
  // (display rate, frame-rate index, speed) -> decision inside the window
  // after exactly one late picture: the previous in-window decision (0) or
  // the exact comparison (1).
  struct Case {
    uint32_t display;
    int32_t index, speed;
    uint32_t after_one_late;
  };
  const Case cases[] = {
      {59940, 1, 1000, 0}, {59940, 2, 1000, 0}, {59940, 3, 1000, 1},
      {60000, 1, 1000, 1}, {59940, 1, 1001, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.display << " index " << c.index << " speed " << c.speed);
    put_u32(kDisplayRefreshRate, c.display);
    put_u32(instance + VDI::kFrameRateIndex, static_cast<uint32_t>(c.index));
    put_u32(instance + VDI::kSpeed, static_cast<uint32_t>(c.speed));
    put_u32(instance + VDI::kLateCount, 0);
    put_u32(instance + VDI::kWindowDecision, 0);
    put_u32(instance + VDI::kWindowPicture, 0);
    put_u32(instance + VDI::kLastLate, 0);
    sample(100000, 90000);
    EXPECT_EQ(due(90000, 90000), 1u);  // late by 10000 ticks: late count 1
    sample(99500, 90000);
    EXPECT_EQ(due(99000, 90000), c.after_one_late);  // inside, due by the clock
  }
  // Two late pictures leave the cadence's in-window memory too.
  put_u32(kDisplayRefreshRate, 59940);
  put_u32(instance + VDI::kFrameRateIndex, 1);
  put_u32(instance + VDI::kSpeed, 1000);
  put_u32(instance + VDI::kLateCount, 0);
  put_u32(instance + VDI::kWindowDecision, 0);
  sample(200000, 90000);
  due(150000, 90000);
  due(160000, 90000);
  EXPECT_EQ(word(VDI::kLateCount), 2);
  sample(199500, 90000);
  EXPECT_EQ(due(199000, 90000), 1u);
}

}  // namespace
}  // namespace velra::test
