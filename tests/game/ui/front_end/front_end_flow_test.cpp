// The front-end step sequencer: step routines, countdowns, the walk over the
// sequence table, and the title screen's choice of a title voice.
#include <string>
#include <vector>

#include "game_test.h"
#include "load_queue_world.h"
#include "sound_probe.h"
#include "task_frames.h"
#include "ui/front_end/front_end_flow.h"

namespace velra::test {
namespace {

using game::front_end::FrontEndFlow;
using game::front_end::kFrontEndFlow;
using game::front_end::kSequenceTable;
using game::front_end::kStepTable;

// Guest code addresses the test's step routines stand at: step s, routine r.
constexpr uint32_t routine_address(uint32_t step, uint32_t r) {
  return 0x82A60000 + 0x100 * step + 4 * r;
}

class FrontEndFlowTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (uint32_t s = 0; s < 6; ++s) {
      for (uint32_t r = 0; r < 4; ++r) {
        put_u32(kStepTable + 16 * s + 4 * r, routine_address(s, r));
        fake(routine_address(s, r), [this, s, r](PPCContext& c, uint8_t*) {
          EXPECT_EQ(static_cast<uint32_t>(c.r3), kFrontEndFlow);
          calls.push_back("pfxe"[r] + std::to_string(s));
        });
      }
    }
  }
  FrontEndFlow& flow() { return guest::at<FrontEndFlow>(base, kFrontEndFlow); }
  void sequence(std::initializer_list<std::pair<uint8_t, uint8_t>> entries) {
    uint32_t p = 0;
    for (auto [step, target] : entries) {
      put_u8(kSequenceTable + 4 * p, step);
      put_u8(kSequenceTable + 4 * p + 3, target);
      ++p;
    }
  }
  void run(uint8_t step, uint8_t position) {
    flow().running = 1;
    flow().step = step;
    flow().position = position;
  }
  void frame() {
    ctx.r3 = kFrontEndFlow;
    sub_824C0928(ctx, base);
  }
  void select(uint8_t step) {
    ctx.r3 = kFrontEndFlow;
    ctx.r4 = step;
    sub_824C06D8(ctx, base);
  }
  std::vector<std::string> calls;
};

TEST_F(FrontEndFlowTest, FirstFrameRoutineRunsOnceAndADoneStepMovesOnThroughAJump) {
  sequence({{1, 0}, {0xFF, 3}, {5, 0}, {4, 0}});
  run(1, 0);
  frame();
  frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"f1", "x1", "x1"}));
  EXPECT_EQ(flow().step_frames.get(), 2u);
  EXPECT_EQ(flow().frame_count.get(), 2u);

  calls.clear();
  flow().done = 1;
  flow().early_start = 1;
  frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"x1", "e1"}));
  EXPECT_EQ(flow().position, 3) << "the jump entry at position 1 leads to 3";
  EXPECT_EQ(flow().step, 4);
  EXPECT_EQ(flow().phase, 1);
  EXPECT_EQ(flow().done, 0);
  EXPECT_EQ(flow().early_start, 0);
  EXPECT_EQ(flow().step_frames.get(), 0u);
}

TEST_F(FrontEndFlowTest, EarlyStartRunsTheNextStepsPreloadOnce) {
  sequence({{1, 0}, {3, 0}});
  run(1, 0);
  flow().step_frames = 5;
  flow().early_start = 1;
  frame();
  frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"x1", "p3", "x1"}));
  EXPECT_EQ(flow().early_start, 2);
}

TEST_F(FrontEndFlowTest, ACountdownOfOneEndsTheStepOnItsNextUpdate) {
  struct Case {
    uint8_t action;
    uint8_t step_after;
    uint8_t phase;
    bool still_running;
  } cases[] = {{1, 2, 1, true}, {0, 3, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    calls.clear();
    sequence({{3, 0}, {2, 0}});
    flow() = FrontEndFlow{};
    run(3, 0);
    flow().step_frames = 4;
    flow().countdown = 1;
    flow().countdown_action = c.action;
    frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"x3", "e3"}));
    EXPECT_EQ(flow().step, c.step_after);
    EXPECT_EQ(flow().phase, c.phase);
    EXPECT_EQ(flow().running != 0, c.still_running);
  }
}

