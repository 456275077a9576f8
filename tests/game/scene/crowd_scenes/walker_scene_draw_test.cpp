// The walker scene's item draw with its overrides and exclusions, the
// capture its full-screen callbacks show, its environment set-up and its
// render-state drawable.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game_test.h"

namespace velra::test {
namespace {

// Scene word 4 points to the item array. Items are 40 bytes each, and the tests turn an item
// address back into its number by that size.
constexpr uint32_t kScene = 0x83E00000;
constexpr uint32_t kItems = 0x83E10000;

// Replaces the plain item draw with one that notes the item number, so order and repeats can be
// checked.
class WalkerDrawTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kScene + 4, kItems);
    fake(0x825B4458,
         [this](PPCContext& c, uint8_t*) { drawn.push_back((uint32_t(c.r3) - kItems) / 40); });
  }
  std::vector<uint32_t> drawn;
};

TEST_F(WalkerDrawTest, OverridesRunForExcludedItemsAndTheirTestsChooseTheDraw) {
  // Items 0 to 42 and 100 are excluded; every other item is drawn plainly.
  for (uint32_t k = 0; k < 43; ++k) put_u32(0x82B79178 + 4 * k, k == 42 ? 100 : k);
  std::vector<uint32_t> special;
  fake(
      kCodeBase + 0x100, +[](PPCContext& c, uint8_t*) { c.r3 = 1; });
  fake(
      kCodeBase + 0x200, +[](PPCContext& c, uint8_t*) { c.r3 = 0; });
  fake(kCodeBase + 0x300,
       [&](PPCContext& c, uint8_t*) { special.push_back((uint32_t(c.r3) - kItems) / 40); });
  // An override is 12 bytes: item number, test function and draw function. The test at 0x100
  // passes and the one at 0x200 fails. Item 5 is listed twice and runs twice; 200 lies past the
  // last item, 139, so its passing tests lead to no draw.
  const uint32_t records[9][2] = {{5, 0x100},   {5, 0x100},   {100, 0x200},
                                  {50, 0x100},  {200, 0x100}, {200, 0x100},
                                  {200, 0x100}, {200, 0x100}, {200, 0x100}};
  for (uint32_t k = 0; k < 9; ++k) {
    put_u32(0x82E4B6F0 + 12 * k, records[k][0]);
    put_u32(0x82E4B6F0 + 12 * k + 4, kCodeBase + records[k][1]);
    put_u32(0x82E4B6F0 + 12 * k + 8, kCodeBase + 0x300);
  }
  ctx.r3 = kScene;
  sub_8260D7D8(ctx, base);
  EXPECT_EQ(special, (std::vector<uint32_t>{5, 5, 50}));
  // 100 drawn once by its override's failed test; 50 by its override's draw
  // and then plainly; excluded 5 only by its overrides.
  std::vector<uint32_t> expected{100};
  std::vector<uint32_t> plain;
  // The exclusion table holds 0 to 41 and 100, so the plain draws are 42 to 99 and 101 to 139, in
  // that order.
  for (uint32_t i = 0; i < 140; ++i) {
    if (i >= 42 && i != 100) plain.push_back(i);
  }
  std::vector<uint32_t> got_plain;
  for (uint32_t d : drawn)
    if (d != 100) got_plain.push_back(d);
  EXPECT_EQ(got_plain, plain);
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), 100u), 1);
}

TEST_F(WalkerDrawTest, QueuedCallbacksShowTheCaptureOfTheirDraw) {
  // Two different values tell the captures apart: each callback must copy its own one into the
  // shared word that is shown.
  put_u32(0x83985F20, 0x111);
  put_u32(0x83985F24, 0x222);
  ctx.r3 = kScene;
  sub_8260E708(ctx, base);
  EXPECT_EQ(u32(0x83985F28), 0x111u);
  ctx.r3 = kScene;
  sub_8260E8A0(ctx, base);
  EXPECT_EQ(u32(0x83985F28), 0x222u);
}

