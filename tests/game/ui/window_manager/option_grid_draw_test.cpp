// The option grid: the item positions for two to five items, the draw event
// of callback options, the value block and the flash request.
#include <vector>

#include "option_test_support.h"
#include "ui/window_manager/ui_menu.h"

namespace velra::test {
namespace {

using namespace game::ui;

constexpr uint32_t kGrid = 0x833BB630;
constexpr uint32_t kItems = 0x83E00000, kDesc = 0x83E02000, kValues = 0x83E03000;
// This address only has to be one that `fake` can hook: the item descriptors start with it, and
// the grid's draw reaches the lambda in `SetUp` through them.
constexpr uint32_t kDrawCallback = 0x82500100;

// One draw message as the callback saw it: the item's index worked out from its address, the rest
// read from the event block at +8, +10, +16 and +0.
struct DrawEvent {
  uint32_t item;
  int16_t x, y;
  float brightness;
  uint32_t value;
};

class OptionGridDrawTest : public OptionFixtureBase {
 protected:
  void SetUp() override {
    OptionFixtureBase::SetUp();
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x820BD90C, 0.5f);
    auto& grid = guest::at<UiMenu>(base, kGrid);
    grid.fade = 0.8f;
    grid.left = 100;
    grid.row_width = 200;
    grid.row_pitch = 60;
    guest::at<UiMenuFrame>(base, kMenuFrame).content_y = 50.0f;
    // All five slots are filled whatever the count, so the count word that `draw` writes decides
    // how many items report. They share one descriptor, and therefore one callback.
    for (uint32_t i = 0; i < 5; ++i) {
      put_u32(kGrid + 72 + 4 * i, kItems + 152 * i);
      put_u32(kItems + 152 * i + 0x64, kDesc);
    }
    put_u32(kDesc, kDrawCallback);
    fake(kDrawCallback, [this](PPCContext& c, uint8_t* b) {
      // Message 4 is the one that carries the draw block; others are dropped so that the event
      // count equals the number of items drawn.
      if (c.r3 != 4) return;
      const uint32_t block = guest::r32(c.r5);
      // Dividing by the 152-byte spacing used above turns the item's address back into its index.
      events.push_back({(guest::r32(c.r4) - kItems) / 152,
                        static_cast<int16_t>(guest::load_u16(b, block + 8)),
                        static_cast<int16_t>(guest::load_u16(b, block + 10)),
                        guest::load_f32(b, block + 16), guest::load_u32(b, block)});
    });
  }
  void draw(int16_t count, int16_t selected) {
    events.clear();
    put_u16(kGrid + 2, static_cast<uint16_t>(count));
    // Sign extension keeps a negative index negative in the 64-bit register.
    ctx.r4 = guest::sign_extend(selected);
    ctx.f1 = 0.5;
    sub_824CD650(ctx, base);
  }
  std::vector<DrawEvent> events;
};

// Item 0 has its own line at 105 and the rest pair up below, one row pitch of 60 apart. With four
// items, 1 and 2 share the row at 180, and 3 is left alone at 240, so it takes the centre x of
// 640.
TEST_F(OptionGridDrawTest, ItemsSitInTheGridTheLastOddOneCentred) {
  struct Case {
    int16_t count;
    std::vector<std::pair<int16_t, int16_t>> at;  // x, y + 10 of each item
  } cases[] = {
      {2, {{640, 105}, {640, 180}}},
      {4, {{640, 105}, {240, 180}, {480, 180}, {640, 240}}},
      {5, {{640, 105}, {240, 180}, {480, 180}, {240, 240}, {480, 240}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    draw(c.count, 1);
    ASSERT_EQ(events.size(), c.at.size());
    for (uint32_t i = 0; i < events.size(); ++i) {
      EXPECT_EQ(events[i].item, i);
      EXPECT_EQ(events[i].x, c.at[i].first);
      EXPECT_EQ(events[i].y, c.at[i].second);
      // The selected item gets 0.5 x the fade 0.8 = 0.4, the others 0.5 x 0.5 = 0.25.
      EXPECT_FLOAT_EQ(events[i].brightness, i == 1 ? 0.4f : 0.25f);
    }
  }
  EXPECT_EQ(u16(kItems + 6), 40);  // item 0's height
}

TEST_F(OptionGridDrawTest, DrawEventsCarryTheSelectedItemsValue) {
  draw(3, 2);
  for (const auto& e : events) EXPECT_EQ(e.value, 0u);  // no value block
  put_u32(kGrid + 96, kValues);
  put_u32(kValues + 0, 0x12345678);
  put_u32(kValues + 4, 0x11112222);
  put_u32(kValues + 8, 0x33334444);
  draw(3, 2);
  ASSERT_EQ(events.size(), 3u);
  // Selection 2 reads the low half of the word at +8, and all three items receive it, not just the
  // selected one.
  for (const auto& e : events) EXPECT_EQ(e.value, 0x4444u);
}

TEST_F(OptionGridDrawTest, ValuesOfTheItemsComeFromTheBlock) {
  put_u32(kGrid + 96, kValues);
  put_u32(kValues + 0, 0x12345678);
  put_u32(kValues + 4, 0x11112222);
  put_u32(kValues + 8, 0x33334444);
  // Selectors 2, 3 and 4 take the low 16 bits of the words at +8, +4 and +0. Selector 1 takes the
  // first word shifted right by 3: 0x12345678 becomes 0x02468ACF, of which 0x8ACF stays. Anything
  // outside 1 to 4 gives 0.
  const struct {
    int16_t selector;
    uint32_t want;
  } cases[] = {{1, 0x8ACF}, {2, 0x4444}, {3, 0x2222}, {4, 0x5678}, {0, 0}, {5, 0}, {-1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selector);
    ctx.r4 = guest::sign_extend(c.selector);
    sub_824CD388(ctx, base);
    EXPECT_EQ(ctx.r3, c.want);
  }
  // Selector 4 gave 0x5678 above, so the 0 here comes from the null block pointer alone.
  put_u32(kGrid + 96, 0);
  ctx.r4 = 4;
  sub_824CD388(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
}

TEST_F(OptionGridDrawTest, FlashIsDrawnOnceAndTheDrawMarksTheGrid) {
  // A pending request is used up by the draw, which clears the byte.
  put_u8(kGrid + 46, 1);
  draw(2, 0);
  EXPECT_EQ(u8(kGrid + 46), 0);
  EXPECT_EQ(u8(kGrid + 101), 0xFF);
}

}  // namespace
}  // namespace velra::test