TEST_F(FrontEndFlowTest, StepSelectionWalksOnAndWrapsToEntryZero) {
  sequence({{1, 0}, {2, 0}, {0xFF, 0}, {4, 0}});
  run(1, 0);
  select(2);
  EXPECT_EQ(flow().position, 1);
  EXPECT_EQ(flow().step, 2);

  // No entry after position 1 names step 5: the walk comes back round.
  select(5);
  EXPECT_EQ(flow().position, 0);
  EXPECT_EQ(flow().step, 1);

  // A jump loop that never returns to the start ends at entry 0 too.
  sequence({{1, 0}, {0xFF, 2}, {0xFF, 1}});
  run(3, 0);
  select(4);
  EXPECT_EQ(flow().position, 0);
  EXPECT_EQ(flow().step, 1);

  // The current step is kept as it is.
  run(4, 3);
  select(4);
  EXPECT_EQ(flow().position, 3);
}

TEST_F(FrontEndFlowTest, StopRunsTheEndRoutineOnce) {
  sequence({{1, 0}});
  run(1, 0);
  sub_824C08B8(ctx, base);
  sub_824C08B8(ctx, base);
  EXPECT_EQ(calls, (std::vector<std::string>{"e1"}));
  EXPECT_EQ(flow().running, 0);
}

// Tempering of the title voice generator's words.
uint32_t temper(uint32_t y) {
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  return y ^ (y >> 18);
}

TEST_F(FrontEndFlowTest, TitleScreenPlaysAVoiceOtherThanTheLastOne) {
  constexpr uint32_t kRandom = 0x83CAACD0;
  constexpr uint32_t kWords = 0x83E31000;
  constexpr uint32_t kVoices = 0x82C29198;
  // Index = word x 2^-30: the words give indices 0, then 1.
  ASSERT_EQ(temper(0) >> 30, 0u);
  ASSERT_EQ(temper(0xFFFFFFFF) >> 30, 1u);
  put_u32(kWords, 0);
  put_u32(kWords + 4, 0xFFFFFFFF);
  put_u32(kRandom + 2496, kWords);
  put_u32(kRandom + 2500, 10);
  put_f32(0x823EC7A0, 1.0f / 1073741824.0f);
  put_u32(0x82E7199C, 0);  // the last voice
  put_u32(kVoices, 0x1000);
  put_u32(kVoices + 4, 0x1001);
  put_u8(game::front_end::kTitleReturnMode, 2);
  game::front_end::title_background(base).running = 1;  // only its mode is set
  // The title voice plays through a ready sound manager.
  SoundProbe probe(ctx, base);
  probe.ready({0x1000, 0x1001});
  // The front-end's 2D resources (slot 13) already lie loaded in sub-area 4:
  // the title screen waits no frame.
  constexpr uint32_t kIds = 0x83E32000, kArea4 = 0x83E40000;
  put_u16(0x82C09498 + 12 * 13 + 2, 1);
  put_u32(0x82C09498 + 12 * 13 + 8, kIds);
  put_u32(kIds, 0x0C0D);
  put_u32(0x82BFC8A0 + 8 * 4, kArea4);
  put_u32(0x82C09888 + 8 * 13 + 4, kArea4);
  set_up_free_load_queue(base);
  put_loaded_resource(base, 0x0C0D, kArea4, 0x1000);
  TaskFrames task(
      ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); },
      [&] { complete_queued_loads(ctx, base); });
  ctx.r3 = kFrontEndFlow;
  sub_824C0B78(ctx, base);
  EXPECT_EQ(task.frames, 0);
  EXPECT_EQ(probe.cues(), (std::vector<uint32_t>{0x1001}));
  EXPECT_EQ(u32(0x82E7199C), 1u);
  EXPECT_EQ(game::front_end::title_background(base).mode, 1);
}

}  // namespace
}  // namespace velra::test
