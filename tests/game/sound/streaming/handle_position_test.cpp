// The stream handle's plain and smoothed playback position.
#include <limits>

#include "stream_handle_fixture.h"

namespace velra::test {
namespace {

using namespace game::streaming;
using H = StreamHandle;

constexpr uint32_t kOutputPosition = 0x829AFD90;
constexpr uint32_t kPosition = 0x83102000;
constexpr uint32_t kRate = 0x83102004;

// The tests drive two sources of time: the frames played and rate that the fake voice answers, and
// the clock from which the smoothed position is extrapolated. The drift settings decide when the
// second is pulled back to the first.
class HandlePositionTest : public HandleTest {
 protected:
  void SetUp() override {
    HandleTest::SetUp();
    // The output slot's voice answers its frames played and applied rate.
    answers[kOutputPosition] = [this](PPCContext& c, uint8_t*) {
      // Without a voice nothing is written, so the caller's words keep what they held.
      if (!voice) return;
      put_u32(guest::r32(c.r4), static_cast<uint32_t>(played));
      put_u32(guest::r32(c.r5), static_cast<uint32_t>(played_rate));
    };
    // This start value lies far outside the limits, so finding it in kLastDrift shows that no
    // drift was measured.
    put_f32(kDriftStart, 99.0f);
    put_f32(kDriftScale, 2.0f);
    put_f32(kDriftLow, -0.5f);
    put_f32(kDriftHigh, 0.5f);
    put_u32(kTimeBase, 1024);
  }
  void ask(PPCFunc* query) {
    ctx.r3 = kHandle;
    ctx.r4 = kPosition;
    ctx.r5 = kRate;
    query(ctx, base);
  }
  // The smoothed position of a playing handle whose base was set at clock 10
  // and the clock now at 12: 4,920 + 2 x 100 = 5,120, five seconds.
  void smooth_playing() {
    put_u32(kSmoothingSwitch, 1);
    put_u8(kHandle + H::kState, kHandlePlaying);
    put_u32(kHandle + H::kSmoothBase, 4920);
    put_u32(kHandle + H::kSmoothClock, 10);
    put_u32(kClockWord, 12);
    // The rate equals the time base, so frames played and smoothed positions are in the same unit
    // and compare directly.
    played_rate = 1024;
  }

