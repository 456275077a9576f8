// Menu layer services: opening a layer, the value queue, the staggered item
// springs, the first/last item fade bytes and the pop-up switch.
#include <vector>

#include "ui_layer_fixture.h"

namespace velra::test {
namespace {

using namespace velra::game::ui;

constexpr uint32_t kPopupOption = 0x833B9390;
constexpr uint32_t kChangeFn = 0x82500300;

class UiLayerServicesTest : public UiLayerFixture {
 protected:
  int list_steps = 0;

  void SetUp() override {
    UiLayerFixture::SetUp();
    // Layer 3's list sits on row 1 with a change callback: the list step
    // moves it up and reports the change, which here sets the option to 7.
    const uint32_t list = layer_address(3) + 4;
    put_u32(list + 12, 1);
    put_u32(list + 72, kChangeFn);
    fake(kChangeFn, [this, list](PPCContext& c, uint8_t* b) {
      EXPECT_EQ(static_cast<uint32_t>(c.r3), list);
      ++list_steps;
      guest::store_u8(b, kPopupOption, 7);
      guest::store_u32(b, list + 12, 1);
    });
  }
  uint64_t queue(uint32_t index, uint32_t value) {
    ctx.r3 = index;
    ctx.r4 = value;
    sub_824C5FE0(ctx, base);
    return ctx.r3;
  }
  float spring_step(uint32_t index, int32_t item, float dt) {
    ctx.r3 = layer_address(index);
    ctx.r4 = layer_address(index) + 160;
    ctx.r5 = guest::sign_extend(item);
    ctx.f1 = dt;
    sub_824C6F58(ctx, base);
    return static_cast<float>(ctx.f1);
  }
};

TEST_F(UiLayerServicesTest, OpenMarksLaysOutAndKeepsTheKind) {
  put_u8(layer_address(1) + 188, 0xAF);
  ctx.r3 = 1;
  ctx.r4 = 3;
  ctx.r5 = 6;
  ctx.r6 = 40;
  ctx.r7 = 60;
  ctx.r8 = 0x1207;
  sub_824C5B90(ctx, base);
  const UiLayer& l = layer(base, 1);
  EXPECT_EQ(u32(layer_address(1) + 224), 1u);
  EXPECT_EQ(uint32_t{l.rows_argument}, 3u);  // laid out with the caller's values
  EXPECT_EQ(uint32_t{l.requested}, 6u);
  EXPECT_EQ(f32(list_element(1) + 4), 40.0f);
  EXPECT_EQ(f32(list_element(1) + 8), 60.0f);
  EXPECT_EQ(l.owner, 0x07);
  EXPECT_EQ(l.flags, 0x50);  // the layout's flags keep their low four bits
}

TEST_F(UiLayerServicesTest, QueueTakesTenValuesUnlessLocked) {
  for (uint32_t v = 0; v < 10; ++v) EXPECT_EQ(queue(2, 0x100 + v), 1u);
  EXPECT_EQ(queue(2, 0x999), 0u);
  EXPECT_EQ(u32(layer_address(2) + 116), 10u);
  EXPECT_EQ(u32(layer_address(2) + 120), 0x100u);
  EXPECT_EQ(u32(layer_address(2) + 120 + 36), 0x109u);
  put_u32(layer_address(0) + 184, 1);
  EXPECT_EQ(queue(0, 5), 0u);
  EXPECT_EQ(u32(layer_address(0) + 116), 0u);
  EXPECT_EQ(queue(4, 5), 0u);  // no such layer
}

TEST_F(UiLayerServicesTest, ItemSpringsStaggerWhileTheLayerOpens) {
  put_f32(kStiffness, 2.0f);
  put_f32(kDamping, 0.5f);
  put_f32(layer_address(2) + 196, 3.0f);
  auto place = [&](uint32_t k) {
    put_f32(highlight_a(2, k) + 0, 0.0f);
    put_f32(highlight_a(2, k) + 4, 1.0f);
    put_f32(highlight_a(2, k) + 8, 0.0f);
    put_f32(highlight_a(2, k) + 12, 1.0f);
  };
  // a = 2 x (1 - 0) - 0.5 x 1 = 1.5; v = 1 + 1.5 x 0.5 = 1.75; p = 0.875.
  for (uint32_t k = 0; k < 10; ++k) place(k);
  put_u32(layer_address(2) + 160, kWindowOpening);
  put_u32(layer_address(2) + 168, 3);
  for (int32_t item = 0; item < 5; ++item) {
    SCOPED_TRACE(item);
    const bool moves = item < 3;
    EXPECT_EQ(spring_step(2, item, 0.5f), moves ? 0.875f * 3.0f : 0.0f);
    EXPECT_EQ(f32(highlight_a(2, item) + 0), 1.5f);
    EXPECT_EQ(f32(highlight_a(2, item) + 4), moves ? 1.75f : 1.0f);
  }
  // Open: every item moves; item 13 uses entry 3.
  place(3);
  put_u32(layer_address(2) + 160, kWindowOpen);
  EXPECT_EQ(spring_step(2, 13, 0.5f), 0.875f * 3.0f);
  EXPECT_EQ(f32(highlight_a(2, 3) + 8), 0.875f);
}

TEST_F(UiLayerServicesTest, FirstAndLastItemFadeBytes) {
  constexpr uint32_t kOut = 0x83E23000;
  put_f32(0x82289470, 255.0f);
  const uint32_t list = layer_address(0) + 4;
  put_f32(list + 52, 0.5f);
  put_f32(list + 56, 1.0f);
  struct Case {
    uint32_t state;
    uint8_t count;
    int32_t item;
    uint8_t want;
  } cases[] = {
      {1, 4, 0, 127},  {2, 4, 3, 255}, {3, 4, 1, 0xFF}, {0, 4, 0, 0xFF},
      {4, 4, 3, 0xFF}, {2, 1, 0, 127},  // one item: first and last, the first value wins
  };
  put_f32(list + 56, 0.2f);  // 51 for the last item
  cases[1].want = 51;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    put_u32(list + 4, c.state);
    put_u8(list + 30, c.count);
    put_u8(kOut, 0x11);
    ctx.r3 = list;
    ctx.r4 = guest::sign_extend(c.item);
    ctx.r5 = kOut;
    sub_824C6A58(ctx, base);
    EXPECT_EQ(u8(kOut), c.want);
  }
}

TEST_F(UiLayerServicesTest, PopupSwitchRunsTheListStepOnAChange) {
  auto flip = [&](uint32_t request) {
    ctx.r3 = request;
    sub_824C5448(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  };
  put_u8(kPopupOption, 1);
  EXPECT_EQ(flip(0), 0u);  // the pop-up is not up
  EXPECT_EQ(u8(kPopupOption), 1);
  put_u32(kPopupUp, 1);
  EXPECT_EQ(flip(1), 1u);  // unchanged: no list step
  EXPECT_EQ(list_steps, 0);
  EXPECT_EQ(flip(0), 7u);  // changed: the byte is read again after the step
  EXPECT_EQ(list_steps, 1);
  put_u8(kPopupOption, 0);
  EXPECT_EQ(flip(2), 7u);  // toggles
  EXPECT_EQ(list_steps, 2);
}

}  // namespace
}  // namespace velra::test
