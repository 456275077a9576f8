// Front-end menu pages: enter/leave handlers, the window's open callback with
// the dialogue layout, the dialogue shutting and the scrolling images' end.
#include "front_end_test.h"
#include "ui/window_manager/window_manager.h"

namespace velra::test {
namespace {

constexpr uint32_t kWindow = 0x83E00000;
constexpr uint32_t kDialogueWindow = 0x833BC450;
constexpr uint32_t kDialogueStack = 0x833BBB78;

class FrontEndPagesTest : public FrontEndMenuTest {
 protected:
  void SetUp() override {
    FrontEndMenuTest::SetUp();
    put_f32(kWindow + 16, 0.5f);
  }
  game::ui::UiWindow& dialogue_window() {
    return guest::at<game::ui::UiWindow>(base, kDialogueWindow);
  }
};

TEST_F(FrontEndPagesTest, EnterShowsThePageAtOnceAndLeaveRestartsItsCounter) {
  const std::pair<PPCFunc*, uint32_t> pages[] = {
      {sub_824D35F0, 1}, {sub_824D3E58, 2}, {sub_824D4010, 3}};
  game::ui::UiLayer& layer1 = game::ui::layer(base, 1);
  put_f32(0x823EBBCC, 1.0f);  // horizontal screen scale
  for (const auto& [handler, n] : pages) {
    const uint32_t desc = 0x82C09E58 + 28 * (n - 1);
    calls.clear();
    put_u16(desc + 16, static_cast<uint16_t>(100 * n));  // list width: shows which list opened
    put_u16(0x834A3932, 0xFFFE);                         // saved page row -2
    ctx.r3 = kWindow;
    ctx.r4 = 0;
    handler(ctx, base);
    EXPECT_EQ(u32(desc + 24), 3u) << n;
    // The list opens in layer 1 with its own row count (lists 1 to 3 have
    // 7, 5 and 5 rows), width and cursor.
    EXPECT_EQ(int32_t{layer1.list.count}, n == 1 ? 7 : 5) << n;
    EXPECT_EQ(u32(game::ui::kCurrentLayer), 1u);
    EXPECT_EQ(uint32_t{layer1.width}, 100 * n);
    EXPECT_EQ(int16_t{layer1.list.position}, -2);
    EXPECT_EQ(uint32_t{layer1.transition.state}, uint32_t{game::ui::kWindowOpening});

    put_u16(0x834A3930, 4);
    put_u16(0x833B93D4 + 4 + 48, 7);  // layer 0's first shown row
    layer1.transition.state = game::ui::kWindowOpen;
    ctx.r3 = kWindow;
    ctx.r4 = 1;
    handler(ctx, base);
    EXPECT_EQ(u32(desc + 24), 0u);
    EXPECT_EQ(u16(0x833B93D4 + 46), 4u);
    EXPECT_EQ(u32(0x833B93D4 + 16), 4u);
    EXPECT_EQ(u32(0x833B93D4 + 20), 4u);
    EXPECT_EQ(u16(0x833B93D4 + 48), 0u);
    // Layer 1 is closed at once.
    EXPECT_EQ(uint32_t{layer1.transition.state}, uint32_t{game::ui::kWindowClosed});
  }
}

TEST_F(FrontEndPagesTest, OpenCallbackResetsThePagesAndLaysOutTheDialogue) {
  struct Case {
    uint32_t display_width;
    uint16_t left;
  };
  const Case cases[] = {{1280, 118}, {1000, 0xFFEA}};  // narrow: low 16 bits of a 64-bit shift
  for (const Case& c : cases) {
    calls.clear();
    for (uint32_t k = 0; k < 4; ++k) put_u32(0x82C09E58 + 28 * k + 24, 2);
    put_u32(0x83984F50, 5);
    put_u32(0x82E95C64, 0);  // no save data
    put_u8(0x833BB62C, 7);
    put_u32(0x83DC8680, c.display_width);
    put_u16(kDialogueStack + 2068, 900);
    put_u32(0x833BE2D8, 20);
    put_f32(0x82BF6D94, 1.5f);
    put_u32(kDialogueWindow, 5);
    put_f32(0x823EBBCC, 1.0f);      // horizontal screen scale
    put_u16(0x82C09EAC + 16, 640);  // list 0's width
    game::ui::layer(base, 0).width = 0;
    ctx.r3 = kWindow;
    sub_824D5070(ctx, base);
    EXPECT_EQ(ctx.r3, 1u);
    for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(u32(0x82C09E58 + 28 * k + 24), 0u);
    EXPECT_EQ(u32(0x833BB2B4), 5u);
    EXPECT_EQ(u32(0x833BB70C), 2u);
    EXPECT_EQ(u32(0x83984134), 1u);
    EXPECT_EQ(u8(0x833BB62C), 0u);
    EXPECT_EQ(u16(kDialogueStack + 2064), c.left);
    EXPECT_EQ(u16(kDialogueStack + 2066), 555u);
    EXPECT_EQ(u16(kDialogueStack + 2084), 900u);
    EXPECT_EQ(u16(kDialogueStack + 2078), static_cast<uint16_t>(c.left + 900));
    EXPECT_EQ(u8(kDialogueStack + 2053), 2u);
    EXPECT_EQ(u16(kDialogueStack + 2072), 66u);  // 2 x 30 + 6
    // The dialogue window opens at once over 8 frames.
    EXPECT_EQ(u32(kDialogueWindow), 1u);
    EXPECT_EQ(uint32_t{dialogue_window().frames}, 8u);
    EXPECT_EQ(uint32_t{dialogue_window().delay}, 0u);
    // Menu list 0 opens in layer 0.
    EXPECT_EQ(int32_t{game::ui::layer(base, 0).list.count}, 9);  // list 0's nine rows
    EXPECT_EQ(u32(game::ui::kCurrentLayer), 0u);
    EXPECT_EQ(uint32_t{game::ui::layer(base, 0).width}, 640u);
  }
  // A dialogue window already opening is left alone.
  calls.clear();
  put_u32(kDialogueWindow, 1);
  dialogue_window().frames = 33;
  put_u16(kDialogueStack + 2064, 0x1234);
  ctx.r3 = kWindow;
  sub_824D5070(ctx, base);
  EXPECT_EQ(u16(kDialogueStack + 2064), 0x1234u);
  EXPECT_EQ(u32(kDialogueWindow), 1u);
  EXPECT_EQ(uint32_t{dialogue_window().frames}, 33u);
}

TEST_F(FrontEndPagesTest, DialogueShutOnlyWhileSlot14IsUp) {
  constexpr uint32_t kClose = 0x82500000;
  constexpr uint32_t kSlotClose = 0x82500010;
  int closes = 0;
  std::vector<uint32_t> slot_closes;  // window ids in the order their close callbacks ran
  fake(kClose, [&closes](PPCContext& c, uint8_t*) {
    EXPECT_EQ(guest::r32(c.r3), kDialogueWindow);
    EXPECT_EQ(guest::r32(c.r4), 0x77u);
    ++closes;
  });
  fake(kSlotClose,
       [&slot_closes](PPCContext& c, uint8_t*) { slot_closes.push_back(guest::r32(c.r4)); });
  put_u32(kDialogueStack + 2292, kClose);
  put_u32(kDialogueStack + 2296, 0x77);
  // Slot 14 shows window 3, slot 9 window 7; both close callbacks name their window.
  constexpr uint32_t kSlot9Window = 7;
  put_u8(game::ui::kSlotMap + 9, kSlot9Window);
  for (uint32_t id : {3u, kSlot9Window}) {
    game::ui::window_callbacks(base, id).close = kSlotClose;
    game::ui::window_callbacks(base, id).argument = id;
  }
  game::ui::UiWindow& slot14 = game::ui::window(base, 3);
  game::ui::UiWindow& slot9 = game::ui::window(base, kSlot9Window);
  struct Case {
    uint8_t slot_window;
    uint32_t state;
    bool shuts;
  };
  const Case cases[] = {{0xFF, 2, false}, {3, 5, false}, {3, 4, false},
                        {3, 0, false},    {3, 1, true},  {3, 2, true}};
  for (const Case& c : cases) {
    calls.clear();
    closes = 0;
    slot_closes.clear();
    put_u8(0x833B9366, c.slot_window);
    slot14.state = c.state;
    slot14.frames = 0;
    slot9.state = game::ui::kWindowOpen;
    slot9.frames = 0;
    slot9.counter = 40;
    put_u32(kDialogueWindow, 2);
    put_u32(kDialogueWindow + 8, 40);
    sub_824D4368(ctx, base);
    EXPECT_EQ(u32(kDialogueWindow), c.shuts ? 4u : 2u) << c.state;
    EXPECT_EQ(u32(kDialogueWindow + 8), c.shuts ? 1u : 40u);
    EXPECT_EQ(closes, c.shuts ? 1 : 0);
    // Slots 14 and 9 close, in that order, over 30 frames.
    EXPECT_EQ(slot_closes,
              c.shuts ? (std::vector<uint32_t>{3, kSlot9Window}) : std::vector<uint32_t>{});
    EXPECT_EQ(uint32_t{slot9.state}, c.shuts ? game::ui::kWindowClosing : game::ui::kWindowOpen);
    EXPECT_EQ(int32_t{slot9.counter}, c.shuts ? 1 : 40);
    if (c.shuts) {
      EXPECT_EQ(u16(kDialogueWindow + 14), 8u);
      EXPECT_EQ(uint32_t{slot14.state}, game::ui::kWindowClosing);
      EXPECT_EQ(uint32_t{slot14.frames}, 30u);
      EXPECT_EQ(uint32_t{slot9.frames}, 30u);
    } else {
      EXPECT_EQ(uint32_t{slot14.state}, c.state);
    }
  }
  // A dialogue window already closing is not closed again, the slots are.
  calls.clear();
  closes = 0;
  slot_closes.clear();
  slot14.state = game::ui::kWindowOpen;
  slot9.state = game::ui::kWindowOpen;
  put_u32(kDialogueWindow, 3);
  sub_824D4368(ctx, base);
  EXPECT_EQ(u32(kDialogueWindow), 3u);
  EXPECT_EQ(closes, 0);
  EXPECT_EQ(slot_closes, (std::vector<uint32_t>{3, kSlot9Window}));
  EXPECT_EQ(uint32_t{slot14.state}, game::ui::kWindowClosing);
  EXPECT_EQ(uint32_t{slot9.state}, game::ui::kWindowClosing);
}

TEST_F(FrontEndPagesTest, ScrollingImagesEndSubtractsTheirHeights) {
  constexpr uint32_t kSheet = 0x83E00400;
  put_u32(0x82C04090 + 4 * 2, kSheet);
  put_f32(0x823E9434, 0.0f);
  const auto glyph = [&](uint32_t index, int16_t top, int16_t bottom) {
    put_u16(kSheet + 12 * index + 2, static_cast<uint16_t>(top));
    put_u16(kSheet + 12 * index + 6, static_cast<uint16_t>(bottom));
  };
  glyph(1, 10, 110);
  glyph(2, -20, 30);
  glyph(3, 0, 7);
  put_u32(0x82C09EFC, 0x00020001);
  put_u32(0x82C09F00, 0xFFFFFFFF);
  put_u32(0x82C09F04, 0x00020003);
  put_u32(0x833BB6B0, 0);
  sub_824D5D00(ctx, base);
  EXPECT_EQ(ctx.f1, -107.0);
  put_u32(0x82C09F00, 0x00020002);
  put_u32(0x833BB6B0, 1);  // two images
  sub_824D5D00(ctx, base);
  EXPECT_EQ(ctx.f1, -150.0);
}

}  // namespace
}  // namespace velra::test
