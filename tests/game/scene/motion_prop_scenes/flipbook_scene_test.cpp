// The flipbook scene: its start, reset and frame update step lists on a
// fixture scene object whose methods and neighbours record their calls, the
// random flipbook frame of the reset and the full-screen frame counter; then
// its prop draw (exclusions, highlight, the queue entry and the hooked prop)
// and its render-queue callback over the draw object fixture.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/engine/shader_state.h"
#include "platform/kernel/kernel_exports.h"
#include "scene/animation_evaluators/draw_objects_test.h"

namespace velra::test {
namespace {

// Tests the scene in two halves with separate fixtures. The first runs start, reset, frame update
// and passes on a scene whose methods are fakes that write text lines, and seeds the random engine
// to predict the frame the reset picks. The second puts real draw objects under the prop draw and
// the queue callback, and its model fake takes a snapshot of each prop at the moment it is drawn.
// Both read and write the same guest words, such as the screen frame, so tests set the ones they
// depend on before the call.
constexpr uint32_t kFlipbookScene = 0x83E00000;
constexpr uint32_t kFlipbookSceneClass = 0x83E00100;
constexpr uint32_t kFlipbookPropClass = 0x83E00200;
constexpr uint32_t kFlipbookProps = 0x82E34C78;
constexpr uint32_t kFlipbookRecord = 0x82B81468;
constexpr uint32_t kScreenFrameWord = 0x83985184;
constexpr uint32_t kPause = 0x82E2DD3C;
constexpr uint32_t kFakes = 0x82500000;

class FlipbookStepsTest : public GameTest {
 protected:
  std::vector<std::string> calls;

  void record(uint32_t address, const char* name) {
    fake(address, [this, name](PPCContext& c, uint8_t* b) {
      std::string s = fmt::format("{} {:X}", name, guest::r32(c.r3));
      if (std::string(name) == "draw_state") s += fmt::format(" {}", c.f1);
      // Reads the scene's +24 during the call, which shows that the amount is already stored there
      // when the reserve method runs. Both reservations go through this one fake, each with its
      // own amount.
      if (std::string(name) == "reserve")
        s = fmt::format("reserve {:X} +24={:X}", guest::r32(c.r4),
                        guest::load_u32(b, kFlipbookScene + 24));
      if (std::string(name) == "load") s = fmt::format("load {:X}", guest::r32(c.r4));
      if (std::string(name) == "matrix") s = "matrix";
      // Repeated matrix and load calls add a "+" to the last line instead of a new one. The 38
      // props therefore appear as one line followed by 37 plus signs.
      if (!calls.empty() && calls.back().rfind(s, 0) == 0 &&
          (s == "matrix" || s.starts_with("load"))) {
        calls.back() += "+";
        return;
      }
      calls.push_back(s);
    });
  }

