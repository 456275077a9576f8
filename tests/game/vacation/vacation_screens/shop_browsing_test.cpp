// The shop's browsing state: the purchase checks in their order, the page
// change with its wrap, the closing lines on leaving, the cursor move after
// the follow-up question; the follow-up question, the variant choice and
// the notice lines of the special shop.
#include "ui/text_messages/dialogue.h"
#include "vacation/vacation_screens/shop_screen_fixture.h"
#include "vacation/vacation_screens/variant_selector.h"

namespace velra::test {
namespace {

constexpr uint32_t kButtons = 0x839848D8 + 8;  // the pad record of an unbound slot
constexpr uint32_t kDown = 0x02, kConfirm = 0x10, kCancel = 0x20;
constexpr uint32_t kItemCount = 0x834A3AC6;
constexpr uint32_t kBuyQuestion = 0x833BC4B8;
constexpr uint32_t kComposed = 0x83973CD8;
constexpr uint32_t kPlainLine = 0x83DC8FD0;
constexpr uint32_t kWide = 0x82F10000;  // wide texts of the tests, 0x100 apart
constexpr uint16_t kItem = 40;

class VacShopBrowsingTest : public VacShopTest {
 protected:
  void SetUp() override {
    VacShopTest::SetUp();
    for (int32_t m : {973, 991, 992}) put_u32(0x82E55B08 + 36 * m, kTexts + 4 * m);
    set_shop(0, 0);
    visit().page_count = 1;
    visit().shop_mode = 1;
    visit().previous_state = 1;
    visit().pending_state = 17;
    set_offer(kItem);
    set_price(kItem, 1000);
    put_u8(kItemCount, 10);
  }
  uint32_t wide_text(uint32_t k, std::u16string_view text) {
    put_wide(kWide + 0x100 * k, text);
    return kWide + 0x100 * k;
  }
  void browse(uint32_t buttons = 0) {
    put_u32(kButtons, buttons);
    ASSERT_EQ(call(sub_826D9CD0, s::kScreenManager, v::kVisitState, s::kMenuInputUsers), 1);
  }
  game::ui_text::DialogueStack& stack() { return game::ui_text::dialogue_stack(base); }
  bool list_active() { return u8(kList + 0x20) != 0; }
};

// Sold out is told before short money, short money before a full list; money
// equal to the price and 47 items let the purchase go on to the question.
TEST_F(VacShopBrowsingTest, RefusalsComeInTheirOrderAndTheExactPriceBuys) {
  const uint32_t name = wide_text(0, u"Hat");
  put_u32(kItemRecords + 32 * kItem + 28, 600);
  put_u32(0x82E55B08 + 36 * 600, name);
  put_u32(0x82E5E298, wide_text(1, u"%s for %d?"));
  struct Case {
    bool sold_out;
    uint32_t money;
    uint8_t items;
    int32_t refusal;  // 0: the purchase goes on
  };
  for (const Case c : {Case{true, 999, 48, 973}, Case{false, 999, 48, 992},
                       Case{false, 1000, 48, 991}, Case{false, 1000, 47, 0}}) {
    SCOPED_TRACE(testing::Message() << c.sold_out << " " << c.money << " " << int{c.items});
    put_u8(game::shops::slot_address(0, 0, kCursor) + 4, c.sold_out ? 1 : 0);
    put_u32(kMoney + 4 * kGirl, c.money);
    put_u8(kItemCount, c.items);
    put_u32(kShopLine, 0);
    visit().shop_mode = 1;
    visit().previous_state = 2;
    visit().pending_state = 17;
    browse(kConfirm);
    EXPECT_EQ(money(), c.money);
    EXPECT_EQ(game::items::entry(base, kGirl, 0).id.get(), 0xFFFF);
    EXPECT_EQ(visit().shop_page, 0);
    if (c.refusal != 0) {
      EXPECT_EQ(u32(kShopLine), kTexts + 4 * static_cast<uint32_t>(c.refusal));
      EXPECT_EQ(state(), 1);
      EXPECT_EQ(visit().previous_state.get(), 1);  // browsing entered again
      EXPECT_EQ(visit().pending_state.get(), 17);
    } else {
      EXPECT_EQ(u32(kShopLine), 0u);
      EXPECT_EQ(wide(kBuyQuestion), u"Hat for 1000?");
      EXPECT_EQ(visit().pending_state.get(), 2);
      EXPECT_FALSE(list_active());
      EXPECT_EQ(s::screen_state_entry(base, 0).keep_window, 1);
    }
  }
}

// The paid line ends 120 frames after the payment, the greeting 120 frames
// after the opening; the special shop then shows the notice of the item at
// the cursor.
TEST_F(VacShopBrowsingTest, PaidLineAndGreetingEndAfterTheirFrames) {
  put_wide(0x82F01000, u"Kana");
  put_u32(0x82C0ABA8 + 4 * kGirl, 0x82F01000);
  put_u32(0x82E55B08 + 36 * 989, wide_text(0, u"%s: notice"));
  struct Case {
    int32_t left, frames;
    uint8_t paid, greeted;  // before and, when `ends`, cleared after
    bool paid_ends, greeting_ends;
  };
  for (const Case c : {Case{4, 119, 1, 0, false, false}, Case{4, 120, 1, 1, true, false},
                       Case{0, 119, 0, 1, false, false}, Case{0, 120, 1, 1, false, true},
                       Case{1, 500, 1, 1, false, false}}) {
    SCOPED_TRACE(testing::Message() << c.left << " " << c.frames);
    set_shop(3, 0);
    set_offer(691);
    visit().previous_state = c.left;
    visit().state_frames = c.frames;
    visit().paid = c.paid;
    visit().greeted = c.greeted;
    put_u32(kShopLine, 0);
    browse();
    EXPECT_EQ(visit().paid, c.paid_ends ? 0 : c.paid);
    EXPECT_EQ(visit().greeted, c.greeting_ends ? 0 : c.greeted);
    if (c.greeting_ends) {
      EXPECT_EQ(wide(u32(kShopLine)), u"Kana: notice");
    } else {
      EXPECT_EQ(u32(kShopLine), 0u);
    }
  }
}

// The special shop hands its goods over without the question.
TEST_F(VacShopBrowsingTest, SpecialShopGoesToTheHandOver) {
  set_shop(3, 0);
  set_offer(691);
  set_price(691, 0);
  browse(kConfirm);
  EXPECT_EQ(state(), 15);
  EXPECT_EQ(visit().pending_state.get(), 17);
}

TEST_F(VacShopBrowsingTest, PageChangesWrapAndNeedMoreThanOnePage) {
  struct Case {
    uint8_t pages, page;
    uint32_t buttons;
    uint8_t to;
  };
  for (const Case c : {Case{1, 0, 0x8000, 0}, Case{1, 0, 0x4000, 0}, Case{3, 2, 0x8000, 0},
                       Case{3, 0, 0x4000, 2}, Case{3, 1, 0x8000, 2}, Case{2, 1, 0x4000, 0}}) {
    SCOPED_TRACE(testing::Message() << int{c.pages} << " " << int{c.page} << " " << c.buttons);
    visit().page_count = c.pages;
    visit().shop_page = c.page;
    visit().shop_mode = 1;
    visit().pending_state = 17;
    browse(c.buttons);
    EXPECT_EQ(visit().shop_page, c.to);
    const bool changed = c.pages > 1;
    EXPECT_EQ(state(), changed ? 7 : 1);
    EXPECT_EQ(visit().pending_state.get(), changed ? 8 : 17);  // the page list set up
  }
}

// Cancel says the closing line; an event of this slot adds its line, and
// each of the items 691-694 got during the visit adds its notice, in bit
// order. The shop leaves once the lines end.
TEST_F(VacShopBrowsingTest, LeavingSaysTheClosingLines) {
  const uint32_t closing = wide_text(0, u"Bye"), follow_up = wide_text(1, u"Event");
  put_u32(0x82E5E400, closing);
  put_u32(0x82E5E424, follow_up);
  put_u32(0x82E55B08 + 36 * 924, wide_text(2, u"New %s"));
  for (uint32_t k = 0; k < 4; ++k) {
    put_u32(0x82E71F88 + 4 * k, 940 + k);
    put_u32(0x82E55B08 + 36 * (940 + k), wide_text(3 + k, std::u16string(1, u'A' + k)));
  }
  struct Case {
    bool event;
    uint8_t at_entry, now;
    std::vector<std::u16string> lines;
    std::vector<int32_t> voices;
  };
  const Case cases[] = {
      {true, 0x01, 0x07, {u"Bye", u"Event"}, {257, -1}},
      {false, 0x05, 0x05, {u"Bye"}, {-1}},
      {false, 0x01, 0x07, {u"Bye", u"New B", u"New C"}, {257, 257, 257}},
      {false, 0x08, 0x0D, {u"Bye", u"New A", u"New C"}, {257, 257, 257}},
  };
  set_slot(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.event << " " << int{c.at_entry} << " " << int{c.now});
    set_events(c.event ? std::initializer_list<Event>{{2, 5, 1}} : std::initializer_list<Event>{});
    visit().collection_at_entry = c.at_entry;
    girl(kGirl).collection = c.now;
    put_u8(kList + 0x20, 1);
    stack().depth = 0;
    visit().pending_state = 17;
    browse(kCancel);
    EXPECT_EQ(visit().pending_state.get(), 6);
    EXPECT_FALSE(list_active());
    EXPECT_EQ(state(), 1);
    ASSERT_EQ(stack().depth, static_cast<int8_t>(c.lines.size()));
    for (size_t k = 0; k < c.lines.size(); ++k) {
      EXPECT_EQ(wide(stack().entries[k].text.get()), c.lines[k]);
      EXPECT_EQ(stack().entries[k].voice.get(), c.voices[k]);
    }
  }
}

// A cursor move right after the follow-up question keeps the greeting; any
// other one ends it. Both reset the preview fields.
TEST_F(VacShopBrowsingTest, CursorMoveAfterTheQuestionKeepsTheGreeting) {
  for (const int32_t left : {3, 1}) {
    SCOPED_TRACE(left);
    auto& l = guest::at<game::ui::UiList>(base, kList);
    l.position = 2;
    l.first = 1;
    visit().previous_state = left;
    visit().greeted = 1;
    put_u16(0x839715EC, 12);
    put_u32(0x83971630, 0);
    browse(kDown);
    EXPECT_EQ(visit().greeted, left == 3 ? 1 : 0);
    EXPECT_EQ(u16(0x839715EC), 0xFFFF);
    EXPECT_EQ(u32(0x83971630), 30u);
    EXPECT_EQ(state(), 1);
  }
}

TEST_F(VacShopBrowsingTest, FollowUpQuestionLeadsToTheVariantOrThePayment) {
  const uint32_t question = wide_text(0, u"Which one?");
  put_u32(0x82E5E2E0, question);
  for (const uint8_t answer : {1, 0}) {
    SCOPED_TRACE(int{answer});
    for (uint32_t k = 0; k < 51; ++k) put_u16(game::items::entry_address(kGirl, k), 0xFFFF);
    visit().shop_mode = 3;
    visit().pending_state = 17;
    put_u8(0x833B9390, answer);
    put_u32(kButtons, kConfirm);
    ASSERT_EQ(call(sub_826DA810, s::kScreenManager, v::kVisitState), 1);
    if (answer == 1) {
      EXPECT_EQ(visit().pending_state.get(), 9);
      EXPECT_EQ(u32(kPlainLine), question);
      EXPECT_EQ(game::items::entry(base, kGirl, 0).id.get(), 0xFFFF);
    } else {
      EXPECT_EQ(state(), 4);
      EXPECT_EQ(game::items::entry(base, kGirl, 0).id.get(), kItem);
    }
  }
}

// The chosen variant marks the new entry with its asset and the customisation
// code + 7; a full list gets no entry and nothing is written past it.
TEST_F(VacShopBrowsingTest, VariantChoiceMarksTheNewEntry) {
  put_u32(0x82C08E24, 0x83E80000);
  put_u32(0x83E80000 + 0x20, 0x83E80100);
  put_u32(0x82AB0108 + 16 * 2, 3);  // option 2's value
  put_u8(0x82AAE0DC + 1, 5);        // customisation code of shop kind 1
  set_shop(1, 0);
  set_offer(kItem);
  ctx.r3 = kItem;
  ctx.r4 = 3;
  sub_82504D28(ctx, base);
  const auto asset = static_cast<uint16_t>(ctx.r3);
  auto& sel = v::variant_selector(base);
  for (const bool full : {false, true}) {
    SCOPED_TRACE(full);
    for (uint32_t k = 0; k < 51; ++k)
      set_entry(kGirl, k, full ? static_cast<uint16_t>(100 + k) : 0xFFFF, 0);
    const uint32_t after = game::items::entry_address(kGirl, 51);
    put_u16(after + 6, 0);
    put_u8(after + 4, 0);
    sel.state = 5;
    sel.selected = 2;
    visit().variant_asset = 0xFFFF;
    visit().shop_mode = 9;
    ASSERT_EQ(call(sub_826D9918, s::kScreenManager, v::kVisitState), 1);
    EXPECT_EQ(state(), 5);
    EXPECT_EQ(visit().variant_asset.get(), asset);
    if (!full) {
      EXPECT_EQ(game::items::entry(base, kGirl, 0).id.get(), kItem);
      EXPECT_EQ(game::items::entry(base, kGirl, 0).state, 12);
      EXPECT_EQ(u16(game::items::entry_address(kGirl, 0) + 6), asset);
    }
    EXPECT_EQ(u16(after + 6), 0);
    EXPECT_EQ(u8(after + 4), 0);
  }

  // Cancelled: back to the follow-up question after the cancel line.
  const uint32_t cancelled = wide_text(0, u"Another time.");
  put_u32(0x82E5E2BC, cancelled);
  sel.state = 4;
  sel.open_counter = 0;
  visit().pending_state = 17;
  ASSERT_EQ(call(sub_826D9918, s::kScreenManager, v::kVisitState), 1);
  EXPECT_EQ(visit().pending_state.get(), 3);
  EXPECT_EQ(stack().entries[0].text.get(), cancelled);
}

TEST_F(VacShopBrowsingTest, NoticeLinesOfTheSpecialGoods) {
  put_wide(0x82F01000, u"Kana");
  put_u32(0x82C0ABA8 + 4 * kGirl, 0x82F01000);
  put_u32(0x82E55B08 + 36 * 987, wide_text(0, u"%s: swimsuit"));
  put_u32(0x82E5E5B0, wide_text(1, u"All %d"));
  put_u32(0x82AB01A8 + 4 * 4, 950);
  put_u32(0x82E55B08 + 36 * 950, wide_text(2, u"%s gets %d"));
  ctx.r3 = 700;
  ctx.r4 = kGirl;
  sub_825079B0(ctx, base);
  const auto bundle = static_cast<int32_t>(guest::r32(ctx.r3));
  struct Case {
    uint16_t item;
    std::u16string line;
  };
  for (const Case& c : {Case{692, u"Kana: swimsuit"}, Case{705, u"All 176"},
                        Case{700, u"Kana gets " +
                                      [&] {
                                        std::u16string d;
                                        for (char ch : std::to_string(bundle))
                                          d += static_cast<char16_t>(ch);
                                        return d;
                                      }()},
                        Case{690, u""}}) {
    SCOPED_TRACE(c.item);
    put_u32(kShopLine, 0);
    call(sub_826D9AB0, c.item);
    if (c.line.empty()) {
      EXPECT_EQ(u32(kShopLine), 0u);
    } else {
      EXPECT_EQ(u32(kShopLine), kComposed);
      EXPECT_EQ(wide(kComposed), c.line);
    }
  }
}

}  // namespace
}  // namespace velra::test
