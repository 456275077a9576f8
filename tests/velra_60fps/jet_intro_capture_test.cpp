// The watercraft race intro: the two automatic capture presses and the
// intro dump's samples, its end and how its words are printed.
#include <stdexcept>
#include <system_error>

#include "held_counters.h"
#include "jet_intro_capture.h"
#include "native60_test.h"

namespace velra::test {
namespace {

// Drives the intro's automatic key presses and its sample dump by writing guest words and calling
// the two entry points once per simulated update. Presses go through a replaceable starter, here a
// counter or a function that throws, and results are read from that counter and the log. Both
// entry points act only while the race marker holds a running value, and the dump keeps its
// progress between calls until the seam reset.
constexpr uint32_t kIntroOver = 0x834D8CB0;
constexpr uint32_t kIntroFrame = 0x834D8CB4;
constexpr uint32_t kClock = 0x839865C0;  // the dump's "clock" block
constexpr uint32_t kCameraObjects = 0x40600000;

int g_presses = 0;
void count_press() { ++g_presses; }
// Throws the error std::thread raises when the system cannot start another thread.
void fail_press() {
  throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
}

class JetIntroCaptureTest : public Native60Test {
 protected:
  void SetUp() override {
    Native60Test::SetUp();
    // The counter is a global that outlives each test, so it starts again from zero here.
    g_presses = 0;
    native60::race_update_marker.store(0);  // the race runs at engine frame 0
    native60::SetIntroCaptureStarterForTest(&count_press);
    // With index 0 the first slot is the current camera object, so the word end_intro writes at +
    // 3580 is the one the dump looks at.
    put_u32(0x839BC490, kCameraObjects);
    put_u32(0x839BC4B8, 0);
  }
  void end_intro() { put_u32(kCameraObjects + 3580, 9); }
};

TEST_F(JetIntroCaptureTest, PressesAtFrames330And520Only) {
  set_flag("velra_native60_intro_autocapture", "true");
  // Each press fires once, at the first frame seen at or past its mark. 331 and 519 add nothing
  // after 330; 520 is skipped, so the second press comes at 600 and 700 adds nothing.
  for (int32_t frame : {0, 329, 330, 331, 519, 600, 700}) {
    put_u32(kIntroFrame, static_cast<uint32_t>(frame));
    native60::Native60JetIntroAutoCapture(base);
  }
  EXPECT_EQ(g_presses, 2);
  EXPECT_EQ(core_lines("VELRA native60 intro autocapture 1 at frames=330").size(), 1u);
  EXPECT_EQ(core_lines("VELRA native60 intro autocapture 2 at frames=600").size(), 1u);
}

TEST_F(JetIntroCaptureTest, NoPressAfterTheIntroOrOutsideTheRace) {
  set_flag("velra_native60_intro_autocapture", "true");
  // Frame 400 is past the first mark with no press made yet, so only the intro-over word, and then
  // the idle race marker, holds the press back.
  put_u32(kIntroFrame, 400);
  put_u32(kIntroOver, 1);
  native60::Native60JetIntroAutoCapture(base);
  put_u32(kIntroOver, 0);
  native60::race_update_marker.store(~uint64_t{0});
  native60::Native60JetIntroAutoCapture(base);
  EXPECT_EQ(g_presses, 0);
}

TEST_F(JetIntroCaptureTest, AKeyThreadThatCannotStartIsSkippedAndLogged) {
  set_flag("velra_native60_intro_autocapture", "true");
  native60::SetIntroCaptureStarterForTest(&fail_press);
  put_u32(kIntroFrame, 330);
  native60::Native60JetIntroAutoCapture(base);
  EXPECT_EQ(core_lines("intro autocapture 1: no key thread").size(), 1u);
  native60::SetIntroCaptureStarterForTest(&count_press);
  // The failed first press counts as spent: at 520 the log shows number 2, and the counter moves
  // once, not twice.
  put_u32(kIntroFrame, 520);
  native60::Native60JetIntroAutoCapture(base);
  EXPECT_EQ(g_presses, 1);
  EXPECT_EQ(core_lines("VELRA native60 intro autocapture 2 at frames=520").size(), 1u);
}

TEST_F(JetIntroCaptureTest, SixtyAndThirtyHertzIntrosGiveTheSameSamples) {
  set_flag("velra_native60_counter_scan", "true");
  std::vector<std::string> series;
  for (const char* scale : {"1.0", "0.5"}) {
    SCOPED_TRACE(scale);
    native60::seam::ResetForTest();
    native60::race_update_marker.store(0);
    put_u32(kCameraObjects + 3580, 0);
    set_flag("velra_native60_tick_scale", scale);
    // At scale 0.5 an intro frame spans two updates, so 20 updates must still give 10 samples;
    // updates 6 and 7, for example, both carry clock 3.
    const int per_frame = std::string(scale) == "0.5" ? 2 : 1;
    // Ten intro frames: the clock counts them, a float word moves by 0.5.
    for (int update = 0; update < 10 * per_frame; ++update) {
      put_u32(kClock, static_cast<uint32_t>(update / per_frame));
      put_f32(kClock + 4, 0.5f * static_cast<float>(update / per_frame));
      native60::Native60JetIntroDump(base);
    }
    end_intro();
    native60::Native60JetIntroDump(base);
    // The log keeps the first pass's lines, so the totals are 1 and then 2. They equal per_frame
    // only because scale 1.0 runs first; swapping the scales would break the check.
    EXPECT_EQ(core_lines("VELRA native60 jet intro dump: 10 samples").size(), per_frame);
    const auto lines = core_lines("VELRA native60 jet intro clock+0:");
    ASSERT_EQ(lines.size(), per_frame);
    series.push_back(lines.back().substr(lines.back().find("clock+0:")));
  }
  EXPECT_EQ(series[0], series[1]);
  EXPECT_NE(series[0].find("clock+0: 00000000 00000001 00000002"), std::string::npos) << series[0];
  EXPECT_EQ(core_lines("VELRA native60 jet intro clock+4: 0 0.5 1 1.5 2 2.5 3 3.5 4 4.5").size(),
            2u);
}

TEST_F(JetIntroCaptureTest, OnlyChangedWordsArePrintedTinyValuesInHex) {
  set_flag("velra_native60_counter_scan", "true");
  // 1.0e-7 is too small to be printed as a float, and that one sample turns the word's whole
  // series to hex, 0.0 and 2.0 included.
  const float values[] = {0.0f, 1.0e-7f, 2.0f};
  for (float v : values) {
    put_f32(kClock + 8, v);
    put_f32(kClock + 12, 3.0f);  // never changes
    native60::Native60JetIntroDump(base);
  }
  end_intro();
  native60::Native60JetIntroDump(base);
  EXPECT_EQ(core_lines("VELRA native60 jet intro clock+8: 00000000 33D6BF95 40000000").size(), 1u);
  EXPECT_TRUE(core_lines("jet intro clock+12:").empty());
  // No character records without characters; the dump runs once per process.
  EXPECT_TRUE(core_lines("jet intro char").empty());
  put_u32(kCameraObjects + 3580, 0);
  for (int k = 0; k < 5; ++k) native60::Native60JetIntroDump(base);
  EXPECT_EQ(core_lines("jet intro dump: ").size(), 1u);
}

TEST_F(JetIntroCaptureTest, TheDumpEndsAfter330SamplesAndWaitsForTheRace) {
  set_flag("velra_native60_counter_scan", "true");
  native60::race_update_marker.store(~uint64_t{0});
  native60::Native60JetIntroDump(base);  // not running: not started
  native60::race_update_marker.store(0);
  // The intro is never ended here: sample 330 itself closes the dump, and the 70 updates after it
  // add neither samples nor a second dump.
  for (int k = 0; k < 400; ++k) {
    put_u32(kClock, static_cast<uint32_t>(k));
    native60::Native60JetIntroDump(base);
  }
  ASSERT_EQ(core_lines("jet intro dump: ").size(), 1u);
  EXPECT_EQ(core_lines("VELRA native60 jet intro dump: 330 samples").size(), 1u);
}

}  // namespace
}  // namespace velra::test
