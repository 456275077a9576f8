// The window pulse fiber, run pass by pass: it is started as a guest fiber
// and each call of the vacation step or of the pre-open step hands control
// back to the test.
#include "drawn_2d_reader.h"
#include "orun/kernel/fiber.h"
#include "orun/kernel/kernel_state.h"
#include "vacation/vacation_records/vacation_menu_window.h"
#include "vacation/vacation_records/vacation_visit_state.h"
#include "vacation_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kStep = 0x826CC548, kPreOpen = 0x826B7928;
constexpr uint32_t kFiberEntry = 0x82A79200;  // test code address of the fiber's start
constexpr uint32_t kTimingActive = 0x82E2DD24, kTimingStamp = 0x82E2DDC8, kTimingOpen = 0x82E2DDCC;
constexpr uint32_t kPassCounter = 0x839715FC, kPassByte = 0x839715F8;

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

    answer = [this](uint32_t address, PPCContext& c, uint8_t* b) {
      if (address != kStep && address != kPreOpen) return;
      passes.push_back({address, guest::r32(c.r3), static_cast<float>(c.f1)});
      c.r3 = test_fiber_;
      oruncrt_SwitchToFiber(c, b);
    };
    ctx.r3 = 0;
    oruncrt_ConvertThreadToFiber(ctx, base);
    test_fiber_ = guest::r32(ctx.r3);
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
  // One pass of the fiber: it runs until it calls one of the two steps.
  void pass() {
    ctx.r3 = pulse_fiber_;
    oruncrt_SwitchToFiber(ctx, base);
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

  struct Pass {
    uint32_t address, r3;
    float f1;
  };
  std::vector<Pass> passes;
  uint32_t test_fiber_ = 0, pulse_fiber_ = 0;
};

TEST_F(VacPulseTest, WithoutPulseOrOpacityOnlyTheVacationStepRuns) {
  for (auto [pulse, opacity] : {std::pair{0, 200}, std::pair{200, 0}}) {
    set_pulse(static_cast<uint8_t>(pulse), static_cast<uint8_t>(opacity));
    pass();
  }
  ASSERT_EQ(passes.size(), 2u);
  for (const Pass& p : passes) {
    EXPECT_EQ(p.address, kStep);
    EXPECT_EQ(p.r3, 1u);
  }
  EXPECT_TRUE(quads().empty());
  EXPECT_EQ(u32(kPassCounter), 0u);
  EXPECT_EQ(u8(kPassByte), 0xAB);
}

TEST_F(VacPulseTest, WhileTheWindowIsNotDrawableThePreOpenStepRunsOnEveryPass) {
  set_pulse(100, 100);
  put_u32(kTimingStamp, 0);
  pass();
  pass();
  ASSERT_EQ(passes.size(), 2u);
  for (const Pass& p : passes) {
    EXPECT_EQ(p.address, kPreOpen);
    EXPECT_EQ(p.f1, 1.25f);
  }
  EXPECT_TRUE(quads().empty());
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
    pass();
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
  EXPECT_EQ(passes.back().address, kStep);
  EXPECT_EQ(u32(kPassCounter), 1u) << "held at 1";
  EXPECT_EQ(u8(kPassByte), 0);
}

TEST_F(VacPulseTest, AHiddenOrClosedWindowCountsThePassButDrawsNothing) {
  set_pulse(255, 255);
  put_u32(kTimingActive, 0);
  put_u8(0x834BC968, 255);
  pass();
  put_u32(kTimingActive, 1);
  put_u32(kTimingOpen, 0);
  pass();
  EXPECT_TRUE(quads().empty());
  ASSERT_EQ(passes.size(), 2u);
  EXPECT_EQ(passes[1].address, kStep);
  EXPECT_EQ(u32(kPassCounter), 1u);
  EXPECT_EQ(u8(kPassByte), 0);
  // Timing word +0x14 alone keeps it visible.
  put_u32(kTimingOpen, 1);
  put_u32(kTimingActive, 0);
  put_u8(0x834BC968, 4);
  pass();
  EXPECT_EQ(quads().size(), 1u);
}

}  // namespace
}  // namespace velra::test
