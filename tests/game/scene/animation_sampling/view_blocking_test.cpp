// View-blocking weights: marks from the target and view tests, weights that
// rise, fall to the element's floor and take the cap at the limit; the view
// refresh and the character targets.
#include <cmath>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

// The set points to its elements at +144 and its shapes at +148. Elements are 176 bytes apart and
// keep one value per view: marks at +4 and +8, weights at +12 and +16, 64-byte blocks at +48 and
// +112.
constexpr uint32_t kSet = 0x83E30000, kElements = 0x83E30400, kShapes = 0x83E31000;
constexpr uint32_t kShape = kShapes + 0x40;

class ViewBlockingTest : public GameTest {
 protected:
  struct TestCall {
    uint32_t address, r3, r4, r5, r7, r8;
    double f1, f2;
    float offset[4];
  };

  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x82064494, 0.25f);  // step
    put_f32(0x82063DE0, 1.0f);   // limit
    put_f64(0x823EB870, 0.9);    // cap
    put_f32(0x823E9434, -0.0f);  // zero lane of the offset
    put_u32(kSet + 144, kElements);
    put_u32(kSet + 148, kShapes);
    put_u32(kSet + 156, 1);
    // A shape is found by its number: word 0 of an element is 2, and entry 2 of the offset table
    // at +20 gives 0x40, which leads to kShape.
    put_u32(kShapes + 20 + 4 * 2, 0x40);  // shape 2
    put_f32(kShape + 16, 1.0f);
    put_f32(kShape + 20, 2.0f);
    put_f32(kShape + 24, 3.0f);
    put_f32(kShape + 28, 0.5f);
    put_f32(kSet + 208, 3.0f);  // near
    put_f32(kSet + 212, 4.0f);  // scale
    // Both test routines share one recorder; the stored address tells the target test (0x825C0C18)
    // from the view test (0x825C0DC0).
    for (const uint32_t address : {0x825C0C18u, 0x825C0DC0u}) {
      fake(address, [this, address](PPCContext& c, uint8_t* b) { record(address, c, b); });
    }
  }
  void record(uint32_t address, PPCContext& c, uint8_t* b) {
    TestCall call{address,
                  guest::r32(c.r3),
                  guest::r32(c.r4),
                  guest::r32(c.r5),
                  guest::r32(c.r7),
                  guest::r32(c.r8),
                  c.f1,
                  c.f2,
                  {}};
    // r5 points into guest memory, so the four lanes are copied during the call and later checks
    // do not depend on what that memory holds afterwards.
    for (uint32_t lane = 0; lane < 4; ++lane)
      call.offset[lane] = guest::load_f32(b, call.r5 + 4 * lane);
    calls.push_back(call);
    // The two answers have opposite senses: 0 from the target test means blocked, while 1 from the
    // view test means blocked. Target answers are picked by call number and wrap around, which
    // works because target tests come first after update() clears the calls.
    if (address == 0x825C0C18) {
      c.r3 =
          target_answers.empty() ? 1 : target_answers[(calls.size() - 1) % target_answers.size()];
    } else {
      c.r3 = blocks ? 1 : 0;
    }
  }
  void element(uint32_t i, uint32_t flags, uint32_t targeted, float weight, float floor) {
    const uint32_t e = kElements + 176 * i;
    put_u32(e, 2);
    put_u32(e + 28, flags);
    put_u32(e + 32, targeted);
    // The weight goes to the slot of the current `view`, so a test must set `view` before calling
    // this. The floor at +20 is shared by both views.
    put_f32(e + 12 + 4 * view, weight);
    put_f32(e + 20, floor);
  }
  void update() {
    calls.clear();
    ctx.r3 = kSet;
    sub_825AB130(ctx, base);
  }
  float weight(uint32_t i = 0) const { return f32(kElements + 176 * i + 12 + 4 * view); }
  uint32_t mark(uint32_t i = 0) const { return u32(kElements + 176 * i + 4 + 4 * view); }

  uint32_t view = 0;
  bool blocks = false;
  std::vector<uint32_t> target_answers;
  std::vector<TestCall> calls;
};

