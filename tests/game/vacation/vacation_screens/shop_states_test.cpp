// The shop screen's state machine: the hand-over marks of the special shop,
// the payment (plain and customisation at half the owned item's price), the
// customisation chosen in the inventory screen, the 26-step leave, the
// update entering the pending state once the messages end, and the shop
// message's set-up of message sequence 0.
#include "vacation/vacation_screens/shop_screen_fixture.h"
#include "vacation/vacation_screens/variant_selector.h"

namespace velra::test {
namespace {

class VacShopStatesTest : public VacShopTest {};

// The special shop gives its goods; from 695 on an item marks bit
// (id - 696) mod 64 of the girl's halfword when that bit is below 16.
TEST_F(VacShopStatesTest, HandOverMarksOnlyTheFirstSixteenSpecialGoods) {
  struct Case {
    uint16_t id;
    uint32_t marks;
  };
  for (const Case c : {Case{694, 0}, Case{695, 0}, Case{700, 1u << 4}, Case{720, 0},
                       Case{761, 1u << 1}, Case{711, 1u << 15}}) {
    SCOPED_TRACE(c.id);
    put_u16(game::items::kBundleItemBits + game::items::kProfileStride * kGirl, 0);
    for (uint32_t k = 0; k < 51; ++k) put_u16(game::items::entry_address(kGirl, k), 0xFFFF);
    set_shop(3, 0);
    set_offer(c.id);
    visit().shop_mode = 15;
    step();
    EXPECT_EQ(marks(), c.marks);
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(visit().previous_state.get(), 15);
    EXPECT_EQ(u8(game::shops::slot_address(3, 0, kCursor) + 4), 1);  // taken from the shelf
    EXPECT_EQ(u32(kShopLine), kTexts + 4 * 968);
    EXPECT_EQ(money(), 5000u);
  }
}

TEST_F(VacShopStatesTest, PaymentTakesThePriceOrHalfTheOwnedItemsPrice) {
  struct Case {
    int8_t kind;
    uint8_t page;
    uint32_t paid;
    int32_t message;
  };
  set_price(40, 1234);    // the offered item's price
  put_u8(0x82E5404D, 2);  // the shop's page count: pages 0 and 1
  chosen_item = 300;      // the owned item chosen in the inventory screen
  set_price(300, 1001);
  for (const Case c : {Case{0, 0, 1234, 968}, Case{2, 0, 1234, 968}, Case{2, 1, 500, 972},
                       Case{1, 1, 1234, 968}}) {
    SCOPED_TRACE(testing::Message() << int{c.kind} << "/" << int{c.page});
    put_u32(kMoney + 4 * kGirl, 5000);
    set_shop(c.kind, c.page);
    set_offer(40);
    visit().purchases = 2;
    visit().paid = 0;
    visit().shop_mode = 4;
    step();
    EXPECT_EQ(money(), 5000 - c.paid);
    EXPECT_EQ(u32(kShopLine), kTexts + 4 * static_cast<uint32_t>(c.message));
    EXPECT_EQ(visit().purchases, 3);
    EXPECT_EQ(visit().paid, 1);
    EXPECT_EQ(state(), 1);
  }
}

TEST_F(VacShopStatesTest, CustomisationTakesTheChosenItemOrGoesBackToBrowsing) {
  set_shop(2, 1);
  set_offer(758);
  visit().shop_mode = 10;
  step();  // nothing chosen
  EXPECT_EQ(visit().pending_state.get(), 1);
  EXPECT_EQ(money(), 5000u);

  set_entry(kGirl, 2, 120, 0);
  chosen_item = 120;
  chosen_index = 2;
  ctx.r3 = 120;
  ctx.r4 = 758 - 756;
  sub_82504D28(ctx, base);
  const auto asset = static_cast<uint16_t>(ctx.r3);
  for (const uint8_t code : {5, 13}) {
    SCOPED_TRACE(int{code});
    put_u8(0x82AAE0DC + 2, code);
    game::items::entry(base, kGirl, 2).state = 0;
    put_u16(game::items::entry_address(kGirl, 2) + 6, 0);
    step();
    EXPECT_EQ(visit().pending_state.get(), 5);
    EXPECT_EQ(visit().variant_asset.get(), asset);
    EXPECT_EQ(game::items::entry(base, kGirl, 2).state, code <= 12 ? code + 7 : 0);
    EXPECT_EQ(u16(game::items::entry_address(kGirl, 2) + 6), code <= 12 ? asset : 0);
  }
}

// Yes on the confirmation: a customisation item that not every girl may use
// opens the inventory screen, another such item is given before the payment,
// an item for every girl asks the follow-up question first; no browses on.
TEST_F(VacShopStatesTest, ConfirmationSendsTheItemItsWay) {
  struct Case {
    uint16_t id;
    uint8_t answer;
    int32_t state, pending;
    bool inventory, given;
  };
  set_item(40, 0, 0xFFFF, 0);  // for every girl
  set_item(501, 0, 0x0008, 0);
  set_item(758, 0, 0x0008, 0);
  for (const Case c : {Case{758, 1, 10, 17, true, false}, Case{501, 1, 4, 17, false, true},
                       Case{40, 1, 2, 3, false, false}, Case{501, 0, 1, 17, false, false}}) {
    SCOPED_TRACE(testing::Message() << c.id << " " << int{c.answer});
    calls.clear();
    for (uint32_t k = 0; k < 51; ++k) put_u16(game::items::entry_address(kGirl, k), 0xFFFF);
    set_shop(1, 0);
    set_offer(c.id);
    visit().shop_mode = 2;
    visit().pending_state = 17;
    put_u8(0x833B9390, c.answer);
    put_u32(0x839848D8 + 8, 0x10);  // confirm went down
    step();
    EXPECT_EQ(state(), c.state);
    EXPECT_EQ(visit().pending_state.get(), c.pending);
    // The item screen opened in mode 5 with a delay of 8 and no halfword.
    const auto& inventory = v::inventory_screen(base);
    EXPECT_EQ(inventory.state.get(), c.inventory ? 1u : 31u);
    if (c.inventory) {
      EXPECT_EQ(inventory.mode, 5);
      EXPECT_EQ(inventory.wait_frames.get(), 8u);
      EXPECT_EQ(inventory.opening_half.get(), 0);
    }
    EXPECT_EQ(game::items::entry(base, kGirl, 0).id.get(), c.given ? c.id : 0xFFFF);
    if (c.pending == 3) {
      EXPECT_EQ(u32(0x83DC8FD0), kTexts + 4 * 965);
    }
  }
}

// Once the shop window is open the shop greets: the special shop by the
// girl's name, the others with their greeting. Before that cancel leaves,
// unless an event of this time slot waits.
TEST_F(VacShopStatesTest, OpeningGreetsOrLeavesOnCancel) {
  constexpr uint32_t kWindowId = 3;
  put_u8(game::ui::kSlotMap + 19, kWindowId);
  put_wide(kTexts + 4 * 976, u"Welcome, %s!");
  put_u32(0x82E55B08 + 36 * 976, kTexts + 4 * 976);
  put_wide(0x82F01000, u"Kana");
  put_u32(0x82C0ABA8 + 4 * kGirl, 0x82F01000);
  for (const int8_t kind : {0, 3}) {
    SCOPED_TRACE(int{kind});
    set_shop(kind, 0);
    visit().shop_mode = 0;
    visit().greeted = 0;
    auto& w = game::ui::window(base, kWindowId);
    w.state = game::ui::kWindowOpen;
    w.previous = game::ui::kWindowOpen;  // open for a while: not this frame
    step();
    EXPECT_EQ(state(), 0);
    w.previous = game::ui::kWindowOpening;
    step();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(visit().greeted, 1);
    if (kind == 3) {
      EXPECT_EQ(wide(u32(kShopLine)), u"Welcome, Kana!");
    } else {
      EXPECT_EQ(u32(kShopLine), kTexts + 4 * 963);
    }
  }

  game::ui::window(base, kWindowId).state = game::ui::kWindowOpening;
  visit().shop_mode = 0;
  put_u32(0x839848D8 + 8, 0x20);  // cancel went down
  set_slot(5);
  set_events({{7, 5, 1}});  // an event of this slot, screen 1
  step();
  EXPECT_EQ(s::manager(base).state.get(), s::kStateIdle);
  set_events({});
  step();
  EXPECT_EQ(s::manager(base).state.get(), s::kStateReturning);
}

// States 1, 3 and 9 step through their own routines: cancel while browsing
// leaves after the closing line, yes to the follow-up question asks for the
// variant, a cancelled variant choice goes back to the question.
TEST_F(VacShopStatesTest, BrowsingQuestionAndVariantChoiceRunTheirOwnSteps) {
  struct Case {
    uint32_t state, buttons;
    int32_t pending;
  };
  for (const Case c : {Case{1, 0x20, 6}, Case{3, 0x10, 9}, Case{9, 0, 3}}) {
    SCOPED_TRACE(c.state);
    visit().shop_mode = c.state;
    visit().pending_state = 17;
    put_u8(0x833B9390, 1);                // yes
    v::variant_selector(base).state = 4;  // closing after a cancel
    v::variant_selector(base).open_counter = 0;
    put_u32(0x839848D8 + 8, c.buttons);
    step();
    EXPECT_EQ(visit().pending_state.get(), c.pending);
    EXPECT_EQ(state(), static_cast<int32_t>(c.state));
  }
}

// Entering the variant choice reopens the selector on the last choice.
TEST_F(VacShopStatesTest, VariantChoiceResetsTheSelector) {
  put_f32(0x823E9434, 0.125f);
  auto& sel = v::variant_selector(base);
  sel.state = 5;
  sel.open_counter = -3;
  sel.slide_counter = 2;
  sel.selected = 6;
  sel.previous = 2;
  sel.buffered = 1;
  sel.direction = 2;
  sel.options[4] = {3, 40, 200};
  enter(9);
  EXPECT_EQ(sel.state.get(), 0);
  EXPECT_EQ(sel.open_counter.get(), 0);
  EXPECT_EQ(sel.slide_counter.get(), 0);
  EXPECT_EQ(sel.selected.get(), 6);
  EXPECT_EQ(sel.previous.get(), 6);
  EXPECT_EQ(sel.buffered.get(), 6);
  EXPECT_EQ(sel.direction.get(), 0);
  EXPECT_EQ(sel.openness.get(), 0.125f);
  EXPECT_EQ(sel.options[4].alpha.get(), 0);
  EXPECT_EQ(sel.options[4].state.get(), 0);
}

TEST_F(VacShopStatesTest, LeavingReturnsOnItsTwentySixthStep) {
  enter(6);
  auto& m = s::manager(base);
  for (int k = 1; k <= 25; ++k) step();
  EXPECT_EQ(m.state.get(), s::kStateIdle);
  step();
  EXPECT_EQ(m.state.get(), s::kStateReturning);
  EXPECT_EQ(m.return_steps.get(), 1);
}

TEST_F(VacShopStatesTest, OnlyLeavingBrowsingMakesTheListInactive) {
  for (int32_t left : {1, 2, 5}) {
    SCOPED_TRACE(left);
    visit().shop_mode = static_cast<uint32_t>(left);
    put_u8(kList + 0x20, 1);
    enter(4);  // a state without an entry action
    EXPECT_EQ(u8(kList + 0x20), left == 1 ? 0 : 1);
    EXPECT_EQ(visit().previous_state.get(), left);
  }
}

TEST_F(VacShopStatesTest, ScreenChangeOnlyCountsFrames) {
  enter(6);
  s::manager(base).state = 2;
  for (int k = 1; k <= 30; ++k) step();
  EXPECT_EQ(visit().state_frames.get(), 30);
  EXPECT_EQ(s::manager(base).state.get(), 2);
}

TEST_F(VacShopStatesTest, EndOfTheMessagesEntersThePendingState) {
  struct Case {
    int32_t pending, entered;
  };
  for (const Case c : {Case{17, 1}, Case{8, 8}, Case{6, 6}}) {
    SCOPED_TRACE(c.pending);
    visit().shop_mode = 11;
    visit().state_frames = 7;
    visit().pending_state = c.pending;
    auto& e = s::screen_state_entry(base, 0);
    e.state = 3;  // advances now, nothing queued: finished
    e.queued = 0;
    e.read_index = 0;
    update();
    EXPECT_EQ(state(), c.entered);
    EXPECT_EQ(visit().previous_state.get(), 11);
    EXPECT_EQ(visit().pending_state.get(), 17);
    EXPECT_EQ(visit().state_frames.get(), 0);
  }
  // With no message on screen the shop step runs.
  update();
  EXPECT_EQ(visit().state_frames.get(), 1);
}

TEST_F(VacShopStatesTest, ShopMessageWaitsOnSequenceZero) {
  enter(1);
  ASSERT_EQ(u8(kList + 0x20), 1);
  call(sub_826D8DE0, v::kVisitState, 9, kTexts + 4 * 965);
  EXPECT_EQ(visit().pending_state.get(), 9);
  EXPECT_EQ(u8(kList + 0x20), 0);
  const auto& e = s::screen_state_entry(base, 0);
  EXPECT_EQ(e.queued, 1);
  EXPECT_EQ(e.queue[0].get(), 1);
  EXPECT_EQ(e.wait_mode, 0);
  EXPECT_EQ(e.keep_window, 1);
  EXPECT_EQ(e.line_frames.get(), 2);
  EXPECT_EQ(u32(0x83DC8FD0), kTexts + 4 * 965);
  EXPECT_EQ(static_cast<int32_t>(u32(0x83DC8FD4)), -1);
  EXPECT_EQ(u8(0x83DC8FD8), 0xFE);
}

}  // namespace
}  // namespace velra::test
