// The notice window's step callback, the online menu window callbacks and
// the full-screen notice.
#include <map>
#include <vector>

#include "drawn_2d_reader.h"
#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "ui/drawing_2d/draw_list.h"
#include "ui/window_manager/ui_menu.h"
#include "ui/window_manager/window_manager.h"

namespace velra::test {
namespace {

using namespace velra::game::ui;

constexpr uint32_t kBlock = 0x83E25000;
constexpr uint32_t kMenuMode = 0x82C0A128;
constexpr uint32_t kPreviousMode = 0x82C0A12C;
constexpr uint32_t kFrame = 0x833BB258;
constexpr uint32_t kCaptionMenu = 0x833BB400;
constexpr uint32_t kStatusMenu = 0x82E238E4;

class WindowNoticesTest : public GameTest {
 protected:
  std::map<uint32_t, std::vector<PPCContext>> seen;

  void SetUp() override {
    GameTest::SetUp();
    put_f32(kRestProgress, 0.0f);
    put_f32(kFullProgress, 1.0f);
    game::set_unbuilt_observer(
        [this](uint32_t address, PPCContext& c, uint8_t*) { seen[address].push_back(c); });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  uint32_t r3_of(uint32_t address, size_t i = 0) {
    return static_cast<uint32_t>(seen[address].at(i).r3);
  }
  uint32_t r4_of(uint32_t address, size_t i = 0) {
    return static_cast<uint32_t>(seen[address].at(i).r4);
  }
};

TEST_F(WindowNoticesTest, NoticeWindowClosesItselfAfter240OpenFrames) {
  struct Case {
    uint32_t state, shown, after;
  } cases[] = {
      {kWindowOpen, 240, kWindowClosing},
      {kWindowOpen, 239, kWindowOpen},
      {kWindowOpening, 500, kWindowOpening},
      {kWindowClosing, 500, kWindowClosing},
  };
  put_u8(kSlotMap + 5, 5);
  const uint32_t notice = window_address(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    put_u32(notice, c.state);
    put_u32(kBlock + 8, c.shown);
    ctx.r3 = notice;
    ctx.r4 = kBlock;
    sub_824C7150(ctx, base);
    EXPECT_EQ(ctx.r3, 1u);
    EXPECT_EQ(u32(notice), c.after);
    if (c.after == kWindowClosing && c.state == kWindowOpen) {
      EXPECT_EQ(u16(notice + 14), 8);
    }
    EXPECT_EQ(u32(kBlock + 8), c.shown + 1);
  }
}

TEST_F(WindowNoticesTest, EnterCallbacksSwitchTheModeAndTheFrameStyle) {
  put_u32(kMenuMode, 3);
  put_f32(0x821CE348, 0.25f);
  put_u16(0x82C0A294, 9);
  put_u16(0x8398412C, 2);
  put_u8(0x82AA741E, 1);
  sub_824C8150(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(u32(kPreviousMode), 3u);
  EXPECT_EQ(u32(kMenuMode), 6u);
  // The frame layout of the online menu's frame record took style 9.
  auto& frame = guest::at<UiMenuFrame>(base, kFrame);
  EXPECT_EQ(frame.style, 9);
  EXPECT_EQ(u16(0x82C0A294), 0);
  EXPECT_EQ(u16(0x8398412C), 0);
  EXPECT_EQ(u8(0x82AA741E), 0);
  EXPECT_EQ(u16(kCaptionMenu + 20), 0xFFFF);

  struct Case {
    uint32_t style, previous, want;
  } cases[] = {{1, 7, 4}, {2, 7, 4}, {3, 7, 7}, {0, 5, 5}};
  for (const Case& c : cases) {
    seen.clear();
    put_u32(kFrame + 64, c.style);
    put_u32(kFrame + 68, c.previous);
    put_u8(kStatusMenu + 72, 9);
    sub_824C8468(ctx, base);
    EXPECT_EQ(frame.style, static_cast<int32_t>(c.want)) << c.style;
    EXPECT_EQ(u32(kMenuMode), 7u);
    EXPECT_EQ(u8(kStatusMenu + 72), 0);
    EXPECT_EQ(u16(kStatusMenu + 20), 0xFFFF);
  }
  EXPECT_EQ(u32(kPreviousMode), 7u);  // the last call found mode 7 already
}

TEST_F(WindowNoticesTest, ModeTenResetsTheSlideOfEachRow) {
  put_f32(0x82064494, 0.125f);
  sub_824C8630(ctx, base);
  EXPECT_EQ(u32(kMenuMode), 10u);
  const int16_t count = static_cast<int16_t>(u16(0x833BB2B8));
  ASSERT_EQ(count, 2);
  for (uint32_t i = 0; i < 2; ++i) {
    const uint32_t item = u32(0x833BB300 + 4 * i);
    EXPECT_EQ(u16(item + 120), i);
    EXPECT_EQ(f32(item + 112), 1.0f);
    EXPECT_EQ(f32(item + 116), 0.125f);
  }
}

TEST_F(WindowNoticesTest, MenuStepCallbacksPassTheSelectionKeyOrZero) {
  const uint32_t window = window_address(2);
  put_f32(window + 16, 0.75f);
  for (uint32_t key_address : {0u, 0x83E25100u}) {
    seen.clear();
    put_u8(0x83E25100, 6);
    put_u32(0x833BB32C, key_address);
    put_u32(0x833BB338, key_address);
    const int16_t want = key_address == 0 ? 0 : 6;
    // The highlight step of the status menu, and the two-option step's
    // highlight of the online menu, take the key.
    menu_highlight(base, kStatusMenu).key = -1;
    menu_highlight(base, 0x833BB2B8).key = -1;
    ctx.r3 = window;
    sub_824C8518(ctx, base);
    EXPECT_EQ(ctx.r3, 1u);
    EXPECT_EQ(menu_highlight(base, kStatusMenu).key, want);
    put_f32(0x82BF6D90, 3.0f);
    ctx.r3 = window;
    sub_824C86F8(ctx, base);
    EXPECT_EQ(menu_highlight(base, 0x833BB2B8).key, want);
    EXPECT_EQ(f32(0x82BF6D90), 1.0f);
    EXPECT_EQ(f32(0x82BF6D94), 1.0f);
  }
}

TEST_F(WindowNoticesTest, FullScreenNoticeRestoresTheScreenAndUsesLanguageZero) {
  constexpr uint32_t kText = 0x83E25200;
  set_up_drawn_2d_world(base);  // the font; the list is set below
  put_u16(kText, u'N');
  put_u16(kText + 2, 0);
  put_u32(0x82E95C64, 0);
  put_u32(0x82E55B08 + 36 * 1432, kText);
  put_u32(0x82BF6D68, 720);
  put_u32(0x82BF6D6C, 480);
  put_f32(0x82BF6D90, 0.5f);
  put_f32(0x82BF6D94, 0.25f);
  put_f32(0x823E7244, 1280.0f);
  put_f32(0x8228AD70, 720.0f);
  // The plain rectangle drawer appends its command to a one-layer UI list at
  // unit layout factors; the anchor placement (not built yet) sees the
  // element's box and colour in the command before the display scales.
  namespace d2 = game::drawing_2d;
  constexpr uint32_t kHeads = 0x83E25400, kTails = 0x83E25410, kPool = 0x83E25420,
                     kArea = 0x83E25800;
  auto& list = d2::draw_list(base, d2::kUiDrawList);
  list.heads = kHeads;
  list.tails = kTails;
  list.pool = kPool;
  list.area = kArea;
  list.layer_count = 1;
  list.pool_capacity = 4;
  list.area_capacity = 0x200;
  list.next_node = kPool;
  list.next_command = kArea;
  put_u32(kTails, kHeads);
  auto& layout = d2::layout_frame(base);
  layout.colour_factor = 1.0f;
  layout.alpha_factor = 1.0f;
  layout.scale_x = 1.0f;
  layout.scale_y = 1.0f;
  std::vector<uint8_t> rectangle;
  put_u32(0x83DC8680, 1280);  // the display has the notice's virtual size
  put_u32(0x83DC8684, 720);
  sub_824C5718(ctx, base);
  rectangle = bytes(kArea, 28);
  EXPECT_EQ(u32(0x82BF6D68), 720u);
  EXPECT_EQ(u32(0x82BF6D6C), 480u);
  EXPECT_EQ(f32(0x82BF6D90), 0.5f);
  EXPECT_EQ(f32(0x82BF6D94), 0.25f);
  // A visible black 1280 x 720 rectangle at 0, 0 with anchor 0 on layer 0:
  // a 28-byte type-7 command with blend preset 0 and no header flags.
  ASSERT_EQ(rectangle.size(), 28u);
  EXPECT_EQ(guest::load_f32(rectangle.data(), 4), 0.0f);
  EXPECT_EQ(guest::load_f32(rectangle.data(), 8), 0.0f);
  EXPECT_EQ(guest::load_f32(rectangle.data(), 12), 1280.0f);
  EXPECT_EQ(guest::load_f32(rectangle.data(), 16), 720.0f);
  EXPECT_EQ(guest::load_u32(rectangle.data(), 24), 0xFF000000u);
  EXPECT_EQ(u32(kArea), 0x0700001Cu);
  EXPECT_EQ(u32(kArea + 20), 0u);
  EXPECT_EQ(u32(kHeads), kPool);
  EXPECT_EQ(u32(kPool + 4), kArea);
  // Then the language-0 text, white over its drop shadow, one glyph command
  // each after the rectangle, at the unit text scale (8 x 16).
  const uint32_t shadow = kArea + 28, glyph = shadow + 44;
  for (uint32_t at : {shadow, glyph}) {
    SCOPED_TRACE(at);
    EXPECT_EQ(u32(at), 0x1100002Cu);
    EXPECT_EQ(u32(at + 32), uint32_t{u'N'});
    EXPECT_EQ(f32(at + 12), 8.0f);
    EXPECT_EQ(f32(at + 16), 16.0f);
  }
  EXPECT_EQ(u32(shadow + 40) & 0xFFFFFF, 0x303030u);
  EXPECT_EQ(u32(glyph + 40), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace velra::test
