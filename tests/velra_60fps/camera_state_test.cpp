// The camera state report: half-second samples of the selected camera
// object and state lines on every change of index, mode or array.
#include "camera_state.h"
#include "native60_test.h"

namespace velra::test {
namespace {

// Calls the camera report once per simulated update with a clock set by hand, then counts the
// lines it logs. Samples depend on time and need a selected object; state lines depend on a change
// in what was last reported and are written even without an object. Both carry a shared update
// number, which rises with each report, logged or not.
constexpr uint32_t kObjects = 0x40500000;
constexpr uint32_t kObject2 = kObjects + 2 * 4144;

class CameraStateTest : public Native60Test {
 protected:
  void SetUp() override {
    Native60Test::SetUp();
    // The clock starts at 0, so the first report prints t=0.000s and later times are plain offsets
    // from it.
    set_clock_ms(0);
    put_u32(0x839BC490, kObjects);
    put_u32(0x839BC4B8, 2);
    // The planted values all differ from each other, so a field read from the wrong offset shows
    // up in the expected text.
    put_u32(kObject2 + 3580, 9);
    put_f32(kObject2 + 1940, 1.5f);
    put_f32(kObject2 + 1944, 2.5f);
    put_f32(kObject2 + 960, 3.0f);
    put_f32(kObject2 + 968, 4.0f);
    put_f32(kObject2 + 1152, 5.0f);
    put_f32(kObject2 + 1160, 6.0f);
    put_f32(0x839BC200, 7.0f);
    put_f32(0x839BC204, 8.0f);
    put_f32(0x839BC208, 9.25f);
    put_f32(0x833B84CC, 0.5f);
  }
  void report() { native60::ReportNative60CameraState(base); }
};

TEST_F(CameraStateTest, FlagOffReportsNothing) {
  // No flag is set here: the test rests on velra_engine_60fps being off by default.
  report();
  EXPECT_TRUE(core_lines("VELRA native60 camera").empty());
}

TEST_F(CameraStateTest, SamplesEveryHalfSecondAndStateOnChange) {
  set_flag("velra_engine_60fps", "true");
  // Samples fall at 0, 500 and 1000 ms. The report at 200 comes too early, and 999 is only 499 ms
  // after the last sample. Skipped reports still count as updates, so the sample at 500 ms is
  // update 3 and the one at 1000 ms is update 5.
  const double times_ms[] = {0, 200, 500, 999, 1000};
  for (double t : times_ms) {
    set_clock_ms(t);
    report();
  }
  EXPECT_EQ(core_lines("camera sample: ").size(), 3u);
  EXPECT_EQ(core_lines("VELRA native60 camera sample: t=0.000s update=1 mode=9 gate=1.5 "
                       "timer=2.5 trackA=3/4 trackB=5/6 cam=(7.000,8.000,9.250)")
                .size(),
            1u);
  EXPECT_EQ(core_lines("camera sample: t=0.500s update=3 ").size(), 1u);
  EXPECT_EQ(core_lines("camera sample: t=1.000s update=5 ").size(), 1u);
  // The first call reports the state; nothing changed since.
  ASSERT_EQ(core_lines("camera state: ").size(), 1u);
  EXPECT_EQ(core_lines("VELRA native60 camera state: t=0.000s update=1 index=2 objects=40500000 "
                       "mode=9 gate=1.5 step=0.5")
                .size(),
            1u);
  // The clock stays at 1000 ms, so this state line appears without waiting for the next half
  // second.
  put_u32(kObject2 + 3580, 3);  // the mode alone changes
  report();
  EXPECT_EQ(core_lines("camera state: t=1.000s update=6 index=2 objects=40500000 mode=3 ").size(),
            1u);
}

TEST_F(CameraStateTest, WithoutAnObjectOnlyStateLinesAreWritten) {
  set_flag("velra_engine_60fps", "true");
  // Index 8 gives no object, so mode and gate print as 0 and the sample due on a first report is
  // left out.
  put_u32(0x839BC4B8, 8);
  report();
  put_u32(0x839BC4B8, 2);
  // The index is usable again but the array address is null, which also means no object. The state
  // line still shows both raw values.
  put_u32(0x839BC490, 0);
  report();
  EXPECT_TRUE(core_lines("camera sample").empty());
  EXPECT_EQ(
      core_lines("camera state: t=0.000s update=1 index=8 objects=40500000 mode=0 gate=0 ").size(),
      1u);
  EXPECT_EQ(
      core_lines("camera state: t=0.000s update=2 index=2 objects=00000000 mode=0 gate=0 ").size(),
      1u);
}

TEST_F(CameraStateTest, StateLinesStopAt400WhileSamplesGoOn) {
  set_flag("velra_engine_60fps", "true");
  // Each round brings a new mode and moves the clock by 500 ms, so each of the 402 reports is due
  // both a state line and a sample. Only the state lines have a limit.
  for (uint32_t k = 0; k < 402; ++k) {
    put_u32(kObject2 + 3580, 100 + k);
    set_clock_ms(500.0 * k);
    report();
  }
  EXPECT_EQ(core_lines("camera state: ").size(), 400u);
  EXPECT_EQ(core_lines("camera sample: ").size(), 402u);
  // The 401st change was remembered: the same mode again is no change.
  report();
  EXPECT_EQ(core_lines("camera state: ").size(), 400u);
}

}  // namespace
}  // namespace velra::test
