// The sign-in gate, the main menu's items and privilege test, the list
// screen's enter and the statistics-sharing leave.
#include "online_screen_fixture.h"

namespace velra::test {
namespace {

namespace on = game::online;
using Request = std::pair<uint32_t, uint32_t>;  // kind and target of a screen request

// These are addresses in guest memory, so the tests reach them through `u8`, `u32` and the `put_`
// helpers, not as host pointers. `kItems` points at a list of item numbers, one word each, and
// `kMenu` at the record whose item states that list selects.
constexpr uint32_t kGate = 0x83E62000;
constexpr uint32_t kMenu = 0x83C24AC4;
constexpr uint32_t kItems = 0x821E36F8;

class SignInGateTest : public OnlineScreenFixture {
 protected:
  void SetUp() override {
    OnlineScreenFixture::SetUp();
    make_object(kGate);
  }
  // Fills slots from 0 upward and leaves the later ones as they were, so a shorter list after a
  // longer one keeps the old tail.
  void privileges(std::initializer_list<on::PrivilegeEntry> entries) {
    uint32_t i = 0;
    for (const auto& e : entries) root().user.privileges[i++] = e;
  }
  // Items are 8-byte records starting at +156, with the state in the second word: item 2 is read
  // at 156 + 16 + 4 = +176.
  uint32_t item_state(uint32_t n) const { return u32(kMenu + 156 + 8 * n + 4); }
  // The request filed with the screen manager (kind, target), then none.
  std::pair<uint32_t, uint32_t> take_request() {
    // The values are copied out before the fields are cleared, so each check sees only a request
    // filed since the previous one.
    auto& m = on::screen_stack(base);
    const std::pair<uint32_t, uint32_t> r{m.pending_kind, m.pending_next};
    m.pending_kind = 0;
    m.pending_next = 0;
    return r;
  }
  // A child of the gate whose focus mark shows the children's leave.
  uint32_t give_child() {
    constexpr uint32_t kChild = 0x83E62200, kChildren = 0x83E62400;
    make_object(kChild, kGate);
    put_u32(kChildren, kChild);
    object(kGate).children = kChildren;
    object(kGate).child_count = 1;
    return kChild;
  }
};

TEST_F(SignInGateTest, EnterWithAnOnlineUserGoesStraightOn) {
  // Preset to 1 so that the 0 expected below proves that entering clears the byte.
  put_u8(kGate + 156, 1);
  root().phase = 6;
  run(sub_8255C290, kGate);
  EXPECT_EQ(u8(kGate + 156), 0);
  EXPECT_EQ(take_request(), (Request{on::kForwardTransition, 0x82E287E4u}));

  clear_calls();
  root().phase = 0;
  run(sub_8255C290, kGate);
  EXPECT_EQ(take_request().first, 0u) << "the sign-in UI opens instead";
}

TEST_F(SignInGateTest, GateLeavesOnTheFirstFrameAfterTheSystemUiClosed) {
  struct Case {
    uint32_t phase;
    uint32_t to;  // the request filed
  };
  for (const Case c : {Case{0, on::kBackTransition}, Case{6, on::kForwardTransition}}) {
    SCOPED_TRACE(c.phase);
    clear_calls();
    // Each case starts with the UI unseen; otherwise the byte left by the previous case would let
    // the first step leave at once.
    put_u8(kGate + 156, 0);
    root().phase = c.phase;
    put_u32(on::kSystemUiFlag, 0);
    run(sub_8255C310, kGate);  // the UI has not been seen yet
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(take_request().first, 0u);
    for (uint32_t shown : {1u, 3u}) {
      put_u32(on::kSystemUiFlag, shown);
      run(sub_8255C310, kGate);
      EXPECT_TRUE(calls.empty());
      EXPECT_EQ(take_request().first, 0u);
    }
    // The byte now remembers that the UI was up. This is what tells the closed flag below from the
    // same 0 before the UI opened.
    EXPECT_EQ(u8(kGate + 156), 1);
    put_u32(on::kSystemUiFlag, 0);
    run(sub_8255C310, kGate);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(take_request().first, c.to);
  }
}

TEST_F(SignInGateTest, PrivilegeTestUsesTheFirstEntryOfId254) {
  struct Case {
    std::vector<on::PrivilegeEntry> entries;  // {id, granted, check completed}
    uint32_t granted;
  };
  // In the first case the earlier entry with id 254 is granted but its check is not completed. The
  // answer is 0 although the second entry would pass, so the search stops at the first match.
  const Case cases[] = {
      {{{254, 1, 0}, {254, 1, 1}}, 0},
      {{{3, 1, 1}, {254, 1, 1}}, 1},
      {{{254, 0, 1}}, 0},
      {{{253, 1, 1}, {255, 1, 1}}, 0},
  };
  for (const Case& c : cases) {
    // Empties every slot, so entries of the previous case cannot take part in this one.
    for (auto& e : root().user.privileges) e = {};
    uint32_t i = 0;
    for (const auto& e : c.entries) root().user.privileges[i++] = e;
    EXPECT_EQ(run(sub_8255CFB0), c.granted) << &c - cases;
  }
  // The tenth entry is the last one read.
  for (auto& e : root().user.privileges) e = {};
  root().user.privileges[9] = {254, 1, 1};
  EXPECT_EQ(run(sub_8255CFB0), 1u);
}

TEST_F(SignInGateTest, MenuItemsFollowPrivilegeAndPhase16) {
  struct Case {
    bool granted;
    uint32_t phase;
    uint32_t state0, state2;
  };
  // State 3 is expected for an open item and 1 for a closed one. Item 2 depends on the privilege
  // alone, while item 0 also closes in phase 16.
  const Case cases[] = {
      {true, 6, 3, 3},
      {true, 16, 1, 3},  // items 0 and 1 are closed while leaving
      {false, 6, 1, 1},
      {false, 16, 1, 1},
  };
  // The list names items 0 and 2, leaving item 1 out.
  put_u32(kItems, 0);
  put_u32(kItems + 4, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    privileges({{254, c.granted ? 1u : 0u, 1}});
    root().phase = c.phase;
    // Offset 164 + 4 is item 1's state, and the marker shows whether an unlisted item gets
    // written.
    put_u32(kMenu + 164 + 4, 0xEE);
    EXPECT_EQ(run(sub_8255CED0, kMenu), 160u);
    EXPECT_EQ(item_state(0), c.state0);
    EXPECT_EQ(item_state(2), c.state2);
    EXPECT_EQ(item_state(1), 0xEEu) << "not listed";
  }
  // An item number past the menu's three items writes nothing.
  put_u32(kItems + 4, 3);
  put_u32(kMenu + 156 + 8 * 3 + 4, 0xEE);
  run(sub_8255CED0, kMenu);
  EXPECT_EQ(u32(kMenu + 156 + 8 * 3 + 4), 0xEEu);
}

TEST_F(SignInGateTest, MainMenuStepUpdatesItemsOnlyWithoutATransition) {
  // Both list words name item 2, so it is the one item to watch.
  put_u32(kItems, 2);
  put_u32(kItems + 4, 2);
  privileges({{254, 1, 1}});
  root().phase = 1;  // a session state the screens do not react to
  // The pending transition comes first: item 2 must keep its 0, then turn to 3 once no request is
  // pending.
  for (uint32_t kind : {1u, 0u}) {
    clear_calls();
    slot_calls.clear();
    put_u32(kMenu + 156 + 16 + 4, 0);
    on::screen_stack(base).pending_kind = kind;
    run(sub_8255CC68, kGate);
    EXPECT_EQ(item_state(2), kind == 0 ? 3u : 0u);
    // Must be an ASSERT, since the next line reads element 0.
    ASSERT_FALSE(calls_of(on::kSlotTakesPart).empty()) << "the shared step's input dispatch";
    EXPECT_EQ(calls_of(on::kSlotTakesPart)[0].object, kGate);
  }
}

TEST_F(SignInGateTest, ListScreenEnterShowsItsListSource) {
  object(kGate).input_lock = 8;
  run(sub_8255D048, kGate);
  EXPECT_EQ(object(kGate).input_lock.get(), -1) << "the common enter step";
  EXPECT_EQ(u32(0x83984128), 0x82E29664u);
}

TEST_F(SignInGateTest, StatisticsViewStaysForTheScreenThatSharesIt) {
  const uint32_t child = give_child();
  for (uint32_t next : {0x82E28B14u, 0x82E287E4u}) {
    clear_calls();
    // Set again on each pass, because the leave of the previous pass has cleared it.
    object(child).focused = 1;
    on::screen_stack(base).pending_next = next;
    // A nonzero leaderboard id makes both outcomes visible: 11 survives when the next screen is
    // 0x82E28B14, and becomes 0 for the other one.
    put_u32(0x83C24AA0 + 8, 11);  // the view's leaderboard
    run(sub_8255D628, kGate);
    EXPECT_EQ(object(child).focused, 0) << "the children's leave";
    EXPECT_EQ(u32(0x83C24AA0 + 8), next == 0x82E28B14u ? 11u : 0u) << "destroyed unless shared";
  }
}

}  // namespace
}  // namespace velra::test