  void SetUp() override {
    GameTest::SetUp();
    put_u32(kFlipbookScene, kFlipbookSceneClass);
    put_u32(kFlipbookScene + 4, kFlipbookProps);
    put_u32(kFlipbookScene + 40, 0x83E30000);
    put_f32(kFlipbookScene + 76, 1.5f);
    put_u32(kFlipbookSceneClass + 0, kFakes);
    put_u32(kFlipbookPropClass + 12, kFakes + 4);
    put_u32(kFlipbookPropClass + 32, kFakes + 8);
    for (uint32_t i = 0; i < 38; ++i) put_u32(kFlipbookProps + 40 * i, kFlipbookPropClass);
    record(kFakes, "reserve");
    record(kFakes + 4, "load");
    record(kFakes + 8, "matrix");
    record(0x825A7298, "draw_state");
    record(0x825DC368, "screen_texture");
    record(0x825DC448, "frame_textures");
    record(0x825DC970, "flipbook");
    record(0x825DCA40, "target_pass");
    record(0x825DC6F0, "three_stage_pass");
    record(0x825DC0A8, "setup");
  }
  std::vector<std::string> run(PPCFunc* routine) {
    calls.clear();
    ctx.r3 = kFlipbookScene;
    routine(ctx, base);
    return calls;
  }
  // A seeded random engine; the words it gives from the seed on.
  std::vector<uint32_t> seed_random(uint32_t n) {
    constexpr uint32_t kEngine = 0x83DC6870;
    ctx.r3 = kEngine + 2504;
    RtlInitializeCriticalSection(ctx, base);
    std::vector<uint32_t> words;
    // The first pass seeds the engine and reads n words; the second seeds it again with the same
    // 77 and reads none. The next routine that takes a random number therefore gets words[0].
    for (int pass = 0; pass < 2; ++pass) {
      ctx.r3 = kEngine;
      ctx.r4 = 77;
      sub_824707C0(ctx, base);
      for (uint32_t k = 0; pass == 0 && k < n; ++k) {
        sub_8273FA10(ctx, base);
        words.push_back(guest::r32(ctx.r3));
      }
    }
    return words;
  }
};

TEST_F(FlipbookStepsTest, StartResetFrameAndPassesMakeTheirCallsInOrder) {
  const std::string obj = "83E00000";
  const struct {
    const char* name;
    PPCFunc* routine;
    std::vector<std::string> calls;
  } cases[] = {
      {"start",
       sub_825DBBE0,
       {"reserve 1EAA810 +24=1EAA810", "reserve C20 +24=C20",
        "load 83E30000" + std::string(37, '+'), "screen_texture " + obj}},
      {"reset",
       sub_825DBC98,
       {"matrix" + std::string(37, '+'), "draw_state 83C4502C 1.5", "frame_textures " + obj}},
      {"frame", sub_825DBD98, {"draw_state 83C4502C 1.5", "flipbook " + obj}},
      {"passes", sub_825DBE20, {"target_pass " + obj, "three_stage_pass " + obj}},
      {"set-up entry", sub_825DC1B8, {"setup " + obj}},
  };
  // The reset takes a random word modulo this frame count, so the count must not be zero when the
  // "reset" row runs.
  put_u32(kFlipbookRecord + 4, 5);
  for (const auto& c : cases) EXPECT_EQ(run(c.routine), c.calls) << c.name;
  EXPECT_EQ(u32(kFlipbookScene + 8), 38u);
  EXPECT_EQ(u32(kFlipbookScene + 4), kFlipbookProps);
}

TEST_F(FlipbookStepsTest, ResetTakesOneRandomWordModuloTheFrameCount) {
  const auto words = seed_random(2);
  for (const uint32_t frames : {1u, 7u, 40u}) {
    SCOPED_TRACE(frames);
    put_u32(kFlipbookRecord + 4, frames);
    // 99 lies above the largest frame count tried, 40, so a reset that wrote nothing could not
    // pass.
    put_u32(kFlipbookRecord + 28, 99);
    // Rewinds the engine to its seed for each frame count, since the check below reads one word
    // past the one the reset takes.
    seed_random(0);
    run(sub_825DBC98);
    EXPECT_EQ(u32(kFlipbookRecord + 28), words[0] % frames);
    sub_8273FA10(ctx, base);  // one word taken, no more
    EXPECT_EQ(guest::r32(ctx.r3), words[1]);
  }
}

TEST_F(FlipbookStepsTest, FrameUpdateStepsTheScreenFrameUnlessPaused) {
  // The counter runs through 40 frames, 0 to 39: 38 gives 39, and 39 gives 0. The start value
  // 0xFFFFFFFF also gives 0, and a set pause word holds 39 where it is.
  const struct {
    uint32_t pause, before, after;
  } cases[] = {{0, 0, 1}, {0, 38, 39}, {0, 39, 0}, {1, 39, 39}, {0, 0xFFFFFFFF, 0}};
  for (const auto& c : cases) {
    put_u32(kPause, c.pause);
    put_u32(kScreenFrameWord, c.before);
    run(sub_825DBD98);
    EXPECT_EQ(u32(kScreenFrameWord), c.after) << c.before << " paused " << c.pause;
    EXPECT_EQ(calls.size(), 2u) << "the flipbook is called paused or not";
  }
}

// ---- Prop draw and render-queue callback ----

constexpr uint32_t kDrawScene = 0x83E20000;
constexpr uint32_t kDrawSceneClass = 0x83E20100;
constexpr uint32_t kDrawProps = 0x83E10000;
constexpr uint32_t kExclusions = 0x82B81300;
constexpr uint32_t kHighlightWord = 0x83985180;
constexpr uint32_t kHookedPropWord = 0x82B81488;
constexpr uint32_t kShaderCache = 0x83DC67F4;

// State of a prop copied during its draw. Variant and flag must be caught then, because the
// routine resets them afterwards and a later look at guest memory would miss the highlight.
struct FlipbookDrawn {
  uint32_t index;
  uint16_t variant;
  bool flagged;
  uint32_t last_command_class;  // word +0 of the list's last command, 0 = none
  bool operator==(const FlipbookDrawn&) const = default;
};

class FlipbookDrawTest : public DrawObjectFixture {
 protected:
  std::vector<FlipbookDrawn> drawn;
  std::vector<uint32_t> queued;  // r3 of the queue entry routine
  std::vector<uint32_t> cache_at_draw;
  int slot17_calls = 0;

