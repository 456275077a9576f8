// The selector strip: its reset and row layout, the slides of the update,
// the entry states, and the choice slots with their availability rule.
#include "game_test.h"
#include "ui/screen_manager/menu_input.h"
#include "ui/screen_manager/selector_strip.h"

namespace velra::test {
namespace {

using namespace game::screens;

constexpr uint32_t kPads = 0x834A3508;

class SelectorStripTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kDisplayWidthWord, 1280);
    put_u32(kStripEntryWidth, 100);
    put_f32(kFadeHigh, 1.0f);
    put_f32(kBounceStart, 0.5f);
    for (uint32_t i = 0; i < kStripEntries; ++i)
      put_u8(kStripCodes + i, static_cast<uint8_t>(10 + i));
    for (uint32_t k = 0; k < 4; ++k) {
      put_u32(0x83426238 + 4 * k, 1);
      put_u32(0x83426248 + 4 * k, k);
      put_u8(menu_input_user(k), static_cast<uint8_t>(k));
    }
    sub_8259EBD0(ctx, base);
  }
  SelectorStrip& strip() { return selector_strip(base); }
  void set_state(uint32_t i, uint32_t state) {
    ctx.r3 = kSelectorStrip;
    ctx.r4 = i;
    ctx.r5 = state;
    sub_8259F188(ctx, base);
  }
  uint32_t call(PPCFunc* fn, uint64_t r3 = 0, uint64_t r4 = 0, uint64_t r5 = 0) {
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    fn(ctx, base);
    return guest::r32(ctx.r3);
  }
};

TEST_F(SelectorStripTest, ResetPlacesTheRowAndTakingOneOutRecentresTheOthers) {
  // x0 = ((1280 - 100) / 2 - 512) + 50 = 128.
  for (uint32_t i = 0; i < kStripEntries; ++i) {
    EXPECT_EQ(strip().entries[i].x.get(), 128.0f + 128.0f * static_cast<float>(i));
    EXPECT_EQ(strip().entries[i].code, 10 + i);
    EXPECT_EQ(strip().entries[i].motion.state, kMotionAtRest);
  }
  EXPECT_EQ(strip().choice[0], kNoChoice);
  EXPECT_EQ(strip().choice[1], kNoChoice);
  EXPECT_EQ(strip().active, 0);

  strip().frames_since_layout = 7;
  set_state(4, kEntryOut);
  // Eight in the row: ((1280 + 128 - 1024 - 100) >> 1) + 50 = 192.
  const float expected[] = {192, 320, 448, 576, 640, 704, 832, 960, 1088};
  for (uint32_t i = 0; i < kStripEntries; ++i) {
    EXPECT_EQ(strip().entries[i].slide_end.get(), expected[i]) << i;
    EXPECT_EQ(strip().entries[i].slide_start.get(), strip().entries[i].x.get()) << i;
  }
  EXPECT_EQ(strip().entries[4].motion.state, kMotionToEnd);
  EXPECT_EQ(strip().entries[4].motion.end.get(), 1.0f);
  EXPECT_EQ(strip().frames_since_layout.get(), 0);
  EXPECT_EQ(call(sub_8259EFC0), 8u);

  // Setting a state an entry already has restarts nothing; an index past the
  // row changes nothing.
  strip().frames_since_layout = 3;
  set_state(4, kEntryOut);
  set_state(12, kEntryOut);
  EXPECT_EQ(strip().frames_since_layout.get(), 3);
  EXPECT_EQ(call(sub_8259EFC0), 8u);
}

TEST_F(SelectorStripTest, PlacesAreWordsThatWrapPastTheSignedRange) {
  // A display width of 0xFFFFFF00: the places pass 2^31 and are read as
  // signed words when converted.
  const auto place = [](uint32_t word) { return static_cast<float>(static_cast<int32_t>(word)); };
  put_u32(kDisplayWidthWord, 0xFFFFFF00);
  sub_8259EBD0(ctx, base);
  // x0 = (((0xFFFFFF00 - 100) >> 1) - 512) + 50 = 0x7FFFFD80.
  for (uint32_t i = 0; i < kStripEntries; ++i)
    EXPECT_EQ(strip().entries[i].x.get(), place(0x7FFFFD80 + 128 * i)) << i;
  EXPECT_EQ(strip().entries[5].x.get(), -2147483648.0f);

  // Eight in the row: ((0xFFFFFF00 + 128 - 1024 - 100) >> 1) + 50 = 0x7FFFFDC0.
  set_state(4, kEntryOut);
  const uint32_t expected[] = {0x7FFFFDC0, 0x7FFFFE40, 0x7FFFFEC0, 0x7FFFFF40, 0x7FFFFF80,
                               0x7FFFFFC0, 0x80000040, 0x800000C0, 0x80000140};
  for (uint32_t i = 0; i < kStripEntries; ++i)
    EXPECT_EQ(strip().entries[i].slide_end.get(), place(expected[i])) << i;
}

