// The online screen manager: its step and requests, the session-state
// reaction, the state-routine driver, the pad-handler dispatch and pad
// tests, the base constructor, the network-operation states and the screens'
// one-line methods.
#include "screen_framework_fixture.h"

namespace velra::test {
namespace {

namespace on = game::online;

// The three stand-alone screens lie 0x200 bytes apart, so writes at offsets up to +156 in one
// never reach the next.
constexpr uint32_t kCurrent = 0x83E62000;
constexpr uint32_t kTarget = 0x83E62200;
constexpr uint32_t kThird = 0x83E62400;
// The tested routines file these two addresses themselves as request targets, so the values must
// match theirs exactly.
constexpr uint32_t kInviteScreen = 0x82E29194;
constexpr uint32_t kOnlineMenu = 0x82E28884;
constexpr uint32_t kStateCode = 0x82A79600;  // a screen's state routine
// Word i of this table is the guest address of user test i; the dispatch test points the four
// words at its own routines.
constexpr uint32_t kUserTests = 0x821E3680;
constexpr uint32_t kUserTestCode = 0x82A79610;  // user test i at + 4i

// Every test starts with three screens that share the logging interface table. A test therefore
// reads a routine's effect from two places: the manager's request fields and the ordered log of
// slot calls.
class OnlineManagerTest : public ScreenFrameworkFixture {
 protected:
  void SetUp() override {
    ScreenFrameworkFixture::SetUp();
    for (uint32_t s : {kCurrent, kTarget, kThird}) make_object(s);
  }
  // Runs one step of the manager. The answer is 1 when no screen is current after the step and 0
  // otherwise.
  uint32_t step() { return run(sub_8255ABE8, on::kScreenStack); }
  // Writes the request fields directly instead of going through the request routines, so slots 25,
  // 26 and 28 stay out of the call log.
  void pending(uint32_t kind, uint32_t target) {
    manager().pending_kind = kind;
    manager().pending_next = target;
  }
};

TEST_F(OnlineManagerTest, EmptyManagerWithoutARequestReportsNoScreenAndCallsNothing) {
  EXPECT_EQ(step(), 1u);
  EXPECT_TRUE(slot_calls.empty());
  EXPECT_TRUE(calls.empty());
}

TEST_F(OnlineManagerTest, PendingOpenWithNoScreenEntersTheTargetAtOnce) {
  pending(on::kForwardTransition, kTarget);
  // A stale link: only a real write by the step can turn it into the 0 expected below.
  object(kTarget).back = 0xDEAD;
  EXPECT_EQ(step(), 0u);
  // A screen entered by a forward request gets slot 0 and then slot 22; a back request ends in
  // slot 23 instead.
  const std::vector<std::pair<uint32_t, uint32_t>> order{{kTarget, 0}, {kTarget, 22}};
  EXPECT_EQ(slot_order(), order);
  EXPECT_EQ(manager().current.get(), kTarget);
  EXPECT_EQ(object(kTarget).back.get(), 0u) << "opened from no screen";
  EXPECT_EQ(manager().pending_next.get(), 0u);
  EXPECT_EQ(manager().pending_kind.get(), 0u);
}

TEST_F(OnlineManagerTest, CurrentScreenRunsAndIsLeftOnlyWhenItsLowByteAllows) {
  manager().current = kCurrent;
  pending(on::kForwardTransition, kTarget);
  // As a whole word 0x100 is non-zero, so a test of the full register would leave the screen here.
  // Only the low byte, 0, may decide.
  slot_answers[{kCurrent, 27}] = 0x100;  // the low byte says no
  EXPECT_EQ(step(), 0u);
  std::vector<std::pair<uint32_t, uint32_t>> order{{kCurrent, 19}, {kCurrent, 2}, {kCurrent, 27}};
  EXPECT_EQ(slot_order(), order);
  EXPECT_EQ(manager().current.get(), kCurrent);
  EXPECT_EQ(manager().pending_next.get(), kTarget) << "the request waits";

  // The request is not filed again: the one kept from the refused step must be carried out now.
  // The log is cleared so that the order below covers this step alone.
  slot_calls.clear();
  slot_answers[{kCurrent, 27}] = 1;
  EXPECT_EQ(step(), 0u);
  // The current screen still gets its normal run (19, 2) in the step that leaves it. Its slot 1
  // comes before the target's slot 0, so the old screen is left before the new one is entered.
  order = {{kCurrent, 19}, {kCurrent, 2}, {kCurrent, 27},
           {kCurrent, 1},  {kTarget, 0},  {kTarget, 22}};
  EXPECT_EQ(slot_order(), order);
  EXPECT_EQ(manager().current.get(), kTarget);
  EXPECT_EQ(object(kTarget).back.get(), kCurrent);
}

TEST_F(OnlineManagerTest, BackRequestReturnsToItsTargetAndToZeroEmptiesTheManager) {
  manager().current = kCurrent;
  // The link differs from the answer of slot 28 on purpose: the request must go to kTarget, which
  // shows that the target is asked from the screen and not read from its link.
  object(kCurrent).back = kThird;
  slot_answers[{kCurrent, 27}] = 1;
  slot_answers[{kCurrent, 28}] = kTarget;
  run(sub_8255AD40, kCurrent);
  EXPECT_EQ(manager().pending_kind.get(), on::kBackTransition);
  EXPECT_EQ(manager().pending_next.get(), kTarget);
  EXPECT_EQ(calls_of(26).size(), 1u);
  EXPECT_EQ(step(), 0u);
  // Leaving by a back request clears the link of the screen left, whereas a forward request sets
  // the link of the screen entered.
  EXPECT_EQ(object(kCurrent).back.get(), 0u);
  EXPECT_EQ(calls_of(23).size(), 1u);
  EXPECT_EQ(calls_of(22).size(), 0u);
  EXPECT_EQ(manager().current.get(), kTarget);

  slot_answers[{kTarget, 27}] = 1;
  // Target 0 is a valid request, so the kind and not the target tells whether one is pending. The
  // step then leaves the screen, enters none and answers 1.
  slot_answers[{kTarget, 28}] = 0;  // leave the online mode
  run(sub_8255AD40, kTarget);
  EXPECT_EQ(manager().pending_kind.get(), on::kBackTransition);
  slot_calls.clear();
  EXPECT_EQ(step(), 1u);
  EXPECT_EQ(manager().current.get(), 0u);
  EXPECT_EQ(manager().pending_kind.get(), 0u);
  EXPECT_EQ(calls_of(0).size(), 0u) << "no screen entered";
}

TEST_F(OnlineManagerTest, BackRequestWithNoScreenLeavesGuestAddress36Alone) {
  // With no current screen its address is 0, and clearing its back link without a check would
  // write guest address 36. The marker placed there must survive.
  put_u32(36, 0x5A5A5A5A);
  pending(on::kBackTransition, kTarget);
  EXPECT_EQ(step(), 0u);
  EXPECT_EQ(guest::load_u32(base, 36), 0x5A5A5A5Au);
  const std::vector<std::pair<uint32_t, uint32_t>> order{{kTarget, 0}, {kTarget, 23}};
  EXPECT_EQ(slot_order(), order);
}

// The first request wins. Repeating it, opening another screen and going back all leave kTarget
// pending, and slot 25 is called just once, with the target in r4.
TEST_F(OnlineManagerTest, OnlyOneRequestIsFiled) {
  run(sub_8255AB80, kCurrent, kTarget);
  run(sub_8255AB80, kCurrent, kTarget);
  ASSERT_EQ(calls_of(25).size(), 1u);
  EXPECT_EQ(calls_of(25)[0].object, kCurrent);
  EXPECT_EQ(calls_of(25)[0].r4, kTarget);
  run(sub_8255AB80, kCurrent, kThird);
  slot_answers[{kCurrent, 28}] = kThird;
  run(sub_8255AD40, kCurrent);
  EXPECT_EQ(manager().pending_next.get(), kTarget) << "later requests are dropped";
  EXPECT_EQ(manager().pending_kind.get(), on::kForwardTransition);
  EXPECT_EQ(calls_of(25).size(), 1u);
  EXPECT_EQ(calls_of(26).size(), 0u);
  EXPECT_EQ(calls_of(28).size(), 1u) << "the back target is asked first";
}

// Each row gives a session state, the held invitation and the current screen, then the request and
// back link expected. For example, state 6 with invitation 7 opens the invitation screen, but
// files nothing when that screen is already the manager's current one.
TEST_F(OnlineManagerTest, SessionStateReaction) {
  struct Case {
    uint32_t state;
    uint64_t invite;
    uint32_t current;
    uint32_t kind;    // the request filed
    uint32_t target;  // its target
    uint32_t back;    // the screen's back link afterwards
  };
  const Case cases[] = {
      {0, 0, kCurrent, on::kBackTransition, kTarget, 0},
      {2, 0, kCurrent, on::kBackTransition, kTarget, 0},
      {1, 0, kCurrent, 0, 0, kThird},
      {6, 0, kCurrent, 0, 0, kThird},
      {6, 7, kCurrent, on::kForwardTransition, kInviteScreen, kThird},
      {6, 7, kInviteScreen, 0, 0, kThird},
      {9, 0, kCurrent, on::kBackTransition, kTarget, kOnlineMenu},
      {10, 0, kCurrent, 0, 0, kThird},
  };
  // The answer is fixed and does not follow the back link, so rows that rewrite the link to 0 or
  // to the online menu still file kTarget.
  slot_answers[{kCurrent, 28}] = kTarget;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    // A request left by the previous row would hold the reaction, so it must be cleared first.
    pending(0, 0);
    manager().current = c.current;
    // Rows that expect kThird afterwards show that the reaction left the link alone.
    object(kCurrent).back = kThird;
    root().phase = c.state;
    put_u64(kRoot + 7320, c.invite);
    slot_calls.clear();
    run(sub_8255C6C8, kCurrent);
    EXPECT_EQ(manager().pending_kind.get(), c.kind);
    EXPECT_EQ(manager().pending_next.get(), c.target);
    EXPECT_EQ(object(kCurrent).back.get(), c.back);
    EXPECT_FALSE(calls_of(on::kSlotTakesPart).empty()) << "the input dispatch runs";
  }
  // A pending request holds the reaction; the dispatch still runs.
  pending(on::kForwardTransition, kThird);
  // State 0 would file a back request if nothing were pending. Here slot 28 is not even asked,
  // unlike in a direct call of sub_8255AD40, which asks it before looking at the pending request.
  root().phase = 0;
  slot_calls.clear();
  run(sub_8255C6C8, kCurrent);
  EXPECT_EQ(manager().pending_next.get(), kThird);
  EXPECT_TRUE(calls_of(28).empty());
  EXPECT_FALSE(calls_of(on::kSlotTakesPart).empty());
}

TEST_F(OnlineManagerTest, StateDriverRunsTheStateRoutineUnlessTheSessionEnded) {
  std::vector<uint32_t> ran;
  fake(kStateCode, [&](PPCContext& c, uint8_t*) { ran.push_back(guest::r32(c.r3)); });
  // The word at +156 holds the guest address of the routine to run; the driver calls it with the
  // screen in r3.
  put_u32(kCurrent + 156, kStateCode);
  slot_answers[{kCurrent, 28}] = kTarget;
  root().phase = 5;
  run(sub_8255C410, kCurrent);
  EXPECT_EQ(ran, std::vector<uint32_t>{kCurrent});
  EXPECT_EQ(manager().pending_kind.get(), 0u);
  // State 2 files a back request in place of running the routine, so the count of runs stays at 1.
  root().phase = 2;
  run(sub_8255C410, kCurrent);
  EXPECT_EQ(ran.size(), 1u);
  EXPECT_EQ(manager().pending_kind.get(), on::kBackTransition);
  run(sub_8255C410, kCurrent);
  EXPECT_EQ(ran.size(), 1u) << "held while the request is pending";
}

TEST_F(OnlineManagerTest, PadHandlerDispatch) {
  // Handler pairs {target, method table}; slot 1 of the table is the handler.
  const uint32_t targets[4] = {0x83E63000, 0x83E63100, 0x83E63200, 0x83E63300};
  for (uint32_t i = 0; i < 4; ++i) {
    put_u32(kCurrent + 60 + 8 * i, targets[i]);
    put_u32(kCurrent + 64 + 8 * i, kTable);
    put_u32(kUserTests + 4 * i, kUserTestCode + 4 * i);
  }
  const uint32_t user_yes[4] = {0, 1, 1, 1};
  // The index is captured by value because the tests run after this loop has ended; the answers
  // are captured by reference and live until the end of the test.
  for (uint32_t i = 0; i < 4; ++i)
    fake(kUserTestCode + 4 * i, [&, i](PPCContext& c, uint8_t*) { c.r3 = user_yes[i]; });
  slot_answers[{targets[1], 1}] = 0x100;  // low byte 0: not handled
  slot_answers[{targets[2], 1}] = 5;
  slot_answers[{targets[3], 1}] = 1;

  // The value 4 walks all four pairs. User test 0 says no, handler 1 answers 0x100 with a low byte
  // of 0, and handler 2 answers 5, which ends the walk before handler 3. The result is 1, not the
  // handler's 5.
  object(kCurrent).word56 = 4;
  EXPECT_EQ(run(sub_8255C0A8, kCurrent), 1u);
  std::vector<uint32_t> handled;
  for (const auto& c : calls_of(1)) handled.push_back(c.object);
  EXPECT_EQ(handled, (std::vector<uint32_t>{targets[1], targets[2]})) << "stops at the first yes";

  slot_calls.clear();
  // A value below 4 picks that single pair, so handler 3 is called and no other.
  object(kCurrent).word56 = 3;
  EXPECT_EQ(run(sub_8255C0A8, kCurrent), 1u);
  ASSERT_EQ(calls_of(1).size(), 1u);
  EXPECT_EQ(calls_of(1)[0].object, targets[3]);

  put_u32(kCurrent + 60, 0);
  object(kCurrent).word56 = 0;
  slot_calls.clear();
  EXPECT_EQ(run(sub_8255C0A8, kCurrent), 0u) << "no target";
  EXPECT_TRUE(calls_of(1).empty());
}

TEST_F(OnlineManagerTest, PadTestsReadPad254ForAnIndexOf4OrMore) {
  struct Case {
    uint32_t index;
    uint32_t pad;  // the pad record whose buttons are set
    uint32_t expected;
  };
  // Pad records are 44 bytes long. Indices 4 and 7 must both read record 254, at offset 44 * 254 =
  // 11176; the last row sets the buttons in record 4 itself and expects them to be ignored.
  for (const Case& c : {Case{2, 2, 1}, Case{4, 254, 1}, Case{7, 254, 1}, Case{4, 4, 0}}) {
    SCOPED_TRACE(c.index);
    // Clears every record the rows use, so buttons set for an earlier row cannot answer for this
    // one.
    for (uint32_t pad : {2u, 4u, 254u}) put_u32(on::kPadStates + 44 * pad + 8, 0);
    manager().pad_index = c.index;
    put_u32(on::kPadStates + 44 * c.pad + 8, 0x200);
    EXPECT_EQ(run(sub_8255B348), c.expected);
    // Replaces 0x200 rather than adding to it, so each of the two tests is shown to react to its
    // own bit.
    put_u32(on::kPadStates + 44 * c.pad + 8, 0x80);
    EXPECT_EQ(run(sub_8255B2A8), c.expected);
  }
}

// Directions come in a low layout (0x1, 0x2 vertical, 0x4, 0x8 horizontal) and the same one
// shifted up by 16 bits. A horizontal bit held in the high layout also blocks a low vertical one,
// as 0x40000 with 0x1 shows, while a held vertical bit blocks nothing.
TEST_F(OnlineManagerTest, VerticalDirectionIsZeroWhileAHorizontalOneIsHeld) {
  struct Case {
    uint32_t held;      // word +0
    uint32_t vertical;  // word +16 (the newly pressed directions)
    int32_t expected;
  };
  const Case
      cases[] =
          {
              {0x0, 0x2, 1},          {0x8, 0x2, 0},         {0x4, 0x1, 0},
              {0x40000, 0x1, 0},      {0x80000, 0x20000, 0}, {0x10000, 0x20000, 1},
              {0x10008, 0x10000, -1},  // bit 8 is not a direction in the high layout
          };
  manager().pad_index = 1;
  const uint32_t pad = on::kPadStates + 44;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.held);
    put_u32(pad, c.held);
    put_u32(pad + 16, c.vertical);
    EXPECT_EQ(static_cast<int32_t>(run(sub_8255B1E0)), c.expected);
  }
}

