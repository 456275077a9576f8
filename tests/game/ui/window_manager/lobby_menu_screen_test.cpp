// The lobby menu screen's window callbacks: state switches, row resets, the
// staggered shrink, the slot closes and the settings menu's scroll step.
#include "drawn_2d_reader.h"
#include "lobby_menu_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kState = 0x82C0A128, kPrevious = 0x82C0A12C;
constexpr uint32_t kFull = 0x82063DE0, kRest = 0x823E9434;
constexpr uint32_t kRows = 0x83E00000;  // item records of the tests, 152 bytes apart

class LobbyMenuScreenTest : public LobbyMenuDrawTest {
 protected:
  void SetUp() override {
    LobbyMenuDrawTest::SetUp();
    put_f32(kFull, 1.0f);
    put_f32(kRest, 0.0f);
    put_f32(0x82064494, 0.125f);
    put_f32(0x8228A5C0, 0.0625f);
  }
  void give_rows(uint32_t menu, int16_t count) {
    put_u16(menu, static_cast<uint16_t>(count));
    for (int i = 0; i < count; ++i) put_u32(menu + 0x48 + 4 * i, kRows + 152 * i);
  }
  uint32_t row(int i) const { return kRows + 152 * i; }
};

TEST_F(LobbyMenuScreenTest, SettingsOpenSavesStateSetsPanelFirstAndShowsRowsAtFullScale) {
  put_u32(kState, 6);
  sub_824C7FD8(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(guest::load_u32(base, kPrevious), 6u);
  EXPECT_EQ(guest::load_u32(base, kState), 3u);
  // The frame takes style 6, then the popup is built over its sixteen items,
  // each shown at full scale.
  EXPECT_EQ(guest::load_u32(base, 0x833BB258 + 64), 6u);
  ASSERT_EQ(guest::load_u16(base, 0x833BB368), 16u);
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    const uint32_t item = 0x833B9E78 + 152 * i;
    EXPECT_EQ(guest::load_u32(base, 0x833BB368 + 0x48 + 4 * i), item);
    EXPECT_EQ(guest::load_f32(base, item + 0x6C), 1.0f);
    EXPECT_EQ(guest::load_f32(base, item + 0x70), 1.0f);
    EXPECT_EQ(guest::load_f32(base, item + 0x74), 0.125f);
    EXPECT_EQ(guest::load_u16(base, item + 0x78), 0u);
    EXPECT_EQ(guest::load_f32(base, item + 0x7C), 1.0f);
    EXPECT_EQ(guest::load_f32(base, item + 0x80), 0.0f);
  }
}

TEST_F(LobbyMenuScreenTest, RecordBoundOpenUsesPanelModeFive) {
  put_u32(kState, 3);
  sub_824C82F0(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(guest::load_u32(base, kPrevious), 3u);
  EXPECT_EQ(guest::load_u32(base, kState), 4u);
  EXPECT_EQ(guest::load_u32(base, 0x833BB258 + 64), 5u);  // the frame's style
}

TEST_F(LobbyMenuScreenTest, SettingsOpenOfAnEmptyMenuResetsNoRow) {
  give_rows(0x833BB368, 0);
  put_u32(0x833BB368 + 0x48, row(0));
  put_f32(row(0) + 0x6C, 0.25f);
  sub_824C7FD8(ctx, base);
  EXPECT_EQ(guest::load_f32(base, row(0) + 0x6C), 0.25f);
}

TEST_F(LobbyMenuScreenTest, UpdateCallbacksReadTheirStatesRowOrZeroAndDrawWithProgress) {
  const uint32_t window = 0x83E10000;
  put_f32(window + 16, 0.75f);
  put_f32(0x82BF6D90, 3.0f);
  struct Case {
    const char* what;
    void (*fn)(PPCContext&, uint8_t*);
    uint32_t pointer_word, draw;
  } cases[] = {
      {"settings", sub_824C80A8, 0x833BB31C, 0x824CC8F8},
      {"record-bound", sub_824C83C0, 0x833BB320, 0x824CD650},
  };
  for (const Case& c : cases) {
    for (bool with_row : {false, true}) {
      SCOPED_TRACE(c.what);
      calls.clear();
      put_u32(c.pointer_word, with_row ? 0x83E10100 : 0);
      put_u8(0x83E10100, 5);
      ctx.r3 = window;
      c.fn(ctx, base);
      EXPECT_EQ(ctx.r3, 1u);
      // The record-bound menu's draw runs (it marks the grid drawn) and
      // gets the progress: its frame goes out with that alpha.
      if (c.draw == 0x824CD650) {
        EXPECT_EQ(guest::load_u8(base, 0x833BB630 + 101), 0xFF);
        put_u8(0x833BB630 + 101, 0);
      }
      EXPECT_EQ(guest::load_f32(base, 0x82BF6D90), 1.0f);
      EXPECT_EQ(guest::load_f32(base, 0x82BF6D94), 1.0f);
    }
  }
}

TEST_F(LobbyMenuScreenTest, CaptionBoxUpdateDrawsPanelThenBoxWithStateSixRow) {
  const uint32_t window = 0x83E10000;
  put_f32(window + 16, 0.5f);
  put_u32(0x833BB328, 0x83E10100);
  put_u8(0x83E10100, 2);
  ctx.r3 = window;
  put_u32(0x833BB400 + 72, 0x83E20000);  // entry table of three entries, three rows
  put_u16(0x833BB400 + 78, 3);
  put_u16(0x833BB400, 3);
  put_u32(0x833BB400 + 80 + 44 + 14, 7);
  for (int k = 0; k < 8; ++k) put_u32(0x82200B98 + 4 * k, 0xFFFFFFFF);  // no icons
  put_f32(0x82289470, 255.0f);
  const float backdrop[4] = {40, 60, 400, 200};  // the panel's backdrop
  for (uint32_t i = 0; i < 4; ++i) put_f32(0x833BB258 + 4 * i, backdrop[i]);
  arm_box_template(base);
  sub_824C81E8(ctx, base);
  EXPECT_TRUE(box_template_written(base));  // the panel's backdrop box is drawn
  // The online entry list marks the row of the selected entry 2.
  const uint32_t list = 0x833BB400;
  EXPECT_EQ(guest::load_u32(base, list + 80 + 44 * 2 + 14), 1u);
  EXPECT_EQ(guest::load_u32(base, list + 80 + 44 * 1 + 14), 0u);
}

TEST_F(LobbyMenuScreenTest, StaggeredShrinkStartsFromTheBottomRow) {
  give_rows(0x833BB2B8, 4);
  sub_824C87A0(ctx, base);
  const uint16_t delays[4] = {15, 10, 5, 0};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(guest::load_u16(base, row(i) + 0x78), delays[i]);
    EXPECT_EQ(guest::load_f32(base, row(i) + 0x70), 0.0f);
    EXPECT_EQ(guest::load_f32(base, row(i) + 0x74), 0.0625f);
    EXPECT_EQ(guest::load_f32(base, row(i) + 0x6C), 1.0f);
  }
  calls.clear();
  give_rows(0x833BB2B8, 0);
  put_u16(row(0) + 0x78, 77);
  sub_824C87A0(ctx, base);
  EXPECT_EQ(guest::load_u16(base, row(0) + 0x78), 77u);
}