  void SetUp() override {
    DrawObjectFixture::SetUp();
    game::kScratchRing(base).capacity = 0xF000;
    put_u32(kDrawScene, kDrawSceneClass);
    put_u32(kDrawScene + 4, kDrawProps);
    const uint32_t slot17 = next_fake();
    put_u32(kDrawSceneClass + 4 * 17, slot17);
    fake(slot17, [this](PPCContext&, uint8_t*) {
      // No prop may have been drawn yet, so this pins the slot 17 call to the place before the
      // prop loop.
      EXPECT_TRUE(drawn.empty());
      ++slot17_calls;
    });
    model_fake(6, [this](PPCContext& c, uint8_t*) {
      const uint32_t p = guest::r32(c.r3);
      // r4 points to the command list, and its +4 is the last command. A hook that is appended for
      // a draw is therefore recognised by the first word of that command.
      const uint32_t last = u32(guest::r32(c.r4) + 4);
      drawn.push_back(
          {(p - kDrawProps) / 40, u16(p + 8), (u32(p + 28) & 1) != 0, last == 0 ? 0 : u32(last)});
      cache_at_draw.push_back(u32(kShaderCache));
      put_u32(p + 36, 0);
    });
    fake(0x825DC5F0, [this](PPCContext& c, uint8_t*) { queued.push_back(guest::r32(c.r3)); });
    for (uint32_t i = 0; i < 38; ++i) {
      make_object(kDrawProps + 40 * i);
      put_u16(kDrawProps + 40 * i + 8, 4);
    }
    put_u32(kExclusions, 3);
    put_u32(kExclusions + 4, 9);
    // 500 is beyond the 38 props, so no prop is highlighted unless a test chooses one.
    put_u32(kHighlightWord, 500);
    put_u32(kHookedPropWord, 12);
  }
  std::vector<FlipbookDrawn> draw() {
    drawn.clear();
    queued.clear();
    // The model fake zeroes +36 at each draw, so the word is filled again before a pass.
    for (uint32_t i = 0; i < 38; ++i) put_u32(kDrawProps + 40 * i + 36, 0xFFFFFFFF);
    ctx.r3 = kDrawScene;
    sub_825DBE58(ctx, base);
    return drawn;
  }
};

TEST_F(FlipbookDrawTest, PropsSkipTheTwoExclusionsThenTheQueueEntryAndTheHookedProp) {
  put_u32(kHighlightWord, 5);
  const auto d = draw();
  EXPECT_EQ(slot17_calls, 1);
  // 38 props less the two exclusions make 36, and the hooked prop 12 is drawn a second time at the
  // end, which gives 37.
  ASSERT_EQ(d.size(), 37u);
  std::vector<uint32_t> order;
  for (const auto& x : d) order.push_back(x.index);
  std::vector<uint32_t> expected;
  for (uint32_t i = 0; i < 38; ++i) {
    if (i != 3 && i != 9) expected.push_back(i);
  }
  expected.push_back(12);
  EXPECT_EQ(order, expected);
  // Prop 5 sits at position 4 because prop 3 alone drops out before it. Comparing the command
  // class with itself leaves that field open; the variant 2 and the flag are what this line
  // checks.
  EXPECT_EQ(d[4], (FlipbookDrawn{5, 2, true, d[4].last_command_class}));
  // The variant ends at 0, not at the 4 it had before the draw, so a highlight doesn't restore the
  // old value.
  EXPECT_EQ(u16(kDrawProps + 40 * 5 + 8), 0u) << "after the highlight";
  EXPECT_EQ(u32(kDrawProps + 40 * 5 + 28) & 1, 0u);
  EXPECT_EQ(d[0].variant, 4u) << "a plain prop keeps its variant";
  EXPECT_EQ(queued, std::vector<uint32_t>{kDrawScene});
  // The second draw of prop 12 uses variant 1 and carries the hook as its last command.
  EXPECT_EQ(d.back(), (FlipbookDrawn{12, 1, false, 0x823C069C}));
}

TEST_F(FlipbookDrawTest, AnExcludedHighlightIsNeitherDrawnNorMarked) {
  // Both exclusion words name prop 3, so one prop is left out: 37 in the loop and the hooked one
  // again make 38.
  put_u32(kExclusions + 4, 3);
  put_u32(kHighlightWord, 3);
  put_u32(kDrawProps + 40 * 3 + 28, 0);
  const auto d = draw();
  ASSERT_EQ(d.size(), 38u);
  for (const auto& x : d) EXPECT_NE(x.index, 3u);
  EXPECT_EQ(u32(kDrawProps + 40 * 3 + 28), 0u);
  EXPECT_EQ(u16(kDrawProps + 40 * 3 + 8), 4u);
}

TEST_F(FlipbookDrawTest, CallbackDrawsTheScreenPropWithItsHookBetweenTheCacheWords) {
  // Both words start at 7, a value the callback doesn't write. The first must be 0 while the prop
  // is drawn, and both must be 1 afterwards.
  put_u32(kShaderCache, 7);
  put_u32(kShaderCache + 4, 7);
  put_u32(kScreenFrameWord, 2);
  const uint32_t prop31 = kDrawProps + 40 * 31;
  uint32_t matrix_calls = 0;
  const uint32_t matrix = next_fake();
  put_u32(kMethods + 32, matrix);
  fake(matrix, [&](PPCContext& c, uint8_t* b) {
    EXPECT_EQ(guest::r32(c.r3), prop31);
    const auto m = game::engine::matrix_argument(c, b, 1);
    // In a 4 by 4 matrix counted row by row, indices 0, 5, 10 and 15 form the diagonal, so this
    // checks for the identity.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i / 4][i % 4], i % 5 == 0 ? 1.0f : 0.0f) << i;
    EXPECT_EQ(guest::stack_arg<uint32_t>(c, b, 10), 0u);
    ++matrix_calls;
  });
  drawn.clear();
  // The callback finds its scene in r4, unlike the scene's own methods, which take it in r3.
  ctx.r3 = 0;
  ctx.r4 = kDrawScene;
  sub_825DC1C0(ctx, base);
  EXPECT_EQ(matrix_calls, 1u);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0], (FlipbookDrawn{31, 2, false, 0x823C03A4}));
  EXPECT_EQ(cache_at_draw.back(), 0u);
  EXPECT_EQ(u32(kShaderCache), 1u);
  EXPECT_EQ(u32(kShaderCache + 4), 1u);
  EXPECT_EQ(u32(prop31 + 12), 0u);
}

}  // namespace
}  // namespace velra::test