TEST_F(OnlineManagerTest, BaseConstructorClearsTheHeadAndStoresTheTables) {
  // Fills the object with a marker first, so fields the constructor clears can be told from fields
  // it never writes, such as the word at +40.
  for (uint32_t i = 0; i < 160; i += 4) put_u32(kThird + i, 0xEEEEEEEE);
  ctx.r4 = 0x83E64000;
  ctx.r5 = 5;
  ctx.r3 = kThird;
  sub_8255B0A8(ctx, base);
  const auto& s = object(kThird);
  EXPECT_EQ(s.table.get(), 0x823BD7B8u);
  EXPECT_EQ(s.owner.get(), 0u);
  for (uint32_t offset : {16u, 20u, 24u, 28u, 136u, 152u})
    EXPECT_EQ(guest::load_u32(base, kThird + offset), 0u) << offset;
  EXPECT_EQ(s.focused, 0);
  EXPECT_EQ(s.widget_flag, 1);
  EXPECT_EQ(s.children.get(), 0x83E64000u);
  EXPECT_EQ(s.child_count.get(), 5u);
  EXPECT_EQ(s.list_a.table.get(), 0x823BD6C0u);
  EXPECT_EQ(s.list_b.table.get(), 0x823BD6C0u);
  // The four sources each get a table of their own, while the two lists above share one.
  const uint32_t tables[4] = {0x823BD514, 0x823BD510, 0x823BCD88, 0x823BD518};
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(s.sources[i].table.get(), tables[i]);
  EXPECT_EQ(guest::load_u32(base, kThird + 40), 0xEEEEEEEEu) << "the focus is not the base's";
}