TEST_F(LobbyMenuScreenTest, SlotCloseOnlyForOpeningOrOpenWindows) {
  put_u8(0x833B9358 + 24, 3);  // slot 24 -> window 3
  for (uint32_t state = 0; state <= 6; ++state) {
    SCOPED_TRACE(state);
    calls.clear();
    put_u32(0x833B8E08 + 20 * 3, state);
    ctx.r3 = 0x1234;
    sub_824C7900(ctx, base);
    if (state == 1 || state == 2) {
      // Slot 24's window closes over 30 frames; r3 is the close's answer.
      EXPECT_EQ(u32(0x833B8E08 + 20 * 3), 4u);
      EXPECT_EQ(u16(0x833B8E08 + 20 * 3 + 14), 30u);
      EXPECT_EQ(ctx.r3, 1u);
    } else {
      EXPECT_EQ(u32(0x833B8E08 + 20 * 3), state);
      EXPECT_EQ(ctx.r3, 0x1234u);
    }
  }
  // No window in slot 25; slot 24 still closes.
  calls.clear();
  put_u8(0x833B9358 + 25, 0xFF);
  put_u32(0x833B8E08 + 20 * 3, 2);
  sub_824C85B8(ctx, base);
  EXPECT_EQ(u32(0x833B8E08 + 20 * 3), 4u);
}

TEST_F(LobbyMenuScreenTest, MenuWindowOpensSlot27ThenSetsThePanelUp) {
  using Fn = void (*)(PPCContext&, uint8_t*);
  for (auto [fn, mode] :
       {std::pair<Fn, uint32_t>{sub_824C7958, 1u}, std::pair<Fn, uint32_t>{sub_824C7998, 2u}}) {
    calls.clear();
    ctx.r3 = 12;
    fn(ctx, base);
    EXPECT_EQ(guest::load_u32(base, 0x833BB258 + 64), mode);  // the frame's style
  }
}

TEST_F(LobbyMenuScreenTest, CursorStepRunsTheScrollToItsTargetOrFinishesIt) {
  const uint32_t m = 0x833BB368;
  // Unchanged row: 100 -> 88 -> 80 (76 clamps to the target), step then rest.
  put_f32(m + 0x34, -12.0f);
  put_u16(m + 0x38, 100);
  put_u16(m + 0x3A, 80);
  const int16_t want[2] = {88, 80};
  for (int16_t w : want) {
    ctx.r4 = 3;
    ctx.r5 = 3;
    sub_824C7780(ctx, base);
    EXPECT_EQ(static_cast<int16_t>(guest::load_u16(base, m + 0x38)), w);
  }
  EXPECT_EQ(guest::load_f32(base, m + 0x34), 0.0f);
  EXPECT_TRUE(calls.empty());

  // Changed row: the position jumps to the target, then the new scroll runs
  // (back here; forward the scroll routine sets up a new step of its own).
  for (int32_t requested : {1, 5}) {
    calls.clear();
    put_f32(m + 0x34, 6.0f);
    put_u16(m + 0x38, 10);
    put_u16(m + 0x3A, 40);
    ctx.r4 = static_cast<uint64_t>(requested);
    ctx.r5 = 3;
    sub_824C7780(ctx, base);
    EXPECT_EQ(guest::load_u16(base, m + 0x38), 40u);
    if (requested > 3) continue;
    EXPECT_EQ(guest::load_f32(base, m + 0x34), 0.0f);
    // The scroll-up step records the request (row 1 is not above the window).
    EXPECT_EQ(guest::load_u16(base, m + 0x8E), 1u);
  }
}

}  // namespace
}  // namespace velra::test
