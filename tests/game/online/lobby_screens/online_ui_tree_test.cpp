// The online UI tree routines: focus change, bubbling, back navigation, the
// children loops, the three-bit sets and their error, the two-entry lists,
// the byte step, the three-item selector constructor and the conditional
// frame step.
#include "platform/crt/crt_test.h"
#include "screen_framework_fixture.h"

namespace velra::test {
namespace {

namespace on = game::online;

constexpr uint32_t kScreen = 0x83E62000;
constexpr uint32_t kMenu = 0x83E62200;  // child of the screen
constexpr uint32_t kItem = 0x83E62400;  // child of the menu
constexpr uint32_t kOther = 0x83E62600;
constexpr uint32_t kSet = 0x83E66000;

// The tree the tests share is screen, menu, item, each the owner of the next, with kOther directly
// under the screen.
class OnlineUiTreeTest : public ScreenFrameworkFixture {
 protected:
  void SetUp() override {
    ScreenFrameworkFixture::SetUp();
    make_object(kScreen);
    make_object(kMenu, kScreen);
    make_object(kItem, kMenu);
    make_object(kOther, kScreen);
  }
};

TEST_F(OnlineUiTreeTest, FocusChangeTellsTheOldAndTheNewNode) {
  object(kScreen).focus = kItem;
  run(sub_825633A0, kScreen, kOther);
  ASSERT_EQ(slot_calls.size(), 2u);
  EXPECT_EQ(slot_calls[0].object, kItem);
  EXPECT_EQ(slot_calls[0].slot, on::kSlotFocusLost);
  EXPECT_EQ(slot_calls[1].object, kOther);
  EXPECT_EQ(slot_calls[1].slot, on::kSlotFocusGained);
  EXPECT_EQ(object(kScreen).focus.get(), kOther);
  slot_calls.clear();
  run(sub_825633A0, kScreen, 0);
  ASSERT_EQ(slot_calls.size(), 1u);
  EXPECT_EQ(slot_calls[0].slot, on::kSlotFocusLost);
  EXPECT_EQ(object(kScreen).focus.get(), 0u);
}

TEST_F(OnlineUiTreeTest, BubblingStopsAtTheFirstNodeThatHandlesTheFrame) {
  object(kScreen).focus = kItem;
  // Only the low byte of the answer counts as handled: 0x101 stops at the menu, while 0x100 below
  // is not zero as a word and still passes on to the screen.
  slot_answers[{kMenu, 5}] = 0x101;  // low byte 1
  run(sub_825631F0, kScreen);
  std::vector<uint32_t> order;
  for (const auto& c : calls_of(5)) order.push_back(c.object);
  EXPECT_EQ(order, (std::vector<uint32_t>{kItem, kMenu}));

  slot_calls.clear();
  slot_answers[{kMenu, 5}] = 0x100;  // low byte 0: on to the screen
  run(sub_825631F0, kScreen);
  EXPECT_EQ(calls_of(5).size(), 3u);

  // A parent chain that loops on itself ends after a bounded walk.
  slot_calls.clear();
  // The node is its own owner, so the walk never reaches a 0 owner and ends on its limit of 32
  // calls.
  object(kOther).owner = kOther;
  object(kScreen).focus = kOther;
  run(sub_825631F0, kScreen);
  EXPECT_EQ(calls_of(5).size(), 32u);
}

TEST_F(OnlineUiTreeTest, BackNavigationOpensThePreviousScreenFromTheTop) {
  struct Case {
    uint32_t node;
    uint32_t previous;
    uint32_t result;
    uint32_t requester;  // r3 of the open request (slot 25), 0 = none
  };
  for (const Case& c : {Case{kItem, 0x82E29000, 1, kScreen}, Case{kScreen, 0x82E29000, 1, kScreen},
                        Case{kItem, 0, 0, 0}}) {
    SCOPED_TRACE(c.node);
    manager() = {};
    slot_calls.clear();
    // The screen's back value from the second case is still set in the third, where the item's own
    // is 0 and the answer is 0: the node's parents are not searched for one.
    object(c.node).back = c.previous;
    EXPECT_EQ(run(sub_82563188, c.node), c.result);
    EXPECT_EQ(manager().pending_next.get(), c.previous);
    const auto filed = calls_of(25);
    if (c.requester == 0) {
      EXPECT_TRUE(filed.empty());
    } else {
      ASSERT_EQ(filed.size(), 1u);
      EXPECT_EQ(filed[0].object, c.requester);
      EXPECT_EQ(manager().pending_kind.get(), on::kForwardTransition);
    }
  }
}

TEST_F(OnlineUiTreeTest, ChildrenLoops) {
  const uint32_t array = 0x83E64000;
  put_u32(array, kMenu);
  put_u32(array + 4, kOther);
  object(kMenu).focused = 1;
  object(kOther).focused = 1;
  object(kScreen).children = array;
  // The array already names both children, so a count of 0 has to be what keeps the menu focused.
  // The input lock is still set to -1.
  object(kScreen).child_count = 0;
  object(kScreen).input_lock = 8;
  run(sub_82563250, kScreen);
  EXPECT_EQ(object(kScreen).input_lock.get(), -1) << "with no children too";
  EXPECT_EQ(object(kMenu).focused, 1);
  // With a count of 1 only the first entry is left; kOther keeps its mark until the count is 2.
  object(kScreen).child_count = 1;
  run(sub_825632A8, kScreen);  // the per-child leave clears the focus mark
  EXPECT_EQ(object(kMenu).focused, 0);
  EXPECT_EQ(object(kOther).focused, 1);
  object(kScreen).child_count = 2;
  run(sub_82563250, kScreen);
  EXPECT_EQ(object(kOther).focused, 0);
}

TEST_F(OnlineUiTreeTest, ThreeBitSets) {
  const uint32_t ref = 0x83E66100;
  for (uint32_t position : {0u, 2u}) {
    // Bit 4 is set beforehand and must survive: position 2 turns 0x10 into 0x14, and asking for
    // position 1 then gives 0.
    put_u32(kSet, 0x10);
    run(sub_82563128, kSet, position);
    EXPECT_EQ(guest::load_u32(base, kSet), 0x10u | (1u << position));
    put_u32(ref, kSet);
    put_u32(ref + 4, position);
    EXPECT_EQ(run(sub_82564A10, ref), 1u);
    put_u32(ref + 4, 1);
    EXPECT_EQ(run(sub_82564A10, ref), 0u);
  }
  EXPECT_TRUE(calls.empty());
  // Position 3 is out of range: the error is built around its message and
  // raised with the out-of-range table (the raise ends the title), no bit set.
  const auto previous = crt::set_end_title_handler([](int code) { throw TitleEnded{code}; });
  constexpr uint32_t kRaiseHook = 0x82E73844, kHook = 0x82A79620;
  std::vector<uint32_t> raised;
  std::vector<std::string> messages;
  put_string(0x823BD5D4, "invalid bitset position");
  put_u32(kRaiseHook, kHook);
  fake(kHook, [&](PPCContext& c, uint8_t* b) {
    const uint32_t error = guest::r32(c.r3);
    raised.push_back(guest::load_u32(b, error));
    // The error's message: its TextString at +8, inline up to 15 bytes.
    const uint32_t text =
        guest::load_u32(b, error + 8 + 24) > 15 ? guest::load_u32(b, error + 8 + 4) : error + 8 + 4;
    messages.push_back(guest::read_cstring(b, text, guest::load_u32(b, error + 8 + 20)));
  });
  put_u32(kSet, 0);
  // The throwing handler brings control back here after the raise; the words read next show that
  // no bit was stored before the error.
  EXPECT_THROW(run(sub_82563128, kSet, 3), TitleEnded);
  EXPECT_EQ(guest::load_u32(base, kSet), 0u);
  EXPECT_EQ(guest::load_u32(base, kSet + 4), 0u);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(messages, std::vector<std::string>{"invalid bitset position"}) << "the error's message";
  EXPECT_EQ(raised, std::vector<uint32_t>{0x823BD5F0});
  // Bit 3 is set in the word, yet asking for it raises: the position is checked against three, not
  // against the stored bits.
  put_u32(kSet, 0xF);
  put_u32(ref + 4, 3);
  EXPECT_THROW(run(sub_82564A10, ref), TitleEnded);
  EXPECT_EQ(raised.size(), 2u);
  crt::set_end_title_handler(previous);
}

TEST_F(OnlineUiTreeTest, TwoEntryLists) {
  const uint32_t a = 0x83E66200, b = 0x83E66300;
  // A record holds its two entries at +4 and +8 and their count at +12; +16 lies behind the list.
  // The result is 0 for equal lists and 1 for different ones.
  struct Case {
    uint32_t count_a, count_b;
    uint32_t entries_a[2], entries_b[2];
    uint32_t after_a, after_b;  // the words after the records' lists
    uint32_t expected;
  };
  const Case cases[] = {
      {2, 2, {5, 6}, {5, 6}, 0, 0, 0}, {2, 1, {5, 6}, {5, 6}, 0, 0, 1},
      {2, 2, {5, 6}, {5, 7}, 0, 0, 1}, {1, 1, {5, 6}, {5, 7}, 0, 0, 0},  // only the counted entries
      {5, 5, {5, 6}, {5, 6}, 8, 9, 0},                                   // a list holds two entries
  };
  for (const Case& c : cases) {
    put_u32(a + 12, c.count_a);
    put_u32(b + 12, c.count_b);
    for (uint32_t i = 0; i < 2; ++i) {
      put_u32(a + 4 + 4 * i, c.entries_a[i]);
      put_u32(b + 4 + 4 * i, c.entries_b[i]);
    }
    // With a count of 5, a walk by count alone would reach +16 and find 8 against 9; the expected
    // 0 shows it stays within two entries.
    put_u32(a + 16, c.after_a);
    put_u32(b + 16, c.after_b);
    EXPECT_EQ(run(sub_82563410, a, b), c.expected);
  }
  // The clearing routine takes the list, not the record, so it gets a + 4, and the count it sets
  // to 0 lies 8 bytes on, at a + 12.
  put_u32(a + 4, 9);
  put_u32(a + 8, 2);
  run(sub_825636B8, a + 4);
  EXPECT_EQ(guest::load_u32(base, a + 12), 0u);
  EXPECT_EQ(guest::load_u32(base, a + 4), 9u) << "the entries stay";
}

TEST_F(OnlineUiTreeTest, ByteStep) {
  struct Case {
    uint8_t value;
    int32_t direction;
    uint8_t maximum;
    bool wrap;
    uint8_t expected;
  };
  // At the maximum, 3 goes up to 0 with wrap and stays 3 without. A 7 above the maximum goes to 3
  // or 0 on the way up but to 6 on the way down. 200 becomes 201, so the byte is taken as
  // unsigned.
  const Case cases[] = {
      {3, 1, 3, true, 0},   {0, -1, 3, true, 3}, {3, 1, 3, false, 3},  {0, -1, 3, false, 0},
      {1, 1, 3, false, 2},  {2, -1, 3, true, 1}, {7, 1, 3, false, 3},  {7, 1, 3, true, 0},
      {7, -1, 3, false, 6}, {2, 0, 3, true, 2},  {1, -5, 3, false, 0}, {200, 1, 250, false, 201},
  };
  const uint32_t at = 0x83E66400;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.value} << " " << c.direction);
    put_u8(at, c.value);
    put_u8(at + 1, 0x77);
    ctx.r3 = at;
    ctx.r4 = guest::sign_extend(c.direction);
    ctx.r6 = 0x100 | c.maximum;  // only the low byte counts
    // No wrap is passed as 0x100, so a test of the whole register would wrap where it must not.
    ctx.r7 = c.wrap ? 0x01 : 0x100;
    sub_82564AF8(ctx, base);
    EXPECT_EQ(guest::load_u8(base, at), c.expected);
    EXPECT_EQ(guest::load_u8(base, at + 1), 0x77);
  }
}