TEST_F(OnlineManagerTest, NetworkOperationWaitState) {
  const uint32_t kStatus = 0x83C13C80;
  // The state word starts as the address of the wait routine itself, so an unchanged word means
  // that the screen keeps waiting.
  put_u32(kCurrent + 156, 0x8255C488);
  put_u32(kStatus, 3);
  run(sub_8255C488, kCurrent);
  EXPECT_EQ(manager().pending_kind.get(), 0u);
  EXPECT_EQ(guest::load_u32(base, kCurrent + 156), 0x8255C488u);
  // Status 3 left everything as it was; status 7 files a request for the online menu.
  put_u32(kStatus, 7);
  run(sub_8255C488, kCurrent);
  EXPECT_EQ(manager().pending_next.get(), kOnlineMenu);
  pending(0, 0);
  // Status 10 moves the screen on to the next state routine. The request was cleared above so that
  // the last check can show that this path files none.
  put_u32(kStatus, 10);
  run(sub_8255C488, kCurrent);
  EXPECT_EQ(guest::load_u32(base, kCurrent + 156), 0x8255C520u);
  EXPECT_EQ(manager().pending_kind.get(), 0u);
}

TEST_F(OnlineManagerTest, RequestPendingTestAndMusicFadeTowardsTheMenus) {
  struct Ready {
    uint8_t byte156;
    uint32_t modal, kind, expected;
  };
  // The answer is 1 only with the byte at +156 set, the modal word 0 and a request pending. The
  // first row meets all three conditions and each other row breaks one.
  for (const Ready& c :
       {Ready{1, 0, 2, 1}, Ready{0, 0, 2, 0}, Ready{1, 5, 1, 0}, Ready{1, 0, 0, 0}}) {
    // Guest words are big-endian, so the byte at +156 is the top byte of the word; clearing the
    // word first leaves that byte as the only one that can be set.
    put_u32(kCurrent + 156, 0);
    put_u8(kCurrent + 156, c.byte156);  // the byte, not the word
    put_u32(0x8342D6D4, c.modal);
    manager().pending_kind = c.kind;
    EXPECT_EQ(run(sub_8255C368, kCurrent), c.expected);
  }

  // The music controller (+124 of the audio system) is told to fade out
  // only on the way to no screen, the online menu or the statistics menu.
  const uint32_t audio = 0x83E66000, controller = 0x83E67000;
  put_u32(0x8398A3F4, audio);
  put_u32(audio + 124, controller);
  for (uint32_t target : {0x83E62400u, 0u, 0x82E28884u, 0x82E28A68u}) {
    SCOPED_TRACE(target);
    // The 7 is a marker that survives when no fade is asked for; the fade writes 0 over it. Slot
    // 21 is called once in either case.
    put_u32(controller + 8484, 7);
    manager().pending_next = target;
    slot_calls.clear();
    run(sub_8255C588, kCurrent);
    EXPECT_EQ(calls_of(21).size(), 1u);
    EXPECT_EQ(guest::load_u32(base, controller + 8484), target == 0x83E62400u ? 7u : 0u);
  }
}

