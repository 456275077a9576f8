// The line-object scene's element hooks: the sequence predicate over its
// three sequences and their neighbours, the table draw that keeps the
// table's settings, and the model draws (plain and highlighted) that close
// their command list with the scene's node and leave the element at kind 0
// and word 0.
#include <vector>

#include "scene/animation_evaluators/draw_objects_test.h"

namespace velra::test {
namespace {

// Calls the predicate and four element hooks on the fixture's register context, then reads guest
// memory for the outcome. The predicate depends on two guest fields set per case. The drawing
// tests share one element, a faked table step that writes kind 5 and word 9 into it, and a faked
// model draw that records what it is handed. What the fakes record shows the element during a
// draw, while the checks after the call show what the hook leaves behind.
class LineObjectHookPredicateTest : public GameTest {};

TEST_F(LineObjectHookPredicateTest, HoldsOnlyForItsThreeSequencesWhileOneRuns) {
  struct Case {
    uint8_t state;
    uint16_t sequence;
    uint32_t result;
  };
  // Each of 70, 81 and 198 is bracketed by its two neighbours, which rules out a range test. The
  // last three rows pair a matching sequence with state 0 or 2, so state 1 is required as well.
  const Case cases[] = {{1, 70, 1}, {1, 81, 1},  {1, 198, 1}, {1, 69, 0}, {1, 71, 0}, {1, 80, 0},
                        {1, 82, 0}, {1, 197, 0}, {1, 199, 0}, {0, 70, 0}, {2, 81, 0}, {0, 198, 0}};
  for (const Case& c : cases) {
    put_u8(0x833B4C68, c.state);
    put_u16(0x833B4C6E, c.sequence);
    put_u8(0x833B851B, 2);  // the mode byte plays no part here
    // On entry r3 is neither 0 nor 1, so a routine that returned without writing a result would
    // fail every case.
    ctx.r3 = 0xFFFF;
    sub_826209B8(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.result) << int(c.state) << " " << c.sequence;
  }
}

constexpr uint32_t kHookElement = 0x83E10000;

class LineObjectHooksTest : public DrawObjectFixture {
 protected:
  std::vector<uint32_t> modelled;  // each model draw: its element's kind, then its list's last node

  void SetUp() override {
    DrawObjectFixture::SetUp();
    game::kScratchRing(base).capacity = 0x4000;
    make_object(kHookElement);
    put_u32(kModel + 80 + 8, kPartLists + 16 * 8);
    for (uint32_t n = 0; n < 8; ++n) {
      put_u32(kPartLists + 16 * n + 4, kMatrixRecords);
      put_u32(kPartLists + 16 * n + 8, kMatrixRecords + 144);
    }
    // Bit 0 starts set so that the tests can tell a hook that leaves it from one that clears it.
    put_u32(kHookElement + 28, 0x1);
    // Stands in for the table step. 5 and 9 differ from the 0 the model draws leave, so it shows
    // whether a hook kept or reset them.
    fake(0x826206B0, [this](PPCContext& c, uint8_t*) {
      EXPECT_EQ(guest::r32(c.r3), kHookElement);
      put_u16(kHookElement + 8, 5);
      put_u32(kHookElement + 12, 9);
    });
    model_fake(6, [this](PPCContext& c, uint8_t*) {
      modelled.push_back(u16(guest::r32(c.r3) + 8));
      // Follows the pointer at +4 of the list in r4 and records the word found there, at the
      // moment of the draw.
      modelled.push_back(u32(u32(guest::r32(c.r4) + 4)));
      put_u32(guest::r32(c.r3) + 36, 0);
    });
  }
};

TEST_F(LineObjectHooksTest, TableDrawKeepsTheTablesSettings) {
  std::vector<uint32_t> drawn;
  fake(0x825B4458, [&](PPCContext& c, uint8_t*) {
    drawn.push_back(u16(guest::r32(c.r3) + 8));
    EXPECT_EQ(guest::r32(c.r5), 0u);
    EXPECT_EQ(c.f1, 1.0);
  });
  ctx.r3 = kHookElement;
  sub_82620728(ctx, base);
  EXPECT_EQ(drawn, std::vector<uint32_t>{5});
  EXPECT_EQ(u16(kHookElement + 8), 5u);
  EXPECT_EQ(u32(kHookElement + 12), 9u);
}

TEST_F(LineObjectHooksTest, ModelDrawsCloseTheirListAndLeaveKindAndWordZero) {
  ctx.r3 = kHookElement;
  sub_82620760(ctx, base);
  // Kind 1 rather than the table's 5: this hook draws with a kind of its own.
  EXPECT_EQ(modelled, (std::vector<uint32_t>{1, 0x823C1564}));
  EXPECT_EQ(u16(kHookElement + 8), 0u);
  EXPECT_EQ(u32(kHookElement + 12), 0u);
  EXPECT_EQ(u32(kHookElement + 28), 0x1u) << "the first draw leaves the flag word";

  modelled.clear();
  // The element still carries flag word 1 from the first draw, so the 0 checked below must come
  // from this call.
  ctx.r3 = kHookElement;
  sub_82620818(ctx, base);
  EXPECT_EQ(modelled, (std::vector<uint32_t>{5, 0x823C1564})) << "the table's kind for the draw";
  EXPECT_EQ(u16(kHookElement + 8), 0u);
  EXPECT_EQ(u32(kHookElement + 12), 0u);
  EXPECT_EQ(u32(kHookElement + 28), 0x0u) << "flag bit 0 cleared";
}

TEST_F(LineObjectHooksTest, HighlightedModelDrawLeavesTheFlagAndTheMarksSet) {
  std::vector<int64_t> marks;
  fake(0x825B4D90, [&marks](PPCContext& c, uint8_t*) {
    marks.push_back(guest::r32(c.r4));
    marks.push_back(static_cast<int32_t>(guest::r32(c.r5)));
  });
  // Bit 0 starts clear and bit 4 set. The expected 0x11 is 0x10 | 0x1, so the hook adds bit 0 and
  // keeps the other bit.
  put_u32(kHookElement + 28, 0x10);
  ctx.r3 = kHookElement;
  sub_826208E8(ctx, base);
  EXPECT_EQ(modelled, (std::vector<uint32_t>{5, 0x823C1564})) << "the table's kind for the draw";
  EXPECT_EQ(marks, (std::vector<int64_t>{1, -1}));
  EXPECT_EQ(u16(kHookElement + 8), 0u);
  EXPECT_EQ(u32(kHookElement + 12), 0u);
  EXPECT_EQ(u32(kHookElement + 28), 0x11u) << "flag bit 0 stays set";
}

TEST_F(LineObjectHooksTest, ModelDrawWithoutScratchMemoryQueuesTheModelWithoutTheNode) {
  fake(
      0x8275A6E0, +[](PPCContext& c, uint8_t*) { c.r3 = 0; });
  ctx.r3 = kHookElement;
  sub_82620760(ctx, base);
  // The draw must still happen once, giving one kind and one node word; this also guards the index
  // below.
  ASSERT_EQ(modelled.size(), 2u);
  EXPECT_NE(modelled[1], 0x823C1564u);
}

}  // namespace
}  // namespace velra::test
