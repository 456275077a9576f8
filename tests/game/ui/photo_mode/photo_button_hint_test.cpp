// The photo-mode button hint: raised once on the rising edge of its
// condition (each of the six parts can fail it), taken down once on the
// falling edge, reset by a scene time of 0 or less, skipped in three scenes,
// dropped for an edge while a question is up; and the box window opened
// when the box's slot has no window.
#include <string>

#include "photo_test.h"
#include "ui/photo_mode/box_notice.h"
#include "ui/text_messages/message_box.h"
#include "ui/window_manager/window_manager.h"

namespace velra::test {
namespace {

using namespace velra::game::message_box;
namespace ui = velra::game::ui;

constexpr uint32_t kOverlay = 0x83C10B98;
// kNow holds the condition as this run found it, kBefore the result of the run before; a
// difference between them is an edge. Outside the quiet scenes a run leaves both equal. A hold-off
// other than 0 fails the condition.
constexpr uint32_t kHoldOff = kOverlay + 16, kNow = kOverlay + 20, kBefore = kOverlay + 24;
constexpr uint32_t kBoxWindow = 7;
constexpr uint32_t kHintText = 0x83E31000;

class PhotoButtonHintTest : public PhotoModeTest {
 protected:
  void SetUp() override {
    PhotoModeTest::SetUp();
    put_wide(0x822009A4, u"%c:%s");
    // The table has nine words to a row: row 871, column 0 is word 7,839, at 0x82E5D584.
    put_u32(0x82E55B08 + 4 * 9 * 871, kHintText);  // column 0: no save data
    put_wide(kHintText, u"Camera");
    put_u8(ui::kSlotMap + kWindowSlot, kBoxWindow);
    pending(base).kind = static_cast<int32_t>(kNoMessage);
    // A box that is up and steady.
    put_u32(kKind, 2);
    put_u32(kActive, 1);
    put_f32(kOpenAmount, 0.5f);
    box_window(ui::kWindowOpenDelay);
    put_wide(kMainText, u"main");
    put_wide(kLowerText2, u"old");
    // Every part of the condition holds.
    equip(625, 5, 0);
    // The lowest time that passes: it is cut to a whole number, so 29.9 counts as 29 and fails.
    time(30.0f);
    put_u32(0x83975930, 1);
    put_u32(0x839BC4B8, 0);
    // 0x7FFF >> 15 is 0, while the 0x8000 of the failing case gives 1.
    put_u32(0x8398A364, 0x7FFF);  // the low 15 bits are not the photo count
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
  void time(float t) { put_f32(0x833B4C84, t); }
  void box_window(uint32_t state) { put_u32(ui::window_address(kBoxWindow), state); }
  void run() {
    ctx.r3 = kOverlay;
    sub_824F8CB8(ctx, base);
  }
  // This compares the text only; whether the box is going away is read from the window state. The
  // format and "Camera" are the fixture's, the r comes from the routine.
  bool hint_shown() { return wide(kLowerText2) == u"r:Camera"; }
};

TEST_F(PhotoButtonHintTest, RaisedOnceOnTheRisingEdge) {
  run();
  EXPECT_TRUE(hint_shown());
  EXPECT_EQ(u32(kKind), 0u);
  EXPECT_EQ(u32(kActive), 1u);
  EXPECT_EQ(u16(kPriority), 1);
  EXPECT_EQ(u16(kParameter), 0xFFFF);
  EXPECT_EQ(wide(kMainText), u"");
  EXPECT_EQ(u32(ui::window_address(kBoxWindow)), ui::kWindowOpenDelay) << "steady: not reopened";
  EXPECT_EQ(u32(kNow), 1u);
  EXPECT_EQ(u32(kBefore), 1u);
  put_wide(kLowerText2, u"later");
  run();
  EXPECT_EQ(wide(kLowerText2), u"later") << "not raised again while the condition holds";
}

TEST_F(PhotoButtonHintTest, EachPartOfTheConditionCanFailIt) {
  struct Case {
    const char* what;
    std::function<void()> fail;
  };
  const Case cases[] = {
      {"time 29.9 counts as 29", [&] { time(29.9f); }},
      {"no camera equipped", [&] { item(kGirl, 0).state = 0; }},
      {"vacation view word 0", [&] { put_u32(0x83975930, 0); }},
      {"camera track slot 1", [&] { put_u32(0x839BC4B8, 1); }},
      {"a photo was taken", [&] { put_u32(0x8398A364, 0x8000); }},
      {"hold-off set", [&] { put_u32(kHoldOff, 2); }},
  };
  for (const Case& c : cases) {
    // SetUp puts back the part that the case before broke, so that each run has a single failing
    // part.
    SetUp();
    c.fail();
    run();
    EXPECT_EQ(wide(kLowerText2), u"old") << c.what;
    EXPECT_EQ(u32(kNow), 0u) << c.what;
    EXPECT_EQ(u32(kBefore), 0u) << c.what;
  }
}

TEST_F(PhotoButtonHintTest, TakenDownOnceOnTheFallingEdge) {
  run();
  ASSERT_TRUE(hint_shown());
  // The window is set to plain open so that the closing state below can only come from the falling
  // edge.
  box_window(ui::kWindowOpen);
  put_u32(0x8398A364, 0x18000);  // the first photo
  run();
  EXPECT_EQ(u32(ui::window_address(kBoxWindow)), ui::kWindowClosing) << "the hint is taken down";
  EXPECT_EQ(u32(kBefore), 0u);
  // Opened again by hand: kBefore is now 0 like the condition, so another failing run must leave
  // the window alone.
  box_window(ui::kWindowOpen);
  run();
  EXPECT_EQ(u32(ui::window_address(kBoxWindow)), ui::kWindowOpen) << "only on the edge";
}

TEST_F(PhotoButtonHintTest, HoldOffLastsUntilTheSceneTimeFallsToZero) {
  run();
  // The other parts still hold, so the hold-off alone makes the condition fail and takes the hint
  // down.
  put_u32(kHoldOff, 1);
  box_window(ui::kWindowOpen);
  run();
  EXPECT_EQ(u32(ui::window_address(kBoxWindow)), ui::kWindowClosing);
  put_wide(kLowerText2, u"old");
  for (float t : {40.0f, 1.0f}) {
    time(t);
    run();
    EXPECT_EQ(u32(kHoldOff), 1u) << t;
  }
  // A time of 0 clears the hold-off but is also under 30, so kNow stays 0 and the run at 31.0 is a
  // rising edge.
  time(0.5f);  // counts as 0
  run();
  EXPECT_EQ(u32(kHoldOff), 0u);
  EXPECT_EQ(u32(kNow), 0u);
  time(31.0f);
  run();
  EXPECT_TRUE(hint_shown()) << "raised again in the new scene";
}

TEST_F(PhotoButtonHintTest, QuietScenesTouchNothing) {
  for (uint16_t scene : {163, 173, 269}) {
    put_u16(0x833B4C6E, scene);
    // Time 0 would clear the hold-off in another scene, and testing the condition would replace
    // the 7 in kNow with 0. Both words staying put shows that the run did neither.
    time(0.0f);
    put_u32(kHoldOff, 5);
    put_u32(kNow, 7);
    put_u32(kBefore, 0);
    run();
    EXPECT_EQ(u32(kHoldOff), 5u) << scene;
    EXPECT_EQ(u32(kNow), 7u) << scene;
    EXPECT_EQ(wide(kLowerText2), u"old") << scene;
  }
  put_u16(0x833B4C6E, 164);
  run();
  EXPECT_EQ(u32(kHoldOff), 0u);
}

TEST_F(PhotoButtonHintTest, AQuestionDropsTheHintForThisEdge) {
  for (uint32_t kind : {1u, 3u}) {
    SetUp();
    put_u32(kKind, kind);
    run();
    EXPECT_EQ(wide(kLowerText2), u"old") << kind;
    // The edge is recorded even though the question kept its box, so the next run sees no rise.
    // The hint has to wait until the condition has failed and then holds again.
    EXPECT_EQ(u32(kBefore), 1u) << kind;
    put_u32(kKind, 0);
    run();
    EXPECT_EQ(wide(kLowerText2), u"old") << kind << ": not retried while the condition holds";
  }
}

TEST_F(PhotoButtonHintTest, BoxWindowOpensWhenTheBoxIsNotSteady) {
  struct Case {
    const char* what;
    uint32_t active, state;
    float amount;
    bool opened;
  };
  const Case cases[] = {
      {"steady", 1, ui::kWindowOpenDelay, 0.5f, false},
      {"not shown", 0, ui::kWindowClosed, 0.5f, true},
      {"close scheduled", 1, ui::kWindowCloseDelay, 0.5f, true},
      {"closing", 1, ui::kWindowClosing, 0.5f, true},
      {"closed", 1, ui::kWindowClosed, 0.5f, true},
      {"not opened yet", 1, ui::kWindowClosed, 0.0f, true},
  };
  for (const Case& c : cases) {
    // Each case needs its own rising edge: with kBefore still 1 from the case before, no hint
    // would be raised over the "old" text.
    SetUp();
    put_u32(kActive, c.active);
    box_window(c.state);
    put_f32(kOpenAmount, c.amount);
    run();
    EXPECT_EQ(u32(ui::window_address(kBoxWindow)) == ui::kWindowOpening, c.opened) << c.what;
    EXPECT_TRUE(hint_shown()) << c.what;
  }
}

TEST_F(PhotoButtonHintTest, SlotNineWithoutAWindowCountsAsNotSteady) {
  // A steady state word just past the window table, where slot 9's unbound
  // byte would point, is never read.
  put_u8(ui::kSlotMap + kWindowSlot, ui::kNoWindow);
  put_u32(ui::window_address(ui::kNoWindow), ui::kWindowOpen);
  // SetUp left the box shown and part open, so the unbound slot is the only reason for true;
  // binding window 7 again turns the answer to false.
  EXPECT_TRUE(game::photo_mode::box_needs_reopen(base));
  put_u8(ui::kSlotMap + kWindowSlot, kBoxWindow);
  EXPECT_FALSE(game::photo_mode::box_needs_reopen(base));
  put_u8(ui::kSlotMap + kWindowSlot, ui::kNoWindow);
  run();
  EXPECT_TRUE(hint_shown()) << "the texts are replaced all the same";
  // The word past the table is not written either: opening a window there would have stored the
  // opening state.
  EXPECT_EQ(u32(ui::window_address(ui::kNoWindow)), ui::kWindowOpen);
}

}  // namespace
}  // namespace velra::test