TEST_F(SelectorStripTest, UpdateSlidesOverTenFramesAndStopsWithAClosedPanel) {
  sub_8259F060(ctx, base);
  ASSERT_EQ(strip().active, 1);
  set_state(0, kEntryOut);
  // Entry 1 takes the first place of eight, sliding from 256 to 192.
  const float start = 256.0f, end = 192.0f;
  for (int frame = 0; frame <= 10; ++frame) {
    sub_8259F5A0(ctx, base);
    const float w = 1.0f - static_cast<float>(frame) / 10.0f;
    EXPECT_FLOAT_EQ(strip().entries[1].x.get(), start + (1.0f - w * w * w) * (end - start))
        << frame;
  }
  EXPECT_EQ(strip().entries[1].x.get(), end);
  strip().window.state = 5;
  sub_8259F5A0(ctx, base);
  EXPECT_EQ(strip().active, 0);
}

TEST_F(SelectorStripTest, AvailabilityNeedsTheRowAndTheOtherSlotFree) {
  set_state(2, kEntryOut);
  strip().choice[1] = 15;                                   // entry 5
  EXPECT_EQ(call(sub_8259F7A8, kSelectorStrip, 1, 2), 0u);  // out of the row, no slot holds it
  EXPECT_EQ(call(sub_8259F7A8, kSelectorStrip, 0, 5), 0u);  // slot 1 holds it
  EXPECT_EQ(call(sub_8259F7A8, kSelectorStrip, 1, 5), 1u);  // slot 1 ignored
  EXPECT_EQ(call(sub_8259F7A8, kSelectorStrip, 0, 9), 0u);  // past the row
  EXPECT_EQ(call(sub_8259F7A8, kSelectorStrip, 0, 0xFF), 0u);
}

TEST_F(SelectorStripTest, PlaceChoiceSearchesTowardsTheMiddle) {
  struct Case {
    uint8_t code, held_by_other;
    uint8_t placed;
  };
  constexpr Case kCases[] = {
      {13, 13, 14},  // j = 3 < 9 / 2: upwards
      {14, 14, 13},  // j = 4: downwards
      {99, 10, 11},  // not in the table: from entry 0, upwards
      {12, 99, 12},
  };
  for (const Case& c : kCases) {
    strip().choice[1] = c.held_by_other;
    EXPECT_EQ(call(sub_8259F2F0, 0, c.code), c.placed) << int(c.code);
    EXPECT_EQ(strip().choice[0], c.placed);
  }
  // Only two slots exist: keys 2 and 3 write nothing.
  strip().choice[0] = 12;
  strip().choice[1] = 13;
  for (const uint32_t key : {2u, 3u}) {
    EXPECT_EQ(call(sub_8259F2F0, key, 16), 16u);
    EXPECT_EQ(strip().choice[0], 12);
    EXPECT_EQ(strip().choice[1], 13);
  }
}

TEST_F(SelectorStripTest, MoveChoiceSkipsTheOtherSlotsEntryInOneFrame) {
  EXPECT_EQ(call(sub_8259F498), 0u);  // slot 0 empty
  strip().choice[0] = 13;
  strip().choice[1] = 14;
  put_u32(kPads, 0x0008);
  put_u32(kPads + 8, 0x0008);
  put_u8(menu_input_user(0) + 3, 0x08);
  EXPECT_EQ(call(sub_8259F498), 1u);
  EXPECT_EQ(strip().choice[0], 15);
  EXPECT_EQ(strip_spring(base, 5).position.get(), 0.5f);
  // Without a press the choice stays.
  put_u32(kPads, 0);
  put_u32(kPads + 8, 0);
  put_u8(menu_input_user(0) + 3, 0);
  EXPECT_EQ(call(sub_8259F498), 0u);
  EXPECT_EQ(strip().choice[0], 15);
}

}  // namespace
}  // namespace velra::test