TEST_F(OnlineManagerTest, OneLineMethods) {
  const uint32_t node = kThird, out = 0x83E65000;
  put_u32(node + 36, 0x11111111);
  put_u32(node + 40, 0x22222222);
  put_u32(node + 156, 0x33333333);
  // Cases that expect this value show that the method wrote nothing through its pointer.
  constexpr uint32_t kUntouched = 0xABABABAB;
  struct Case {
    void (*routine)(PPCContext&, uint8_t*);
    uint64_t r3;
    uint32_t result;
    uint32_t out_word;  // word at `out` afterwards
  };
  const Case cases[] = {
      {sub_8255B150, node, 0x33333333, kUntouched},
      {sub_82563398, node, 0x11111111, kUntouched},
      {sub_82563728, node, node + 148, kUntouched},
      {sub_8255B1C0, node, 0x82E28884, kUntouched},
      {sub_8255B1D0, node, 0x82E2923C, kUntouched},
      {sub_8255B7F0, node, 0, 0},
      {sub_8255BBE8, node, 0x821E36A0, 1},
      {sub_8255C7D8, node, 0x821E36A4, 1},
      {sub_8255AFB8, out, out, 0x11111111},
      {sub_8255B038, out, out, 0x22222222},
      {sub_8255B140, out, out, 1400},
      {sub_8255AE80, out, out, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    put_u32(out, kUntouched);
    ctx.r3 = c.r3;
    // Two calling forms share the loop. Methods that return a structure take its place in r3 and
    // the node in r4, and answer that place; the others take the node in r3, and those that answer
    // a prompt table store its count where r4 points.
    ctx.r4 = c.r3 == out ? node : out;  // the node, or where a prompt count goes
    c.routine(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.result);
    EXPECT_EQ(guest::load_u32(base, out), c.out_word);
  }
  run(sub_8255AE50, node);
  EXPECT_EQ(object(node).focused, 1);
  run(sub_8255AE60, node);
  EXPECT_EQ(object(node).focused, 0);

  // Forwards keep the registers: slot 19, slot 21, slot 20 with r4 = 0.
  run(sub_8255AFC8, node, 7);
  run(sub_82563310, node, 8);
  run(sub_82563A40, node, 9);
  // The log was not cleared in this test, so exactly three calls also means that none of the
  // methods run earlier called a logged slot.
  ASSERT_EQ(slot_calls.size(), 3u);
  EXPECT_EQ(slot_calls[0].slot, 19u);
  EXPECT_EQ(slot_calls[0].r4, 7u);
  EXPECT_EQ(slot_calls[1].slot, 21u);
  EXPECT_EQ(slot_calls[1].r4, 8u);
  EXPECT_EQ(slot_calls[2].slot, 20u);
  EXPECT_EQ(slot_calls[2].r4, 0u);
  std::vector<uint32_t> ran;
  fake(kStateCode, [&](PPCContext& c, uint8_t*) { ran.push_back(guest::r32(c.r4)); });
  // Here the word at +64 is called directly as a routine, and r4 must arrive unchanged.
  put_u32(node + 64, kStateCode);
  run(sub_82563F70, node, 12);
  EXPECT_EQ(ran, std::vector<uint32_t>{12});
}

}  // namespace
}  // namespace velra::test
