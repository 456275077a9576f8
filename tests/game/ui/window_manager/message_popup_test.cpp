// The message pop-up in layer 3: the request sets the cursor, the answers
// are joined and queued, the transition opens over 8 frames, and the pop-up
// closes once.
#include <vector>

#include "ui_layer_fixture.h"

namespace velra::test {
namespace {

using namespace velra::game::ui;

constexpr uint32_t kRequest = 0x83E30000;
constexpr uint32_t kYes = 0x83E30100;
constexpr uint32_t kNo = 0x83E30140;
constexpr uint32_t kSave = 0x83E30200;
constexpr uint32_t kLayerOpenFn = 0x82500060;
constexpr uint32_t kLanguage = 2;

class UiMessagePopupTest : public UiLayerFixture {
 protected:
  uint32_t popup = layer_address(3);
  int open_callbacks = 0;

  void SetUp() override {
    UiLayerFixture::SetUp();
    put_u32(0x82E95C64, kSave);
    put_u8(kSave + 4, kLanguage);
    put_u32(0x82E55B08 + 4 * (9 * 753 + kLanguage), kYes);
    put_u32(0x82E55B08 + 4 * (9 * 754 + kLanguage), kNo);
    put_bytes(kYes, {0, 'Y', 0, 'e', 0, 's', 0, 0});
    put_bytes(kNo, {0, 'N', 0, 'o', 0, 0});
    put_u32(kLayerCallbacks + 0, kLayerOpenFn);
    put_u32(kLayerCallbacks + 12, kCurrentLayer);
    fake(kLayerOpenFn, [this](PPCContext& c, uint8_t* b) {
      EXPECT_EQ(static_cast<uint32_t>(c.r3), popup + 160);
      EXPECT_EQ(static_cast<uint32_t>(c.r4), kCurrentLayer);
      EXPECT_EQ(guest::load_u32(b, popup + 160), kWindowOpening);
      ++open_callbacks;
    });
    put_u16(0x82C0AABC, 300);
    put_u16(0x82C0AB48, 48);
    put_u16(0x82C0AB4C, 7);
    put_f32(0x82200DF8, 100.0f);
  }
  void build(uint8_t answer, uint8_t anchor) {
    put_u16(kRequest + 0, static_cast<uint16_t>(-30));
    put_u16(kRequest + 2, 400);
    put_u8(kRequest + 4, answer);
    put_u8(kRequest + 5, anchor);
    put_u8(kRequest + 6, 9);
    put_u8(kRequest + 7, 4);
    ctx.r3 = kRequest;
    sub_824C5140(ctx, base);
    EXPECT_EQ(ctx.r3, 1u);
  }
};

TEST_F(UiMessagePopupTest, BuildSetsTheCursorQueuesTheAnswersAndOpens) {
  build(1, 80);
  EXPECT_EQ(u32(kPopupUp), 1u);
  EXPECT_EQ(bytes(kPopupRequest, 8), bytes(kRequest, 8));
  EXPECT_EQ(guest::read_wstring(base, 0x83DC94A0), u"Yes/No");
  // Layer 3 laid out for two rows of two answers; the anchor 80 moves the
  // panel left: -30 - 100.
  EXPECT_EQ(u32(popup + 108), 2u);
  EXPECT_EQ(u32(popup + 112), 2u);
  EXPECT_EQ(f32(list_element(3) + 4), -130.0f);
  EXPECT_EQ(f32(list_element(3) + 8), 400.0f);
  EXPECT_EQ(u8(popup + 189), 9);
  EXPECT_EQ(u8(popup + 190), 4);
  EXPECT_EQ(u16(popup + 192), 300);
  EXPECT_EQ(u16(popup + 194), 48);
  EXPECT_EQ(f32(panel(3) + 24), 250.0f);
  EXPECT_EQ(u16(popup + 38), 7);  // layer value
  EXPECT_EQ(u32(popup + 116), 2u);
  EXPECT_EQ(u32(popup + 120), kYes);
  EXPECT_EQ(u32(popup + 124), kNo);
  EXPECT_EQ(u32(popup + 16), 0u);  // default answer 1: first answer, row 0
  EXPECT_EQ(u16(popup + 46), 0);
  EXPECT_EQ(static_cast<int32_t>(u32(popup + 224)), 5);
  EXPECT_EQ(u32(kCurrentLayer), 3u);
  EXPECT_EQ(open_callbacks, 1);
  EXPECT_EQ(u32(popup + 160), kWindowOpening);
  EXPECT_EQ(u16(popup + 174), 8);
  EXPECT_EQ(u32(popup + 168), 1u);
  EXPECT_EQ(u16(0x82C0AABC), 245);
  EXPECT_EQ(u16(0x82C0AB48), 60);
  EXPECT_EQ(u16(0x82C0AB4C), 213);

  // Default answer 0 puts the cursor on the second answer; the layout empties
  // the queue before the two answers are queued again.
  build(0, 0);
  EXPECT_EQ(f32(list_element(3) + 4), -30.0f);
  EXPECT_EQ(u32(popup + 16), 1u);
  EXPECT_EQ(u32(popup + 20), 1u);
  EXPECT_EQ(u16(popup + 46), 1);
  EXPECT_EQ(u32(popup + 116), 2u);
}

TEST_F(UiMessagePopupTest, SecondCloseReturnsZero) {
  build(1, 0);
  ctx.r3 = 12;
  sub_824C54F0(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(u32(kPopupUp), 0u);
  // The transition closes over 12 frames at once.
  EXPECT_EQ(u32(popup + 160), kWindowClosing);
  EXPECT_EQ(u16(popup + 174), 12);
  EXPECT_EQ(u32(popup + 168), 1u);
  put_u32(kCurrentLayer, 1);
  put_u32(popup + 168, 5);
  ctx.r3 = 30;
  sub_824C54F0(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(u16(popup + 174), 12);
  EXPECT_EQ(u32(popup + 168), 5u);
  EXPECT_EQ(u32(kCurrentLayer), 1u);
}

}  // namespace
}  // namespace velra::test