TEST_F(WalkerDrawTest, EnvironmentBySceneNumberAndNothingWithoutABlock) {
  std::vector<uint32_t> services;
  fake(kCodeBase + 0x100, [&](PPCContext& c, uint8_t*) { services.push_back(uint32_t(c.r3)); });
  // All slots lead to one recorder and both services share the table, so a call is known by the
  // service address in r3 and not by its slot.
  for (uint32_t s = 0; s < 8; ++s) put_u32(0x83E30000 + 4 * s, kCodeBase + 0x100);
  put_u32(0x82E2DB50, 0x83E30000);
  put_u32(0x82E2DC90, 0x83E30000);
  fake(
      0x825BF590, +[](PPCContext&, uint8_t*) {});
  const uint32_t block = 0x83E40000;
  put_u8(0x833B745F, 3);
  put_u32(0x839850B4, block);  // slot 3's data
  // The block begins with offsets relative to itself: word 1 stands for block + 0x200 and word 2
  // for block + 0x300.
  for (uint32_t k = 0; k < 3; ++k) put_u32(block + 4 * k, 0x100 * (k + 1));
  struct Case {
    uint16_t scene;
    uint32_t block_word;
    std::vector<uint32_t> expected;
  };
  const uint32_t a = 0x82E2DB50, b = 0x82E2DC90;
  const Case cases[] = {
      {245, block, {a, a, a, b, b, b}},
      {12, block, {a, a, a, b, b, b}},
      {245, 0, {}},
  };
  for (const Case& c : cases) {
    services.clear();
    // A zero here means the slot has no data, and then no service may be called.
    put_u32(0x839850B4, c.block_word);
    put_u8(0x833B4C68, 0);
    put_u16(0x833B4C6E, c.scene);
    sub_8260DBD0(ctx, base);
    EXPECT_EQ(services, c.expected) << c.scene;
    // The case without a block is skipped because these words still hold what the earlier cases
    // wrote.
    if (c.block_word != 0) {
      EXPECT_EQ(u32(0x82E2DBD4), 128u);
      EXPECT_EQ(u32(0x82E2DB40), 1u);
    }
  }
  // Block 2 for scene 245 and block 1 otherwise: the second service's arrays.
  std::vector<uint32_t> arrays;
  // Replaces the recorder above to note r4 instead. The first service takes calls 0 to 2, so index
  // 3 is the first call on the second service.
  fake(kCodeBase + 0x100, [&](PPCContext& c, uint8_t*) { arrays.push_back(uint32_t(c.r4)); });
  put_u32(0x839850B4, block);
  put_u16(0x833B4C6E, 245);
  sub_8260DBD0(ctx, base);
  EXPECT_EQ(arrays[3], block + 0x300);
  // Without this, index 3 would still be the entry from scene 245.
  arrays.clear();
  put_u16(0x833B4C6E, 12);
  sub_8260DBD0(ctx, base);
  EXPECT_EQ(arrays[3], block + 0x200);
}

TEST_F(WalkerDrawTest, RenderStateDrawableWithoutAWrappedDrawableReturnsOne) {
  std::vector<std::pair<uint32_t, uint32_t>> states;
  // Notes each state number with its value; 7 and 9 differ so that swapped sources would show.
  fake(0x8273C920,
       [&](PPCContext& c, uint8_t*) { states.emplace_back(uint32_t(c.r4), uint32_t(c.r5)); });
  put_u32(0x83DC8C80, 7);
  put_u32(0x82E71D6C, 9);
  const uint32_t drawable = 0x83E50000;
  ctx.r3 = drawable;
  ctx.r4 = 3;
  sub_82611F20(ctx, base);
  EXPECT_EQ(uint32_t(ctx.r3), 1u);
  EXPECT_EQ(states, (std::vector<std::pair<uint32_t, uint32_t>>{{204, 7}, {208, 9}}));
}

