// The slide's intro, set-up and start countdown: the skip, the 200-frame
// show with its fade, the countdown length from the frame interval (bounded)
// and the ride's start.
#include "minigames/water_slide/course_fixture.h"
#include "slide_fixture.h"
#include "sound_probe.h"

namespace velra::test {
namespace {

constexpr uint32_t kInterval = 0x82B85498;
constexpr uint32_t kTransition = 0x833BC7C8;

class SlideIntroTest : public SlideFixture {
 protected:
  void SetUp() override {
    SlideFixture::SetUp();
    put_f32(0x821E2790, 3.0f);  // start speed
    // A plane course: point (r, k) = (5 + 0.75 r, 6, 7 + 2 k), so at any
    // (x, s) the along-course tangent is (0, 0, 2) and the normal, along
    // crossed with lateral, (0, 1.5, 0).
    slide_course::put_course_constants(base);
    slide_course::put_course_grid(base, 4, 5, [](int32_t r, int32_t k) {
      return game::engine::Vec4{5.0f + 0.75f * static_cast<float>(r), 6.0f,
                                7.0f + 2.0f * static_cast<float>(k), 1.0f};
    });
    phase().phase = kSlidePhaseIntro;
  }

  // Runs the countdown until the ride starts; the number of updates.
  int countdown_updates() {
    int n = 0;
    while (phase().phase == kSlidePhaseCountdown && n < 10000) {
      run(sub_826A4CF0);
      ++n;
    }
    return n;
  }
};

TEST_F(SlideIntroTest, SkipFromTheFirstIntroFrameSetsUpAtOnce) {
  put_u32(0x834271F0, 0);
  put_u16(0x83427210, 90);  // the intro motion still runs
  press(0x10);
  state().lateral_x = 1.0f;
  state().course_s = 2.0f;
  mark_items();
  run(sub_826A4800);
  EXPECT_EQ(phase().phase, kSlidePhaseCountdown);
  EXPECT_EQ(phase().countdown, 180);
  EXPECT_EQ(u32(0x82E253F4), 1u);
  EXPECT_EQ(u16(kRiderState + 52), 11362);
  EXPECT_EQ(item(kTransition).length, 29) << "only the closing fade of 30 frames";
  // Set-up: the frame on the course at the rider's (x, s) = (1, 2), the
  // start velocity along the unit tangent.
  EXPECT_EQ(f32(0x83957D80), 5.75f);
  EXPECT_EQ(f32(0x83957D88), 11.0f) << "x and s in their order";
  EXPECT_EQ(f32(0x83957DC4), 1.5f) << "the normal as the course gives it";
  EXPECT_EQ(f32(0x83957DD8), 2.0f) << "the heading keeps the raw tangent";
  EXPECT_EQ(f32(0x83957D98), 3.0f);
  EXPECT_EQ(f32(0x83957D18), 2.0f);
  EXPECT_EQ(f32(0x83957D28), 11.0f) << "the course centre is the frame's point";
  EXPECT_EQ(u32(0x83957D54), 0xC046D917u);
  EXPECT_EQ(u32(0x83957D64), 0xC046D917u);
  EXPECT_EQ(f32(0x83957D50), 3.0f);
}

TEST_F(SlideIntroTest, TheShowFadesAtOneHundredAndSetsUpOnItsTwoHundredthFrame) {
  put_u32(0x834271F0, 90);
  put_u16(0x83427210, 90);
  run(sub_826A4800);
  ASSERT_EQ(phase().step, 1);
  EXPECT_EQ(phase().countdown, 200);
  EXPECT_EQ(item(kTransition).length, 29);
  int frames = 0;
  while (phase().phase == kSlidePhaseIntro && frames < 1000) {
    mark_items();
    run(sub_826A4800);
    ++frames;
    if (phase().countdown == 100 && phase().phase == kSlidePhaseIntro) {
      EXPECT_TRUE(started(kTransition));
      EXPECT_EQ(item(kTransition).length, 9);
    } else if (phase().phase == kSlidePhaseIntro) {
      EXPECT_FALSE(started(kTransition)) << phase().countdown;
    }
  }
  EXPECT_EQ(frames, 200);
  EXPECT_EQ(phase().phase, kSlidePhaseCountdown);
}

TEST_F(SlideIntroTest, CountdownLengthFollowsTheBoundedFrameInterval) {
  // 60 / (n + 1) updates a second, three seconds; words past 59 count as 59.
  struct Case {
    uint32_t n;
    int updates;
  } cases[] = {{0, 180}, {1, 90}, {2, 60}, {59, 3}, {60, 3}, {0xFFFFFFFF, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    put_u32(kInterval, c.n);
    phase().phase = kSlidePhaseIntro;
    run(sub_826A4AB8);
    EXPECT_EQ(countdown_updates(), c.updates);
    EXPECT_EQ(phase().phase, kSlidePhaseRide);
  }
}

TEST_F(SlideIntroTest, CountdownLoopsTheWaitingMotionAndStartsTheRide) {
  put_u32(kInterval, 1);
  run(sub_826A4AB8);
  put_u8(0x83957D4D, 1);
  // The waiting motion ended: requested again.
  put_u8(kRiderState + 56, 0);
  put_u8(kRiderState + 60, 1);
  run(sub_826A4CF0);
  EXPECT_EQ(u8(kRiderState + 56), 1);
  // Another motion that ended is left alone.
  put_u16(kRiderState + 52, 11000);
  put_u8(kRiderState + 56, 0);
  run(sub_826A4CF0);
  EXPECT_EQ(u8(kRiderState + 56), 0);
  EXPECT_EQ(u16(kRiderState + 52), 11000);
  phase().countdown = 1;
  run(sub_826A4CF0);
  EXPECT_EQ(phase().phase, kSlidePhaseRide);
  EXPECT_EQ(phase().countdown, 0);
  EXPECT_EQ(u16(kRiderState + 52), 11363);
  EXPECT_EQ(u8(0x83957D4D), 0);
  EXPECT_EQ(u32(0x82E253F4), 2u);
}

TEST_F(SlideIntroTest, SetUpAndRideStartPlayTheirSounds) {
  SoundProbe probe(ctx, base);
  probe.ready({426, 427});
  put_u32(kInterval, 59);
  run(sub_826A4AB8);
  EXPECT_EQ(probe.take_cues(), std::vector<uint32_t>{426});
  countdown_updates();
  EXPECT_EQ(probe.take_cues(), std::vector<uint32_t>{427});
}

}  // namespace
}  // namespace velra::test
