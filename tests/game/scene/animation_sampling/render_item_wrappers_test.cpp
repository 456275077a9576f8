// Render-item wrapper methods: callback, render routine and the follow-up of
// each table row.
#include <vector>

#include "game_test.h"
#include "scene/animation_sampling/render_item_wrappers.h"

namespace velra::test {
namespace {

using game::render_item_wrappers::FollowUp;
using game::render_item_wrappers::kRenderItemWrappers;
using game::render_item_wrappers::RenderItemWrapper;

// kWrapper reaches its item through the pointer at +8. The item words used below are +8 (index,
// and the switch that enables the toggle), +16 and +36 (callback addresses), +24 (number of index
// values) and +28 (the toggled word).
constexpr uint32_t kWrapper = 0x83E40000, kItem = 0x83E40100;
constexpr uint32_t kCallback = kCodeBase + 0x3400;
constexpr uint32_t kArgument = 0x83E40200;

struct RenderCall {
  uint32_t item, argument;
};
// Global because record_render replaces a render routine passed as a plain function and so cannot
// capture the test object. SetUp clears it, which keeps calls from leaking between tests.
std::vector<RenderCall> g_renders;
void record_render(PPCContext& c, uint8_t*) {
  g_renders.push_back({guest::r32(c.r3), guest::r32(c.r4)});
}

class RenderItemWrapperTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    g_renders.clear();
    put_u32(kWrapper + 8, kItem);
    fake(kCallback, [this](PPCContext& c, uint8_t*) { callbacks.push_back(guest::r32(c.r3)); });
  }
  // Runs a row with the recording render routine in place of the item's.
  void run(const RenderItemWrapper& row) {
    // The row is copied so that the shared table stays untouched. Only the render routine changes;
    // callback offset and follow-up still come from the row under test.
    RenderItemWrapper recorded = row;
    recorded.render = record_render;
    ctx.r3 = kWrapper;
    ctx.r4 = kArgument;
    game::render_item_wrappers::run_render_item_wrapper(ctx, base, recorded);
    // Each run also checks that the wrapper returns 0 in r3, which held the wrapper's address on
    // entry.
    EXPECT_EQ(ctx.r3, 0u);
  }
  std::vector<uint32_t> callbacks;
};

TEST_F(RenderItemWrapperTest, TableRowsNameTheirCallbackRenderRoutineAndFollowUp) {
  const RenderItemWrapper expected[] = {
      {0x825AB510, 36, sub_82551240, FollowUp::kToggle},
      {0x825AB590, 36, sub_82551240, FollowUp::kNone},
      {0x825AB5F0, 16, sub_82551528, FollowUp::kCycle},
      {0x825AB678, 16, sub_82551528, FollowUp::kNone},
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(expected[i].address);
    int listed = 0;
    // The function table ends at the entry with a null host function. The count must be exactly 1,
    // so both a missing and a doubled registration fail.
    for (const auto* entry = kGuestFunctionTable; entry->host_function != nullptr; ++entry) {
      listed += entry->guest_address == expected[i].address;
    }
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(kRenderItemWrappers[i].address, expected[i].address);
    EXPECT_EQ(kRenderItemWrappers[i].callback_offset, expected[i].callback_offset);
    EXPECT_EQ(kRenderItemWrappers[i].render, expected[i].render);
    EXPECT_EQ(kRenderItemWrappers[i].follow_up, expected[i].follow_up);
  }
}

// The guest method itself, through its table address, with the item's own
// render routine (an item without shader or geometry draws nothing).
TEST_F(RenderItemWrapperTest, GuestMethodCyclesTheItemIndex) {
  // With two index values the index goes 0 to 1, wraps to 0, then returns to 1. Both registers are
  // set again on each pass because the method overwrites r3 with its result.
  put_u32(kItem + 24, 2);
  for (const uint32_t want : {1u, 0u, 1u}) {
    ctx.r3 = kWrapper;
    ctx.r4 = 0;
    guest::call_indirect(ctx, base, 0x825AB5F0);
    EXPECT_EQ(u32(kItem + 8), want);
    EXPECT_EQ(ctx.r3, 0u);
  }
}

TEST_F(RenderItemWrapperTest, CallbackRunsWhenSetAndTheRenderRoutineAlways) {
  for (const RenderItemWrapper& row : kRenderItemWrappers) {
    SCOPED_TRACE(row.address);
    for (const bool with_callback : {false, true}) {
      callbacks.clear();
      g_renders.clear();
      // Both possible callback words are cleared first, so only the row's own offset can supply a
      // callback. The count of 5 keeps the cycling row away from its zero-count case.
      put_u32(kItem + 16, 0);
      put_u32(kItem + 36, 0);
      put_u32(kItem + 24, 5);
      if (with_callback) put_u32(kItem + row.callback_offset, kCallback);
      run(row);
      // The callback receives the caller's argument in r3, while the render routine gets the item
      // there and the argument in r4.
      EXPECT_EQ(callbacks,
                with_callback ? std::vector<uint32_t>{kArgument} : std::vector<uint32_t>{});
      ASSERT_EQ(g_renders.size(), 1u);
      EXPECT_EQ(g_renders[0].item, kItem);
      EXPECT_EQ(g_renders[0].argument, kArgument);
    }
  }
}

TEST_F(RenderItemWrapperTest, FollowUpsToggleAndCycleTheItemState) {
  // Toggle: only while +8 is set.
  put_u32(kItem + 28, 6);
  // Word +8 is still 0 here, so 6 stays. Once it is 1, each run flips the lowest bit: 6 to 7, then
  // back to 6.
  run(kRenderItemWrappers[0]);
  EXPECT_EQ(u32(kItem + 28), 6u);
  put_u32(kItem + 8, 1);
  run(kRenderItemWrappers[0]);
  EXPECT_EQ(u32(kItem + 28), 7u);
  run(kRenderItemWrappers[0]);
  EXPECT_EQ(u32(kItem + 28), 6u);
  run(kRenderItemWrappers[1]);
  EXPECT_EQ(u32(kItem + 28), 6u);

  // Cycle of three index values from 0: 1, 2, 0, 1.
  put_u32(kItem + 8, 0);
  put_u32(kItem + 24, 3);
  std::vector<uint32_t> indices;
  for (int i = 0; i < 4; ++i) {
    run(kRenderItemWrappers[2]);
    indices.push_back(u32(kItem + 8));
  }
  EXPECT_EQ(indices, (std::vector<uint32_t>{1, 2, 0, 1}));
  // Row 3 shares callback offset and render routine with row 2 but has no follow-up, so the index
  // stays at 1.
  run(kRenderItemWrappers[3]);
  EXPECT_EQ(u32(kItem + 8), 1u);
  EXPECT_FALSE(logged("cpu", "trap"));

  // No index values: reported as a trap, and the index just steps on.
  put_u32(kItem + 24, 0);
  // The index goes from 1 to 2 without wrapping. The trap check before this run shows that the
  // report comes from the zero count and not from the earlier cycles.
  run(kRenderItemWrappers[2]);
  EXPECT_EQ(u32(kItem + 8), 2u);
  EXPECT_TRUE(logged("cpu", "trap"));
}

}  // namespace
}  // namespace velra::test
