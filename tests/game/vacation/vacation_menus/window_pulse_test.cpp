// The window pulse fiber, run pass by pass: it is started as a guest fiber
// in script slot 12, and the vacation step it ends each pass with gives
// control to the scheduler's fiber, which here is the test's.
#include "core/main_loop/main_loop.h"
#include "drawn_2d_reader.h"
#include "orun/kernel/fiber.h"
#include "orun/kernel/kernel_state.h"
#include "vacation/vacation_records/vacation_menu_window.h"
#include "vacation/vacation_records/vacation_visit_state.h"
#include "vacation_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kFiberEntry = 0x82A79200;  // test code address of the fiber's start
constexpr uint32_t kPulseTask = 12;
constexpr uint32_t kTimingActive = 0x82E2DD24, kTimingStamp = 0x82E2DDC8, kTimingOpen = 0x82E2DDCC;
constexpr uint32_t kPassCounter = 0x839715FC, kPassByte = 0x839715F8;
constexpr uint32_t kIconSprite = 0x82C040F8;  // the pre-open step's icon record pointer

class VacPulseTest : public VacationTest {
 protected:
  void SetUp() override {
    VacationTest::SetUp();
    set_up_item_quad_probe_list(base);
    put_f32(0x82003290, 0.5f);   // A
    put_f32(0x82289470, 3.0f);   // B
    put_f32(0x82063DE0, 1.25f);  // C
    // Element code 0x00070002: element 2 of array 7.
    put_u32(0x82C040F4, 0x83E30000);
    put_u32(0x83E30000 + 0x254, 0x00070002);
    put_u32(0x82BFC920 + 4 * 7, 0x83E31000);
    put_u32(0x83E31000 + 8 * 2, 0xDE5C);
    auto& visit = game::vacation::visit_state(base);
    const float rect[4] = {40.5f, 60.25f, 100.75f, 50.5f};
    for (uint32_t k = 0; k < 4; ++k) visit.rest_rect[k] = rect[k];
    put_u32(kTimingActive, 1);
    put_u32(kTimingStamp, 0x51);
    put_u32(kTimingOpen, 1);
    put_u32(kPassCounter, 0);
    put_u8(kPassByte, 0xAB);

    ctx.r3 = 0;
    oruncrt_ConvertThreadToFiber(ctx, base);
    test_fiber_ = guest::r32(ctx.r3);
    game::kSchedulerFiber(base) = test_fiber_;
    game::kCurrentTask(base) = static_cast<int32_t>(kPulseTask);
    game::task(base, kPulseTask).flags = game::kTaskInUse | game::kTaskFresh;
    fake(kFiberEntry, std::function<void(PPCContext&, uint8_t*)>(sub_826B68A0));
    ctx.r3 = 0x10000;
    ctx.r4 = kFiberEntry;
    ctx.r5 = 0;
    oruncrt_CreateFiber(ctx, base);
    pulse_fiber_ = guest::r32(ctx.r3);
  }
  void TearDown() override {
    orun::CurrentKernelState().DeleteFiber(pulse_fiber_);
    orun::CurrentKernelState().ConvertFiberToThread();
    VacationTest::TearDown();
  }
  // One pass of the fiber: it runs until its vacation step hands control
  // back. Gives the frames that step set the task to wait.
  int32_t pass() {
    game::task(base, kPulseTask).wait = 77;
    ctx.r3 = pulse_fiber_;
    oruncrt_SwitchToFiber(ctx, base);
    return game::task(base, kPulseTask).wait.get();
  }
  void set_pulse(uint8_t pulse, uint8_t opacity) {
    game::vacation::menu_window(base).pulse_value = pulse;
    game::vacation::menu_window(base).opacity1 = opacity;
  }
  std::vector<Drawn2D> quads() {
    std::vector<Drawn2D> out;
    for (const Drawn2D& d : drawn_2d(base))
      if (d.kind == 4) out.push_back(d);
    return out;
  }

  uint32_t test_fiber_ = 0, pulse_fiber_ = 0;
};

TEST_F(VacPulseTest, WithoutPulseOrOpacityOnlyTheVacationStepRuns) {
  for (auto [pulse, opacity] : {std::pair{0, 200}, std::pair{200, 0}}) {
    set_pulse(static_cast<uint8_t>(pulse), static_cast<uint8_t>(opacity));
    EXPECT_EQ(pass(), 1) << "the step waits one frame";
  }
  EXPECT_TRUE(quads().empty());
  EXPECT_EQ(u32(kPassCounter), 0u);
  EXPECT_EQ(u8(kPassByte), 0xAB);
}