  bool voice = true;
  int32_t played = 0;
  int32_t played_rate = 0;
};

TEST_F(HandlePositionTest, PlainPositionFollowsTheStateAndAddsTheOffset) {
  put_u32(kHandle + H::kPositionOffset, 7);
  put_u32(kFormat + 24, 300);  // frames
  put_u32(kFormat + 20, 22050);
  played = 1000;
  played_rate = 48000;
  struct Case {
    uint8_t state;
    // The two halves scale the frame count of an ended stream: 2 and 2 give 300 x 4 + 7 = 1,207, 2
    // and 1 give 607, and two zeros leave it at 307.
    uint16_t bits_a, bits_d;  // format halves +152, +156
    bool voice;
    uint32_t position, rate;
  };
  const Case cases[] = {
      {kHandlePlaying, 0, 0, true, 1007, 48000},
      {kHandleDraining, 0, 0, true, 1007, 48000},
      {kHandlePlaying, 0, 0, false, 0x51 + 7, 0x52},  // the words stay, plus the offset
      {kHandleEnded, 2, 2, true, 300 * 4 + 7, 22050},
      {kHandleEnded, 2, 1, true, 300 * 2 + 7, 22050},
      {kHandleEnded, 0, 0, true, 300 + 7, 22050},
      {kHandleBuffering, 0, 0, true, 7, 1},
      {kHandleFailed, 0, 0, true, 7, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.state) << " " << c.bits_a << c.bits_d);
    put_u8(kHandle + H::kState, c.state);
    put_u16(kFormat + 152, c.bits_a);
    put_u16(kFormat + 156, c.bits_d);
    voice = c.voice;
    // Distinct marks show whether a word was written. In the row without a voice the offset is
    // added to the mark itself, 0x51 + 7, and the rate stays 0x52.
    put_u32(kPosition, 0x51);
    put_u32(kRate, 0x52);
    ask(sub_829AE468);
    EXPECT_EQ(u32(kPosition), c.position);
    EXPECT_EQ(u32(kRate), c.rate);
  }
}

// Both limits are exclusive. 5,376 / 1,024 is 5.25, a drift of exactly 0.5, and is kept; one frame
// more gives 0.50195312 and resynchronises. Position 0 at rate 0 gives 0 / 0, and a comparison
// with that result is false, so the base stays.
TEST_F(HandlePositionTest, ADriftExactlyAtALimitOrNotANumberDoesNotResynchronise) {
  smooth_playing();
  put_u32(kHandle + H::kPositionOffset, 3);
  // Drift = 2 x (played / 1,024 - 5).
  struct Case {
    int32_t played;
    int32_t rate;
    float drift;
    bool resync;
  };
  const Case cases[] = {
      {5376, 1024, 0.5f, false},
      {5377, 1024, 0.50195312f, true},
      {4864, 1024, -0.5f, false},
      {4863, 1024, -0.50195312f, true},
      {0, 0, std::numeric_limits<float>::quiet_NaN(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.played);
    // A resynchronising row overwrites both fields, so each row must set them again.
    put_u32(kHandle + H::kSmoothBase, 4920);
    put_u32(kHandle + H::kSmoothClock, 10);
    played = c.played - 3;  // the plain query adds the offset
    played_rate = c.rate;
    ask(sub_829AECB8);
    EXPECT_EQ(u32(kPosition), 5120u + 3);  // the extrapolated base, also after a resync
    EXPECT_EQ(u32(kRate), 1024u);
    const float drift = f32(kLastDrift);
    // Not a number is unequal even to itself, so it needs its own check.
    if (std::isnan(c.drift)) {
      EXPECT_TRUE(std::isnan(drift));
    } else {
      EXPECT_EQ(drift, c.drift);
    }
    // The base is stored without the offset, 5,374 for the row of 5,377. Were it stored with the
    // offset, the next answer would count the offset twice.
    EXPECT_EQ(u32(kHandle + H::kSmoothBase), c.resync ? uint32_t(c.played - 3) : 4920u);
    EXPECT_EQ(u32(kHandle + H::kSmoothClock), c.resync ? 12u : 10u);
  }
}

// The call that finds the drift, 2 x (6 - 5) = 2, still answers from the old base. Only the next
// call, one clock step later, starts from 6,144 and adds 100, so the position jumps once.
TEST_F(HandlePositionTest, AResynchronisedBaseIsWhereTheNextCallStarts) {
  smooth_playing();
  played = 6144;  // six seconds against five
  ask(sub_829AE518);
  EXPECT_EQ(u32(kPosition), 5120u);
  EXPECT_EQ(u32(kHandle + H::kSmoothBase), 6144u);
  put_u32(kClockWord, 13);
  ask(sub_829AE518);
  EXPECT_EQ(u32(kPosition), 6144u + 100);
}

TEST_F(HandlePositionTest, TheVoiceHoldFreezesTheSmoothedAnswer) {
  smooth_playing();
  put_u8(kHandle + H::kVoiceHold, 1);
  // The frames played match the base, so the drift is zero and no resynchronisation can hide a
  // moving answer. Without the hold, clock 500 would give 4,920 + 490 x 100.
  played = 4920;
  for (uint32_t clock : {12u, 500u}) {
    put_u32(kClockWord, clock);
    ask(sub_829AE518);
    EXPECT_EQ(u32(kPosition), 4920u);
  }
}

TEST_F(HandlePositionTest, SmoothedEndedAndIdleHandlesAndTheSwitch) {
  put_u32(kSmoothingSwitch, 1);
  put_u32(kHandle + H::kSmoothBase, 40);
  put_u32(kHandle + H::kPositionOffset, 2);
  put_u32(kFormat + 24, 300);
  put_u32(kFormat + 20, 100);  // three seconds of 16-bit frames
  put_u8(kHandle + H::kState, kHandleEnded);
  ask(sub_829AE518);
  EXPECT_EQ(u32(kPosition), 40u + 3 * 1024 + 1 + 2);
  EXPECT_EQ(u32(kRate), 1024u);
  // An ended handle is not compared with the voice, so the drift keeps its start value.
  EXPECT_EQ(f32(kLastDrift), 99.0f);

  // An ended stream of more seconds than the word holds saturates.
  put_u32(kFormat + 20, 1);
  put_u32(kFormat + 24, 0x7FFFFFFF);
  ask(sub_829AE518);
  // The product is limited to 0x7FFFFFFF before the other terms are added, so the sum passes the
  // signed range and is compared as unsigned.
  EXPECT_EQ(u32(kPosition), 40u + 0x7FFFFFFFu + 1 + 2);

  put_u8(kHandle + H::kState, kHandlePrepare);
  ask(sub_829AE518);
  // The base of 40 plays no part in this state; only the offset remains.
  EXPECT_EQ(u32(kPosition), 2u);
  EXPECT_EQ(u32(kRate), 1024u);

  put_u32(kSmoothingSwitch, 0);
  ask(sub_829AE518);
  EXPECT_EQ(u32(kRate), 1u);  // the plain answer
}

// Each argument is null in turn, and the two outputs and the last drift must keep their marks. The
// check therefore has to come before the drift is set to its start value.
TEST_F(HandlePositionTest, NullArgumentsAreReportedAndNothingIsWritten) {
  text(kTextPositionNull, "no position");
  put_u32(kSmoothingSwitch, 1);
  put_f32(kLastDrift, 5.0f);
  for (auto [handle, position, rate] :
       {std::tuple{0u, kPosition, kRate}, std::tuple{kHandle, 0u, kRate},
        std::tuple{kHandle, kPosition, 0u}}) {
    put_u32(kLastError, 0);
    put_u32(kPosition, 0xDD);
    put_u32(kRate, 0xDD);
    ctx.r3 = handle;
    ctx.r4 = position;
    ctx.r5 = rate;
    sub_829AECB8(ctx, base);
    EXPECT_EQ(last_error(), "no position");
    EXPECT_EQ(u32(kPosition), 0xDDu);
    EXPECT_EQ(u32(kRate), 0xDDu);
    EXPECT_EQ(f32(kLastDrift), 5.0f);
  }
}

}  // namespace
}  // namespace velra::test