TEST_F(ViewBlockingTest, WeightsRiseFallToTheFloorAndCapAtTheLimit) {
  struct Case {
    const char* what;
    uint32_t flags;
    bool blocks;
    float start, floor;
    std::vector<float> weights;
    uint32_t mark, tests;
  };
  // With step 0.25, limit 1 and cap 0.9, a weight of 0.75 reaches 1.0 and becomes 0.9; the next
  // step gives 1.15 and again 0.9. Falling from 0.6 gives 0.35, then 0.1, which is raised to the
  // floor 0.2. Starting at -2.0, even a rising step stays below the floor, so the result is 0.1.
  const Case cases[] = {
      {"untested: rises, capped", 0, true, 0.0f, 0.0f, {0.25f, 0.5f, 0.75f, 0.9f, 0.9f}, 1, 0},
      {"clear: rises", 1, false, 0.5f, 0.0f, {0.75f, 0.9f}, 1, 1},
      {"blocked: falls to the floor", 1, true, 0.6f, 0.2f, {0.35f, 0.2f, 0.2f}, 0, 1},
      {"below the floor: the floor", 3, false, -2.0f, 0.1f, {0.1f, 0.35f}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    element(0, c.flags, 0, c.start, c.floor);
    blocks = c.blocks;
    for (const float w : c.weights) {
      update();
      EXPECT_FLOAT_EQ(weight(), w);
      EXPECT_EQ(mark(), c.mark);
      EXPECT_EQ(calls.size(), c.tests);
    }
  }
  EXPECT_EQ(f32(kSet + 168), 0.25f);
}

TEST_F(ViewBlockingTest, TargetTestsStopAtTheFirstBlockAndTheViewTestFollows) {
  view = 1;
  // The set's current view at +172 must match `view`, or the helpers would read the other view's
  // mark and weight.
  put_u32(kSet + 172, 1);
  put_u32(kSet + 160, 3);
  element(0, 1, 1, 0.5f, 0.0f);
  target_answers = {1, 0, 1};
  update();
  ASSERT_EQ(calls.size(), 2u);  // the third target is not tested, nor the view
  for (uint32_t j = 0; j < 2; ++j) {
    EXPECT_EQ(calls[j].address, 0x825C0C18u);
    EXPECT_EQ(calls[j].r3, kSet + 192);
    EXPECT_EQ(calls[j].r4, kSet + 16 + 16 * j);
    EXPECT_EQ(calls[j].r7, kShape);
    EXPECT_EQ(calls[j].r8, kElements + 48 + 64);
    EXPECT_EQ(calls[j].f1, 0.5);
    EXPECT_EQ(calls[j].offset[0], 1.0f);
    EXPECT_EQ(calls[j].offset[2], 3.0f);
    // The sign bit is checked because -0.0 compares equal to 0.0, so EXPECT_EQ could not show that
    // the lane was taken from the constant.
    EXPECT_TRUE(std::signbit(calls[j].offset[3]));
  }
  EXPECT_EQ(mark(), 0u);
  EXPECT_FLOAT_EQ(weight(), 0.25f);

  target_answers = {1};
  update();
  // Three passed targets are followed by the view test as the fourth call. Its f1 is 3 * (1 / 4) +
  // 0.25 = 1.0, from the near and scale values at +208 and +212; f2 is the shape's fourth value.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[3].address, 0x825C0DC0u);
  EXPECT_EQ(calls[3].f1, static_cast<float>(guest::fma(3.0, 1.0 / 4.0, 0.25)));
  EXPECT_EQ(calls[3].f2, 0.5);
  EXPECT_EQ(mark(), 1u);

  put_u32(kSet + 160, 0);  // no targets: only the view test decides
  blocks = true;
  update();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].address, 0x825C0DC0u);
  EXPECT_EQ(mark(), 0u);
}

TEST_F(ViewBlockingTest, InactiveOrEmptySetOnlyTakesTheStep) {
  element(0, 0, 0, 0.5f, 0.0f);
  // Without shapes the update ends before storing the step, so +168 stays 0. With shapes but no
  // elements counted, the step is stored and the weight still keeps 0.5, although flags 0 would
  // otherwise make it rise.
  put_u32(kSet + 148, 0);
  update();
  EXPECT_EQ(f32(kSet + 168), 0.0f);
  EXPECT_EQ(weight(), 0.5f);
  put_u32(kSet + 148, kShapes);
  put_u32(kSet + 156, 0);
  update();
  EXPECT_EQ(f32(kSet + 168), 0.25f);
  EXPECT_EQ(weight(), 0.5f);
}

TEST_F(ViewBlockingTest, ViewRefreshCopiesTheCurrentViewIntoTheSpare) {
  put_u32(kSet + 156, 2);
  // View 1 is current and view 0 the spare, so values move from +8, +16 and +112 to +4, +12 and
  // +48. Adding i to the fill makes the elements differ, which exposes a copy from the wrong one.
  put_u32(kSet + 172, 1);
  put_u32(kSet + 176, 0);
  for (uint32_t i = 0; i < 2; ++i) {
    const uint32_t e = kElements + 176 * i;
    put_u32(e + 8, i);
    put_f32(e + 16, 0.5f + i);
    for (uint32_t b = 0; b < 64; ++b) put_u8(e + 112 + b, static_cast<uint8_t>(b + i));
  }
  for (uint32_t lane = 0; lane < 4; ++lane) put_f32(0x839BC290 + 4 * lane, 10.0f + lane);
  // The two source words are in reverse order: the higher address feeds +208 and the lower one
  // +212.
  put_f32(0x839BC2DC, 6.0f);
  put_f32(0x839BC2D8, 7.0f);
  ctx.r3 = kSet;
  sub_825AB408(ctx, base);
  for (uint32_t lane = 0; lane < 4; ++lane) EXPECT_EQ(f32(kSet + 192 + 4 * lane), 10.0f + lane);
  EXPECT_EQ(f32(kSet + 208), 6.0f);
  EXPECT_EQ(f32(kSet + 212), 7.0f);
  for (uint32_t i = 0; i < 2; ++i) {
    const uint32_t e = kElements + 176 * i;
    EXPECT_EQ(u32(e + 4), i);
    EXPECT_EQ(f32(e + 12), 0.5f + i);
    EXPECT_EQ(bytes(e + 48, 64), bytes(e + 112, 64));
    EXPECT_EQ(u32(e + 8), i);  // the current view is kept
  }
}

TEST_F(ViewBlockingTest, TargetsAreTheFourCharacterPositions) {
  for (uint32_t j = 0; j < 4; ++j) {
    for (uint32_t lane = 0; lane < 4; ++lane) {
      // Sources lie 2048 bytes apart but are packed 16 bytes apart from +16, where the target
      // tests read them. Each lane has its own value, such as 23 for j = 2, lane 3, so a wrong
      // stride shows up.
      put_f32(0x833B5340 + 2048 * j + 4 * lane, 10.0f * j + lane);
    }
  }
  ctx.r3 = kSet;
  sub_825AB398(ctx, base);
  EXPECT_EQ(u32(kSet + 160), 4u);
  for (uint32_t j = 0; j < 4; ++j) {
    for (uint32_t lane = 0; lane < 4; ++lane) {
      EXPECT_EQ(f32(kSet + 16 + 16 * j + 4 * lane), 10.0f * j + lane);
    }
  }
}

}  // namespace
}  // namespace velra::test