TEST_F(VacPulseTest, WhileTheWindowIsNotDrawableThePreOpenStepRunsWithoutTheStep) {
  // The pre-open step draws the time-of-day icon and stores the icon's
  // picture in word +8 of its sprite record. That record laid over the timing
  // block makes the picture the stamp: the window is drawable on the next
  // pass, which draws the pulse and ends with the step.
  set_pulse(100, 100);
  put_u32(kTimingStamp, 0);
  put_u32(kIconSprite, kTimingStamp - 8);
  put_u32(0x82AB1068 + 4, 0x00070003);  // the icon picture of place 0
  EXPECT_EQ(pass(), 1);
  std::vector<Drawn2D> drawn = quads();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(u32(drawn[0].at + 32), 0x00070003u) << "the icon first";
  EXPECT_EQ(u32(drawn[0].at + 36), 0xFFFFFFFFu);
  EXPECT_EQ(drawn[1].layer, 6u);
  EXPECT_EQ(u32(drawn[1].at + 24), 0x00070003u) << "the pulse with the stamp the icon left";
  EXPECT_EQ(u32(kPassCounter), 1u) << "the pre-open pass is not counted";
}

TEST_F(VacPulseTest, AWindowThatStaysUndrawableGivesUpTheFrameAfterEachPreOpenPass) {
  // The icon's record lies apart from the timing block: nothing makes the
  // window drawable, and each pass is one icon draw and one frame wait.
  set_pulse(100, 100);
  put_u32(kTimingStamp, 0);
  put_u32(kIconSprite, 0x83E32000);
  put_u32(0x82AB1068 + 4, 0x00070003);
  for (int frame = 1; frame <= 3; ++frame) {
    EXPECT_EQ(pass(), 1) << frame;
    EXPECT_EQ(quads().size(), static_cast<size_t>(frame)) << "one icon a frame, no pulse";
  }
  EXPECT_EQ(u32(kPassCounter), 0u);
}

TEST_F(VacPulseTest, QuadAlphaTakesTheLowBytesOfTwoTruncations) {
  struct Case {
    uint8_t pulse, opacity;
    uint32_t alpha;
  };
  // 255 x 0.5 x 3 = 382.5 -> 382, low byte 126; 126 x 0.5 x 3 = 189.
  // 7 x 0.5 x 9 = 31.5 -> 31; 31 x 0.5 x 3 = 46.5 -> 46.
  const Case cases[] = {{255, 3, 189}, {7, 9, 46}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.pulse});
    set_up_item_quad_probe_list(base);
    set_pulse(c.pulse, c.opacity);
    EXPECT_EQ(pass(), 1) << "the step after the drawing";
    std::vector<Drawn2D> drawn = quads();
    ASSERT_EQ(drawn.size(), 1u);
    const Drawn2D& q = drawn[0];
    EXPECT_EQ(u32(q.at + 36), c.alpha << 24 | 0x00FFFFFF);
    EXPECT_EQ(q.layer, 6u);
    EXPECT_EQ(q.x, 40.5f);
    EXPECT_EQ(q.y, 60.25f);
    EXPECT_EQ(q.width, 100.75f);
    EXPECT_EQ(q.height, 50.5f);
    EXPECT_EQ(u32(q.at + 24), 0x51u);
    EXPECT_EQ(u32(q.at + 28), 0xDE5Cu) << "the element descriptor";
    EXPECT_EQ(u32(q.at + 32), 0x00190031u);
    EXPECT_EQ(u16(q.at + 44), 100);
    EXPECT_EQ(u16(q.at + 46), 50);
  }
  EXPECT_EQ(u32(kPassCounter), 1u) << "held at 1";
  EXPECT_EQ(u8(kPassByte), 0);
}

TEST_F(VacPulseTest, AHiddenOrClosedWindowCountsThePassButDrawsNothing) {
  set_pulse(255, 255);
  put_u32(kTimingActive, 0);
  put_u8(0x834BC968, 255);
  EXPECT_EQ(pass(), 1);
  put_u32(kTimingActive, 1);
  put_u32(kTimingOpen, 0);
  EXPECT_EQ(pass(), 1);
  EXPECT_TRUE(quads().empty());
  EXPECT_EQ(u32(kPassCounter), 1u);
  EXPECT_EQ(u8(kPassByte), 0);
  // Timing word +0x14 alone keeps it visible.
  put_u32(kTimingOpen, 1);
  put_u32(kTimingActive, 0);
  put_u8(0x834BC968, 4);
  EXPECT_EQ(pass(), 1);
  EXPECT_EQ(quads().size(), 1u);
}

}  // namespace
}  // namespace velra::test
