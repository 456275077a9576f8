// The panel window with its notice: the panel record's reset, the notice in
// the third line of a kind-0 box, a question that keeps the box, the box
// window reopened only when the box is not steady, and a notice too long for
// its line.
#include <string>

#include "game_test.h"
#include "ui/text_messages/message_box.h"
#include "ui/window_manager/window_manager.h"

namespace velra::test {
namespace {

using namespace velra::game::message_box;
namespace ui = velra::game::ui;

constexpr uint32_t kPanel = 0x83E10000;
constexpr uint32_t kNotice = 0x83E10100;
constexpr uint32_t kPanelWindow = 3, kBoxWindow = 7;

// Each test starts with both windows bound and a steady kind-2 box, then changes only the part it
// is about.
class PanelNoticeTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(kClosedValue, 0.0f);
    // The slot map turns a slot into a window index: slot 6 gives window 3, the box's slot window
    // 7. Neither window starts in the opening state, so finding that state afterwards means the
    // routine opened it.
    put_u8(ui::kSlotMap + 6, kPanelWindow);
    put_u8(ui::kSlotMap + kWindowSlot, kBoxWindow);
    put_u32(ui::window_address(kPanelWindow), ui::kWindowClosed);
    put_u32(ui::window_address(kBoxWindow), ui::kWindowOpenDelay);
    pending(base).kind = static_cast<int32_t>(kNoMessage);
    // The test supplies the format itself, so the expected "66:Hold" shows both arguments: the
    // number from the routine and the text from kNotice.
    put_wide(0x822009A4, u"%d:%s");
    put_u32(0x82E5C4C8, kNotice);  // language 0 without save data
    put_wide(kNotice, u"Hold");
    put_u32(kPanel + 8, 0x1234);
    put_u8(0x83983F2E, 0xA5);
    // A box that is up and steady: shown, part open, window not closing.
    put_u32(kKind, 2);
    put_u32(kActive, 1);
    put_f32(kOpenAmount, 0.5f);
    put_wide(kMainText, u"main");
    put_wide(kLowerText2, u"old");
  }
  void put_wide(uint32_t at, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) put_u16(at + 2 * static_cast<uint32_t>(i), text[i]);
    put_u16(at + 2 * static_cast<uint32_t>(text.size()), 0);
  }
  std::u16string wide(uint32_t at) {
    std::u16string out;
    for (uint16_t c; (c = u16(at + 2 * static_cast<uint32_t>(out.size()))) != 0;) out += c;
    return out;
  }
  void run() {
    ctx.r3 = kPanel;
    sub_824F4E00(ctx, base);
  }
  uint32_t box_window_state() { return u32(ui::window_address(kBoxWindow)); }
};

TEST_F(PanelNoticeTest, ResetsThePanelAndPostsTheNoticeIntoASteadyBox) {
  run();
  // The word seeded at +8 is copied to +0, and the byte at 0x83983F2E is widened into the word at
  // +4.
  EXPECT_EQ(u32(kPanel + 0), 0x1234u);
  EXPECT_EQ(u32(kPanel + 4), 0xA5u);
  EXPECT_EQ(u32(kPanel + 12), 0u);
  EXPECT_EQ(u32(kPanel + 16), 8u);
  EXPECT_EQ(u32(ui::window_address(kPanelWindow)), ui::kWindowOpening) << "panel slot 6 opens";
  EXPECT_EQ(u32(kKind), 0u);
  EXPECT_EQ(u32(kActive), 1u);
  EXPECT_EQ(u16(kPriority), 1);
  EXPECT_EQ(u16(kParameter), 0xFFFF);
  EXPECT_EQ(wide(kMainText), u"");
  EXPECT_EQ(wide(kLowerText1), u"");
  EXPECT_EQ(wide(kLowerText2), u"66:Hold");
  EXPECT_EQ(box_window_state(), ui::kWindowOpenDelay) << "a steady box is not reopened";
}

TEST_F(PanelNoticeTest, ReopensTheBoxWindowOnlyWhenTheBoxIsNotSteady) {
  struct Case {
    const char* what;
    uint32_t active;
    uint32_t state;
    float amount;
    bool reopened;
  };
  // Steady needs three things at once: a shown box, a window that is not closed, closing or due to
  // close, and an open amount above 0. The first row has them all; each other row breaks one.
  const Case cases[] = {
      {"steady", 1, ui::kWindowOpenDelay, 0.5f, false},
      {"not shown", 0, ui::kWindowOpenDelay, 0.5f, true},
      {"window closing", 1, ui::kWindowClosing, 0.5f, true},
      {"window closed", 1, ui::kWindowClosed, 0.5f, true},
      {"close scheduled", 1, ui::kWindowCloseDelay, 0.5f, true},
      {"box not opened yet", 1, ui::kWindowOpenDelay, 0.0f, true},
  };
  for (const Case& c : cases) {
    // A run leaves kind 0, an active box and perhaps an opening window, so all four inputs are
    // written again for each row.
    put_u32(kKind, 0);
    put_u32(kActive, c.active);
    put_u32(ui::window_address(kBoxWindow), c.state);
    put_f32(kOpenAmount, c.amount);
    run();
    EXPECT_EQ(box_window_state() == ui::kWindowOpening, c.reopened) << c.what;
    EXPECT_EQ(wide(kLowerText2), u"66:Hold") << c.what;
  }
}

TEST_F(PanelNoticeTest, QuestionsAndTheNoNoticeByteKeepTheBox) {
  for (uint32_t kind : {1u, 3u}) {
    put_u32(kKind, kind);
    run();
    EXPECT_EQ(u32(kKind), kind);
    EXPECT_EQ(wide(kMainText), u"main");
    EXPECT_EQ(wide(kLowerText2), u"old");
    EXPECT_EQ(u32(kPanel + 16), 8u) << "the panel is still reset";
  }
  // Kind 2 accepted the notice in the first test, so here the byte at +28 alone holds it back. The
  // buffer at 0x833DE328 is emptied first to show that no text was built in it.
  put_u32(kKind, 2);
  put_u16(0x833DE328, 0);
  put_u8(kPanel + 28, 1);
  run();
  EXPECT_EQ(u32(kKind), 2u);
  EXPECT_EQ(wide(kLowerText2), u"old");
  EXPECT_EQ(wide(0x833DE328), u"") << "nothing is formatted either";
}

TEST_F(PanelNoticeTest, ANoticeTooLongForItsLineLeavesItEmpty) {
  // "66:" takes 3 characters, so the text comes to 128 and its ending zero would need a 129th
  // place. The box is still replaced; its line goes from "old" to empty and is not cut short.
  put_wide(kNotice, std::u16string(125, u'x'));  // 3 + 125 characters do not fit 128
  run();
  EXPECT_EQ(u32(kKind), 0u);
  EXPECT_EQ(wide(kLowerText2), u"");
}

}  // namespace
}  // namespace velra::test
