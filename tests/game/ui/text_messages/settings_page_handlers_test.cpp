// Settings page step handlers: the slide phase, the page values and arrows.
#include "front_end_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kWindow = 0x83E00000;
constexpr uint32_t kSave = 0x83E00100;

class SettingsPageStepTest : public FrontEndMenuTest {
 protected:
  uint32_t step(PPCFunc* handler, uint32_t phase) {
    ctx.r3 = kWindow;
    ctx.r4 = phase;
    handler(ctx, base);
    return guest::r32(ctx.r3);
  }
};

TEST_F(SettingsPageStepTest, LeavingFinishesOnTheFourthCall) {
  const std::pair<PPCFunc*, uint32_t> pages[] = {
      {sub_824D36B0, 0x82C09E58}, {sub_824D3F18, 0x82C09E74}, {sub_824D40D0, 0x82C09E90}};
  for (const auto& [handler, desc] : pages) {
    put_u32(desc + 24, 0);
    std::vector<uint32_t> results;
    for (int i = 0; i < 5; ++i) results.push_back(step(handler, 3));
    EXPECT_EQ(results, (std::vector<uint32_t>{0, 0, 0, 1, 1})) << std::hex << desc;
    EXPECT_EQ(u32(desc + 24), 3u);
    // Entering after the enter handler set the counter to 3: finished at once.
    EXPECT_EQ(step(handler, 2), 1u);
  }
  // Each frame refreshes the list, draws the backgrounds and the labels in order.
  calls.clear();
  put_u16(0x834A3932, 2);
  step(sub_824D36B0, 3);
  std::vector<uint32_t> order;
  for (const auto& c : calls)
    if (c.address == 0x824D22E0 || c.address == 0x824D2CF8 || c.address == 0x824D24E0)
      order.push_back(c.address);
  EXPECT_EQ(order, (std::vector<uint32_t>{0x824D22E0, 0x824D2CF8, 0x824D24E0}));
  EXPECT_EQ(calls_to(0x824D2CF8)[0].r6, 1u);  // leaving
  EXPECT_EQ(calls_to(0x824D24E0)[0].r4, 1u);
}

TEST_F(SettingsPageStepTest, ListTwoHandsItsThreeValuesToTheColumnDrawer) {
  struct Case {
    uint8_t b6, b7;
    uint16_t third;
  };
  const Case cases[] = {{4, 0, 0}, {4, 1, 5}, {0, 2, 1}};
  put_u32(0x82E95C64, kSave);
  put_u8(kSave + 4, 3);
  put_u8(kSave + 5, 9);
  for (const Case& c : cases) {
    calls.clear();
    put_u8(kSave + 6, c.b6);
    put_u8(kSave + 7, c.b7);
    uint16_t seen[3] = {};
    on_call[0x824D2800] = [&](PPCContext& x, uint8_t* b) {
      for (uint32_t i = 0; i < 3; ++i) seen[i] = guest::load_u16(b, guest::r32(x.r8) + 2 * i);
    };
    step(sub_824D3F18, 4);
    ASSERT_EQ(calls_to(0x824D2800).size(), 1u);
    EXPECT_EQ(seen[0], 9u);
    EXPECT_EQ(seen[1], 3u);
    EXPECT_EQ(seen[2], c.third) << int{c.b6} << " " << int{c.b7};
  }
}

TEST_F(SettingsPageStepTest, ListOneArrowsOnlyForRowsThreeAndFour) {
  put_u32(0x82B45CA0, 0x40);  // index 0 maps to no record: no row-4 text
  for (int16_t cur : {0, 2, 3, 4}) {
    calls.clear();
    put_u16(0x834A3932, static_cast<uint16_t>(cur));
    step(sub_824D36B0, 4);
    const auto sprites = calls_to(0x824DF090);
    ASSERT_EQ(sprites.size(), (cur == 3 || cur == 4) ? 2u : 0u) << cur;
    EXPECT_EQ(calls_to(0x824D1D60).size(), 3u);
    EXPECT_EQ(calls_to(0x824DF368).size(), 1u);  // the row-3 choice text only
  }
}

}  // namespace
}  // namespace velra::test