// The special items: a list draw, then the marked whole draw with variant 2
// and the caller's list, then unmarked with both draw fields 0; the item
// method draws once with variant 16 and leaves 0.
TEST_F(WalkerDrawTest, SpecialItemsDrawTwiceMarkedOnlyForTheWholeDraw) {
  // One log for all three calls fixes their order relative to each other, which separate counters
  // could not.
  std::vector<std::string> log;
  const auto item_of = [](uint32_t r3) { return (r3 - kItems) / 40; };
  fake(0x825B49E8, [&](PPCContext& c, uint8_t*) {
    log.push_back(
        fmt::format("list {} {} {}", item_of(uint32_t(c.r3)), u32(uint32_t(c.r4)), uint32_t(c.r5)));
    put_u32(uint32_t(c.r4), 0x77);  // the list draw fills the list
  });
  // The low bit of item word 28 is read during the call, which proves that it is set before
  // marking and cleared before unmarking.
  fake(0x825B4D90, [&](PPCContext& c, uint8_t*) {
    log.push_back(fmt::format("mark {} {} {:X} flag {}", item_of(uint32_t(c.r3)), uint32_t(c.r4),
                              uint32_t(c.r5), u32(uint32_t(c.r3) + 28) & 1));
  });
  // The list word printed here is the 77 the list draw stored, so the whole draw must have
  // received the same list.
  fake(0x825B3F78, [&](PPCContext& c, uint8_t*) {
    const uint32_t e = uint32_t(c.r3);
    log.push_back(fmt::format("whole {} list {:X} variant {} word {}", item_of(e),
                              u32(uint32_t(c.r4)), u16(e + 8), u32(e + 12)));
  });
  // The two words name the special items. They are drawn in this order, 7 before 3, and not by
  // item number.
  put_u32(0x82B79224, 7);
  put_u32(0x82B79228, 3);
  for (uint32_t i : {3u, 7u}) {
    // Both old values are chosen to be noticed: 0x10 must outlive the change of the low bit, while
    // 0x99 must be replaced by 0 before the whole draw.
    put_u32(kItems + 40 * i + 28, 0x10);
    put_u32(kItems + 40 * i + 12, 0x99);
  }
  // r1 is the stack pointer. The call needs a valid stack and has to give it back unchanged.
  ctx.r1 = 0x83EF0000;
  ctx.r3 = kScene;
  sub_8260DDD0(ctx, base);
  EXPECT_EQ(log, (std::vector<std::string>{
                     "list 7 0 0", "mark 7 1 FFFFFFFF flag 1", "whole 7 list 77 variant 2 word 0",
                     "mark 7 0 FFFFFFFF flag 0", "list 3 0 0", "mark 3 1 FFFFFFFF flag 1",
                     "whole 3 list 77 variant 2 word 0", "mark 3 0 FFFFFFFF flag 0"}));
  for (uint32_t i : {3u, 7u}) {
    EXPECT_EQ(u32(kItems + 40 * i + 28), 0x10u) << "other flag bits stay";
    EXPECT_EQ(u16(kItems + 40 * i + 8), 0u);
    EXPECT_EQ(u32(kItems + 40 * i + 12), 0u);
  }
  EXPECT_EQ(uint32_t(ctx.r1), 0x83EF0000u);
  EXPECT_TRUE(drawn.empty()) << "no plain draw";

  uint16_t variant = 0;
  // The variant is read inside the draw because the method sets it back to 0 before it returns.
  fake(0x825B4458, [&](PPCContext& c, uint8_t*) {
    variant = u16(uint32_t(c.r3) + 8);
    EXPECT_EQ(uint32_t(c.r5), 0u);
  });
  ctx.r3 = kItems + 40 * 3;
  sub_8260D750(ctx, base);
  EXPECT_EQ(variant, 16u);
  EXPECT_EQ(u16(kItems + 40 * 3 + 8), 0u);
  EXPECT_EQ(u32(kItems + 40 * 3 + 12), 0u);
}

}  // namespace
}  // namespace velra::test
