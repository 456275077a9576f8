// The water slide at 60 Hz: the midpoint rule, the ride and phase pacing over
// small guest fixtures, the smoothing modes and the restore that keeps no
// midpoint after the slide stops.
#include <bit>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "game_step.h"
#include "native60_common.h"
#include "native60_test.h"
#include "slide_pacing.h"
#include "slide_smoothing.h"
#include "slide_test_hooks.h"

namespace velra::test {
namespace {

using native60::SlidePhase;

constexpr uint32_t kPlayerX = 0x833B852C;
constexpr uint32_t kBlock7 = 0x83957D00 + 4 * 7;
// Words 5 and 6 of the block at 0x833A10E4. They follow a stricter rule than kBlock7: a move from
// 3.1 to -3.1 stays as written here, while kBlock7 gets a midpoint near pi.
constexpr uint32_t kWatched = 0x833A10E4 + 4 * 5;  // small block 0
constexpr uint32_t kWatched2 = 0x833A10E4 + 4 * 6;
// Holds a guest pointer. With 0 here the smoothing covers eight regions; with a usable pointer it
// covers four more.
constexpr uint32_t kSkeletonAnchor = 0x833FB0EC;

uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }

// The values a body moves to on each simulated update.
struct Step {
  // The tests fill this by position, so the order of the members matters. An empty Step is all
  // zeros and is passed on frames where the body must not run: a wrong run would then show up as 0
  // in guest memory.
  float player, block, watched, watched2;
};
// The body receives only the context and the memory base, so its input and its run count travel
// through globals.
Step g_step;
int g_body_runs = 0;
void slide_body(PPCContext&, uint8_t* base) {
  ++g_body_runs;
  guest::store_f32(base, kPlayerX, g_step.player);
  guest::store_f32(base, kBlock7, g_step.block);
  guest::store_f32(base, kWatched, g_step.watched);
  guest::store_f32(base, kWatched2, g_step.watched2);
}

class SlidePacingTest : public Native60Test {
 protected:
  void SetUp() override {
    Native60Test::SetUp();
    set_flag("velra_native60_tick_scale", "0.5");
    g_body_runs = 0;
    next_frame();
  }
  // The path is cleared before the file is deleted, so no later test is pointed at it. A test that
  // wrote no mode file leaves mode_file_ empty and skips the removal.
  void TearDown() override {
    native60::SetSlideModeFileForTest({});
    if (!mode_file_.empty()) std::filesystem::remove(mode_file_);
    Native60Test::TearDown();
  }
  void next_frame() { sub_8258C910(ctx, base); }
  // Calls the body directly, with no pacing and no new frame, to give guest memory a known earlier
  // state. It still counts as one body run.
  void start(Step s) {
    g_step = s;
    slide_body(ctx, base);
  }
  // One paced call and then one frame, so successive calls fall on successive frames. At tick
  // scale 0.5 every second call leaves the body out and the step passed to it is not written.
  void ride(Step s) {
    g_step = s;
    native60::RunSlideRide(ctx, base, &slide_body);
    next_frame();
  }
  void phase(SlidePhase p, Step s) {
    g_step = s;
    native60::RunSlidePhase(ctx, base, p, &slide_body);
    next_frame();
  }
  // The stream is a temporary that closes at the end of its statement, so the text is on disk
  // before the path is handed over.
  void mode_file(const std::string& text) {
    mode_file_ = TestTempFolder("velra_slide_modes").concat(".txt");
    std::ofstream(mode_file_) << text;
    native60::SetSlideModeFileForTest(mode_file_);
  }
  std::filesystem::path mode_file_;
};

TEST_F(SlidePacingTest, MidpointRule) {
  struct Case {
    float before, after;
    bool full;
    bool smoothed;
    float mid;
  };
  // With full set, the pair 3.1 and -3.1 is refused as a possible wrap. The same pair with full
  // clear is smoothed after the loop.
  const Case cases[] = {
      {0.9f, 2.3f, true, true, 1.6f},   // both within 3.2, change 1.4
      {1.0f, 2.5f, true, true, 1.75f},  // 2.5 is above 1.5
      {0.2f, 1.4f, true, false, 0},     // both within 1.5, change above 1
      {3.1f, -3.1f, true, false, 0},    // both within 3.2, change above 3
      {10.0f, 60.0f, false, false, 0},  // a jump of 50
      {5e-7f, 0.5f, false, false, 0},   // a tiny value
      {0.0f, 0.5f, true, true, 0.25f},  // +0.0 counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << " -> " << c.after << " full=" << c.full);
    uint32_t mid = 0;
    ASSERT_EQ(native60::SlideMidpoint(bits(c.before), bits(c.after), c.full, mid), c.smoothed);
    if (c.smoothed) {
      EXPECT_FLOAT_EQ(std::bit_cast<float>(mid), c.mid);
    }
  }
  // Across the wrap the short way: near pi, not near 0.
  uint32_t mid = 0;
  // -3.1 plus a full turn is about 3.183, and halfway from 3.1 to that is 3.1416. A plain average
  // would give 0.
  ASSERT_TRUE(native60::SlideMidpoint(bits(3.1f), bits(-3.1f), false, mid));
  EXPECT_NEAR(std::bit_cast<float>(mid), 3.1416f, 1e-3f);
}

TEST_F(SlidePacingTest, RideShowsMidpointsOnAlternateFramesAndTheTruthBetween) {
  start({0.9f, 3.1f, 0.9f, 3.1f});
  ride({0.9f, 3.1f, 0.9f, 3.1f});  // the first update after a pause: not smoothed
  ride({9.0f, 9.0f, 9.0f, 9.0f});  // a shown frame: no body
  EXPECT_EQ(g_body_runs, 2);       // the fixture's start and one update
  EXPECT_EQ(f32(kPlayerX), 0.9f);

  // The body writes 2.3, and the pacing replaces it with (0.9 + 2.3) / 2 = 1.6 for this frame. The
  // change is measured from the last simulated update, not from the 9.0 of the skipped call.
  ride({2.3f, -3.1f, 2.3f, -3.1f});
  EXPECT_EQ(g_body_runs, 3);
  EXPECT_FLOAT_EQ(f32(kPlayerX), 1.6f);
  EXPECT_NEAR(f32(kBlock7), 3.1416f, 1e-3f);  // the float block wraps
  EXPECT_FLOAT_EQ(f32(kWatched), 1.6f);
  EXPECT_EQ(f32(kWatched2), -3.1f);  // a watched word does not

  ride({});  // shown frame: the simulation's own values
  EXPECT_EQ(g_body_runs, 3);
  // An exact comparison, because the stored word itself comes back rather than a value computed
  // from the midpoint.
  EXPECT_EQ(f32(kPlayerX), 2.3f);
  EXPECT_EQ(f32(kBlock7), -3.1f);
  EXPECT_EQ(f32(kWatched), 2.3f);
}

// Mode 3 turns off only the midpoints: the body count still shows one start and two updates for
// three rides, but the words read 2.3 straight after the simulated one.
TEST_F(SlidePacingTest, ModeOffStillAlternatesButWritesNoMidpoint) {
  set_flag("velra_native60_dev_keys", "true");
  mode_file("3");
  EXPECT_EQ(native60::Native60SlideSmoothing(), 3);
  start({0.9f, 0.9f, 0.9f, 0.9f});
  ride({0.9f, 0.9f, 0.9f, 0.9f});
  ride({});
  ride({2.3f, 2.3f, 2.3f, 2.3f});
  EXPECT_EQ(g_body_runs, 3);
  for (uint32_t a : {kPlayerX, kBlock7, kWatched, kWatched2})
    EXPECT_EQ(f32(a), 2.3f) << std::hex << a;
  // The phases keep the same rhythm: the first and third calls simulate, the second does not.
  // Without smoothing the third leaves 2.3 instead of 1.6.
  phase(SlidePhase::kCountdown, {0.9f, 0.9f, 0.9f, 0.9f});
  phase(SlidePhase::kCountdown, {});
  phase(SlidePhase::kCountdown, {2.3f, 2.3f, 2.3f, 2.3f});
  EXPECT_EQ(f32(kWatched), 2.3f);
  EXPECT_EQ(f32(kPlayerX), 2.3f);
}

TEST_F(SlidePacingTest, NoMidpointOutlivesTheSlide) {
  // A zero anchor keeps the skeleton regions out of the smoothing, so the test needs no skeleton
  // data.
  put_u32(kSkeletonAnchor, 0);
  start({0.9f, 0.9f, 0.9f, 0.9f});
  // The marker holds the frame of the last slide update. The test stores it by hand, and its age
  // decides below whether the slide counts as stopped.
  native60::slide_update_marker.store(native60::EngineFrame());
  ride({0.9f, 0.9f, 0.9f, 0.9f});
  ride({});
  native60::slide_update_marker.store(native60::EngineFrame());
  ride({2.3f, 2.3f, 2.3f, 2.3f});
  ASSERT_FLOAT_EQ(f32(kPlayerX), 1.6f);
  // A phase midpoint too: the end phase, simulated two frames apart.
  phase(SlidePhase::kEnd, {2.3f, 2.3f, 2.3f, 0.5f});
  phase(SlidePhase::kEnd, {});
  native60::slide_update_marker.store(native60::EngineFrame());
  // Only watched2 differs from the previous simulated phase call, 0.5 against 0.9, which gives the
  // midpoint 0.7.
  phase(SlidePhase::kEnd, {2.3f, 2.3f, 2.3f, 0.9f});
  ASSERT_FLOAT_EQ(f32(kWatched2), 0.7f);

  // One frame after the last slide update the midpoints stay; two frames
  // after it the game step puts the true values back.
  native60::ReportNative60GameStep(base);
  // phase() has moved on one frame since the marker was stored, so the midpoint is kept. The
  // next_frame() below makes the distance two.
  EXPECT_FLOAT_EQ(f32(kWatched2), 0.7f);
  next_frame();
  native60::ReportNative60GameStep(base);
  EXPECT_EQ(f32(kWatched2), 0.9f);
  EXPECT_EQ(f32(kPlayerX), 2.3f);
}

TEST_F(SlidePacingTest, PhaseHooksSkipAPointerThatWasStill) {
  // Read as floats, both pointers are just above 2.0, so by value alone they would pass for a
  // small smooth movement. Their midpoint, 0x40001008, would be a pointer to neither object.
  constexpr uint32_t kPointerA = 0x40001000, kPointerB = 0x40001010;
  static uint32_t value = 0;
  // The lambda must capture nothing to become a plain function pointer, which is why value is
  // static.
  const auto body = [](PPCContext&, uint8_t* b) { guest::store_u32(b, kWatched, value); };
  value = kPointerA;
  // A 0 means "keep the last value", so the word is A for four calls and then B. Calls 1, 3 and 5
  // simulate: the word is still from 1 to 3 and jumps on 5, and B must arrive unchanged.
  for (uint32_t v : {kPointerA, 0u, kPointerA, 0u, kPointerB}) {
    value = v == 0 ? value : v;
    native60::RunSlidePhase(ctx, base, SlidePhase::kCountdown, +body);
    next_frame();
  }
  EXPECT_EQ(u32(kWatched), kPointerB);
}

TEST_F(SlidePacingTest, ModeFileSetsTheModeOfEachRun) {
  set_flag("velra_native60_dev_keys", "true");
  // Three values for four runs: the fourth run repeats the last one, 4. A line break separates
  // values just as a space does.
  mode_file("3 1\n4");
  EXPECT_EQ(native60::Native60SlideSmoothing(), 3);
  EXPECT_EQ(core_lines("slide smoothing modes from file: 3 (first 3)").size(), 1u);
  ctx.r3 = 0x40300000;  // the intro object
  next_frame();
  std::vector<int32_t> modes;
  for (int run = 0; run < 4; ++run) {
    // Consecutive intro frames are one run; a pause of 61 frames starts one.
    for (int k = 0; k < 3; ++k) {
      native60::Native60SlideNoteIntro(ctx, base);
      next_frame();
    }
    modes.push_back(native60::Native60SlideSmoothing());
    // Together with the frame after the last intro call, these 60 make a gap of 61, one more than
    // a run tolerates.
    for (int k = 0; k < 60; ++k) next_frame();
  }
  EXPECT_EQ(modes, (std::vector<int32_t>{3, 1, 4, 4}));
  EXPECT_EQ(native60::SlideRunCountForTest(), 4u);
  EXPECT_EQ(core_lines("slide run 4 smoothing mode 4").size(), 1u);
}

TEST_F(SlidePacingTest, AGapOfSixtyFramesIsTheSameRun) {
  set_flag("velra_native60_dev_keys", "true");
  mode_file("3 1");
  ctx.r3 = 0x40300000;
  next_frame();
  native60::Native60SlideNoteIntro(ctx, base);
  // The second note comes exactly 60 frames after the first, the longest gap that still continues
  // the run.
  for (int k = 0; k < 60; ++k) next_frame();
  native60::Native60SlideNoteIntro(ctx, base);
  EXPECT_EQ(native60::SlideRunCountForTest(), 1u);
}

TEST_F(SlidePacingTest, ModeFileKeepsOnlyAcceptedValuesAndF7Cycles) {
  set_flag("velra_native60_counter_scan", "true");
  // Two of the five values are kept and the first of them is 15, so 7 and -1 are dropped.
  mode_file("7 -1 15 200 40000");
  EXPECT_EQ(native60::Native60SlideSmoothing(), 15);
  EXPECT_EQ(core_lines("slide smoothing modes from file: 2 (first 15)").size(), 1u);
  native60::seam::SetKeyForTest(native60::seam::kKeyF7, true);
  EXPECT_EQ(native60::Native60SlideSmoothing(), 0);  // 15 goes to "all"
  EXPECT_EQ(native60::Native60SlideSmoothing(), 0);  // held: once
  for (int32_t expected : {1, 2, 3, 4, 0}) {
    native60::seam::SetKeyForTest(native60::seam::kKeyF7, false);
    // This call sees the key released. Without it the next press would look like the same held key
    // and the mode would not advance.
    native60::Native60SlideSmoothing();
    native60::seam::SetKeyForTest(native60::seam::kKeyF7, true);
    EXPECT_EQ(native60::Native60SlideSmoothing(), expected);
  }
  EXPECT_EQ(core_lines("slide smoothing (F7): off").size(), 1u);
}

TEST_F(SlidePacingTest, WithoutDiagnosticFlagsNoFileIsReadAndF7DoesNothing) {
  mode_file("3");
  native60::seam::SetKeyForTest(native60::seam::kKeyF7, true);
  // The file asks for 3 and F7 is down, yet the mode stays at the default 0, and the intro note
  // below counts no run.
  EXPECT_EQ(native60::Native60SlideSmoothing(), 0);
  ctx.r3 = 0x40300000;
  next_frame();
  native60::Native60SlideNoteIntro(ctx, base);
  EXPECT_EQ(native60::SlideRunCountForTest(), 0u);
}

TEST_F(SlidePacingTest, SkeletonRegionsNeedAPointerAnchor) {
  for (uint32_t anchor : {0u, 0xC0000000u}) {
    put_u32(kSkeletonAnchor, anchor);
    EXPECT_EQ(native60::Native60SlideSmoothingRegions(base).size(), 8u) << std::hex << anchor;
  }
  put_u32(kSkeletonAnchor, 0x40500000);
  const auto regions = native60::Native60SlideSmoothingRegions(base);
  ASSERT_EQ(regions.size(), 12u);
  // The four skeleton regions follow the eight fixed ones, so index 9 is the second of them. It
  // starts one region length after the first: 4606 words of 4 bytes are 18424 bytes.
  EXPECT_EQ(regions[9].address, 0x40500000u + 12264 + 18424);
  EXPECT_EQ(regions[9].words, 4606u);
}

TEST_F(SlidePacingTest, PhaseNamesAreLoggedOnChange) {
  // The repeated intro logs nothing; the change to setup and the return to intro do, which makes
  // three lines from four calls.
  static const char* const kIntroName = "intro";
  static const char* const kSetupName = "setup";
  for (const char* name : {kIntroName, kIntroName, kSetupName, kIntroName}) {
    native60::Native60SlideNoteCall(name);
  }
  EXPECT_EQ(core_lines("VELRA native60 slide phase").size(), 3u);
}

TEST_F(SlidePacingTest, OutsideSixtyHertzEveryCallRunsItsBody) {
  set_flag("velra_native60_tick_scale", "1.0");
  for (int k = 0; k < 3; ++k) ride({2.0f * k, 2.0f * k, 2.0f * k, 2.0f * k});
  EXPECT_EQ(g_body_runs, 3);
  // The last step goes from 2.0 to 4.0; the word holds 4.0 and not the midpoint 3.0.
  EXPECT_EQ(f32(kPlayerX), 4.0f);
}

float g_splash_saw = 0;
int g_splash_runs = 0;
void splash_body(PPCContext&, uint8_t* base) {
  ++g_splash_runs;
  g_splash_saw = guest::load_f32(base, kPlayerX);
}

TEST_F(SlidePacingTest, SplashRunsOnSimulatedFramesOnTheTrueState) {
  start({0.9f, 0.9f, 0.9f, 0.9f});
  ride({0.9f, 0.9f, 0.9f, 0.9f});
  ride({});
  g_step = {2.3f, 2.3f, 2.3f, 2.3f};
  // Called without ride(), which would move on a frame: the splash has to run in the same frame as
  // the simulated update.
  native60::RunSlideRide(ctx, base, &slide_body);  // simulated, midpoint shown
  ASSERT_FLOAT_EQ(f32(kPlayerX), 1.6f);
  native60::RunSlideSplash(ctx, base, &splash_body);
  EXPECT_EQ(g_splash_runs, 1);
  // The body saw 2.3 although 1.6 was in memory before the call: the true values are put in for
  // its duration and the midpoint is put back afterwards.
  EXPECT_EQ(g_splash_saw, 2.3f);
  EXPECT_FLOAT_EQ(f32(kPlayerX), 1.6f);  // shown again after the call
  next_frame();
  native60::RunSlideSplash(ctx, base, &splash_body);  // between simulated frames
  EXPECT_EQ(g_splash_runs, 1);
}

// The result scene's body: one count down per run, not below 0.
constexpr uint32_t kScene = 0x40310000;
int g_scene_runs = 0;
void scene_body(PPCContext&, uint8_t* base) {
  ++g_scene_runs;
  const uint32_t n = guest::load_u32(base, kScene + 8);
  if (n > 0) guest::store_u32(base, kScene + 8, n - 1);
}

TEST_F(SlidePacingTest, ResultSceneEveryUpdateHalvesItsCountdown) {
  set_flag("velra_native60_counter_scan", "true");
  native60::seam::SetKeyForTest(native60::seam::kKeyF5, true);
  struct Case {
    uint32_t countdown;
    uint32_t after_ten;
    int runs;
  };
  // From 40 each of the ten calls runs and the count falls by 5, half a unit per run. At 0 only
  // every second call runs, five of ten. From 16 the count also falls by 5, but in nine runs.
  for (const Case& c : {Case{40, 35, 10}, Case{16, 11, 9}, Case{0, 0, 5}}) {
    SCOPED_TRACE(c.countdown);
    for (int k = 0; k < 5; ++k) next_frame();  // a new drop scene
    put_u32(kScene + 8, c.countdown);
    g_scene_runs = 0;
    ctx.r3 = kScene;
    for (int k = 0; k < 10; ++k) {
      native60::RunSlidePhase(ctx, base, SlidePhase::kResults, &scene_body);
      next_frame();
    }
    EXPECT_EQ(u32(kScene + 8), c.after_ten);
    EXPECT_EQ(g_scene_runs, c.runs);
  }
  // F5 stays down through the three cases, so the switch is logged once.
  EXPECT_EQ(core_lines("drop scene pacing (F5): every update (countdown halved)").size(), 1u);
}

}  // namespace
}  // namespace velra::test