TEST_F(OnlineUiTreeTest, ThreeItemSelectorConstructor) {
  const uint32_t o = 0x83E67000, items = 0x83E67200;
  // Filling all 160 bytes lets the checks tell a field set to 0 from one left alone, such as +8,
  // +60 and +140.
  for (uint32_t i = 0; i < 160; i += 4) put_u32(o + i, 0xEEEEEEEE);
  put_u32(items, 0xA1);
  put_u32(items + 4, 0xA2);
  put_u32(items + 8, 0xA3);
  // A fourth item follows the three; the word behind the copied ones, +52, must be the count 3 and
  // not 0xA4.
  put_u32(items + 12, 0xA4);
  ctx.r3 = o;
  ctx.r4 = kScreen;
  ctx.r5 = items;
  ctx.f1 = 0.1;  // stored rounded to single
  sub_82563730(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), o);
  EXPECT_EQ(guest::load_u32(base, o), 0x823BD900u);
  EXPECT_EQ(guest::load_u32(base, o + 4), kScreen);
  EXPECT_EQ(guest::load_u32(base, o + 8), 0xEEEEEEEEu);
  for (uint32_t offset : {16u, 20u, 24u, 28u, 36u, 144u})
    EXPECT_EQ(guest::load_u32(base, o + offset), 0u) << offset;
  EXPECT_EQ(guest::load_u8(base, o + 32), 0);
  EXPECT_EQ(guest::load_u8(base, o + 33), 1);
  EXPECT_EQ(guest::load_u32(base, o + 40), 0xA1u);
  EXPECT_EQ(guest::load_u32(base, o + 48), 0xA3u);
  EXPECT_EQ(guest::load_u32(base, o + 52), 3u);
  EXPECT_EQ(guest::load_f32(base, o + 56), 0.1f);
  EXPECT_EQ(guest::load_u32(base, o + 60), 0xEEEEEEEEu);
  EXPECT_EQ(guest::load_u32(base, o + 140), 0xEEEEEEEEu);
}

TEST_F(OnlineUiTreeTest, FrameStepOnlyWhileAnOpenRequestIsPending) {
  // Calls add up over the three kinds, so the single slot 19 call means that two of them do
  // nothing.
  for (uint32_t kind : {0u, 2u, 1u}) {
    manager().pending_kind = kind;
    run(sub_82563F48, kItem, 6);
  }
  ASSERT_EQ(calls_of(19).size(), 1u);
  // The second argument, 6, is handed on to the slot unchanged.
  EXPECT_EQ(calls_of(19)[0].r4, 6u);
}

}  // namespace
}  // namespace velra::test
