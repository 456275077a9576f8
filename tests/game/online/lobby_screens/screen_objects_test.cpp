// The shared operations of the online screen objects: prompts collected along
// the focus chain, the caption bar, the enter and leave steps, focus actions
// and the per-child routines reached through their addresses.
#include "online_screen_fixture.h"
#include "ui/text_messages/message_box.h"
#include "ui/window_manager/window_manager.h"

namespace velra::test {
namespace {

namespace on = game::online;

constexpr uint32_t kScreen = 0x83E62000;
constexpr uint32_t kMenu = 0x83E62200;   // child of the screen
constexpr uint32_t kItem = 0x83E62400;   // child of the menu, the focused object
constexpr uint32_t kOther = 0x83E62600;  // another child
// Prompt entries are three words each: a condition routine or 0, a button id and a text id, so
// entry n sits at 12 * n. Tests that offer prompts from several objects place their tables 0x40
// apart.
constexpr uint32_t kEntries = 0x83E63000;
constexpr uint32_t kYes = 0x82A79580;  // condition routines
constexpr uint32_t kNo = 0x82A79584;
constexpr uint32_t kCaptionLine = 0x83DC939C;  // the caption's dialogue-line request
// Marker written into the watched caption words. A refresh is noticed only because it stores
// something else there, so the marker must differ from whatever a refresh writes.
constexpr uint32_t kUnseen = 0x55;
// Button ids of prompt slots 0..3.
constexpr uint32_t kB0 = 0xB00, kB1 = 0xB01, kB2 = 0xB02, kB3 = 0xB03;

// Builds the chain screen, menu, item with the focus on the item, so that prompts are gathered
// from the innermost object outwards. Tests change owners, offers or slot answers, run one guest
// routine and read the guest memory and the logged slot calls.
class ScreenObjectsTest : public OnlineScreenFixture {
 protected:
  void SetUp() override {
    OnlineScreenFixture::SetUp();
    // An entry names a button, not a slot; this table decides the slot. With these values an entry
    // for 0xB02 lands in slot 2.
    put_u32(on::kPromptButtons, kB0);
    put_u32(on::kPromptButtons + 4, kB1);
    put_u32(on::kPromptButtons + 8, kB2);
    put_u32(on::kPromptButtons + 12, kB3);
    fake(kYes, Answer([](PPCContext& c, uint8_t*) { c.r3 = 1; }));
    fake(kNo, Answer([](PPCContext& c, uint8_t*) { c.r3 = 0; }));
    make_object(kScreen);
    make_object(kMenu, kScreen);
    make_object(kItem, kMenu);
    object(kScreen).focus = kItem;
    // The results are dropped on purpose: the calls only arm both markers, so the first look in a
    // test reports what that test caused.
    box_shown();
    line_shown();
  }
  // Four text sources of 8 bytes start at offset 92, so source 2 is at 108 and the end, 124, is
  // where list_a begins.
  uint32_t source(uint32_t k) const { return kScreen + 92 + 8 * k; }
  void step() { run(sub_8255BC88, kScreen); }
  // Whether the caption's refresh re-issued the message box (its legends) or
  // the message line since the last look; the change bits are cleared then.
  bool box_shown() {
    // The word is read before it is marked again; the other order would report no refresh at all.
    const bool shown = u32(game::message_box::kKind) != kUnseen;
    put_u32(game::message_box::kKind, kUnseen);
    return shown;
  }
  bool line_shown() {
    const bool shown = u32(kCaptionLine) != kUnseen;
    put_u32(kCaptionLine, kUnseen);
    return shown;
  }
};

TEST_F(ScreenObjectsTest, InnermostObjectKeepsAButtonAndListsGoToTheCaption) {
  offer(kItem, kEntries, {{0, kB2, 301}});
  // The menu is reached before the screen, but the condition on its button 0 entry fails, so that
  // slot stays free for an object further out.
  offer(kMenu, kEntries + 0x40, {{kNo, kB0, 351}, {0, kB3, 352}});
  offer(kScreen, kEntries + 0x80, {{0, kB2, 401}, {kYes, kB0, 402}, {0, kB1, 403}});
  step();
  const auto& s = object(kScreen);
  EXPECT_EQ(s.slots[0].object.get(), kScreen) << "the menu's condition answered 0";
  // The screen's second entry, 12 bytes in, won slot 0; its first lost slot 2 to the item.
  EXPECT_EQ(s.slots[0].entry.get(), kEntries + 0x80 + 12);
  EXPECT_EQ(s.slots[1].object.get(), kScreen);
  EXPECT_EQ(s.slots[2].object.get(), kItem) << "the inner object offered it first";
  EXPECT_EQ(s.slots[3].object.get(), kMenu);
  EXPECT_EQ(s.sources[0].text_id.get(), 402u);
  EXPECT_EQ(s.sources[1].text_id.get(), 403u);
  EXPECT_EQ(s.sources[2].text_id.get(), 301u);
  EXPECT_EQ(s.sources[3].text_id.get(), 352u);
  // list_a gathers the filled slots among 0 and 1, list_b those among 2 and 3.
  EXPECT_EQ(s.list_a.count.get(), 2u);
  EXPECT_EQ(s.list_a.sources[0].get(), source(0));
  EXPECT_EQ(s.list_a.sources[1].get(), source(1));
  EXPECT_EQ(s.list_b.count.get(), 2u);
  EXPECT_EQ(s.list_b.sources[0].get(), source(2));
  EXPECT_EQ(s.list_b.sources[1].get(), source(3));
  EXPECT_EQ(on::caption_bar(base).list_a.get(), kScreen + 124);
  EXPECT_EQ(on::caption_bar(base).list_b.get(), kScreen + 140);
  EXPECT_TRUE(box_shown());
  EXPECT_FALSE(line_shown()) << "only the prompts changed";
  EXPECT_EQ(on::caption_bar(base).changed.get(), 0u);
  EXPECT_EQ(object(kScreen).word56.get(), 4u);
  EXPECT_EQ(calls_of(20).size(), 1u);

  // The same prompts next frame: no caption refresh.
  step();
  EXPECT_FALSE(box_shown());
}

TEST_F(ScreenObjectsTest, FocusChainStopsWherePassingOnIsRefused) {
  offer(kItem, kEntries, {{0, kB1, 301}});
  offer(kScreen, kEntries + 0x80, {{0, kB2, 401}});
  // The item's own prompt is still taken, but the walk ends there, so the screen's entry for slot
  // 2 is not collected.
  slot_answers[{kItem, on::kSlotPassOn}] = 0;
  step();
  const auto& s = object(kScreen);
  EXPECT_EQ(s.slots[1].object.get(), kItem);
  EXPECT_EQ(s.slots[2].object.get(), 0u);
  // A list of slot 1 alone: its one source is text source 1.
  EXPECT_EQ(s.list_a.count.get(), 1u);
  EXPECT_EQ(s.list_a.sources[0].get(), source(1));
  EXPECT_EQ(s.list_b.count.get(), 0u);
  // An empty list is handed to the caption as a null pointer, not as the address of a list with
  // count 0.
  EXPECT_EQ(on::caption_bar(base).list_b.get(), 0u);
  // An object that takes no part offers nothing but passes on.
  slot_calls.clear();
  slot_answers[{kItem, on::kSlotPassOn}] = 1;
  slot_answers[{kItem, on::kSlotTakesPart}] = 0;
  step();
  EXPECT_EQ(object(kScreen).slots[1].object.get(), 0u);
  EXPECT_EQ(object(kScreen).slots[2].object.get(), kScreen);
}

TEST_F(ScreenObjectsTest, ScreenThatTakesNoPartClearsItsPromptsAndSkipsTheAfterStep) {
  offer(kScreen, kEntries, {{0, kB0, 401}});
  step();
  ASSERT_EQ(object(kScreen).list_a.count.get(), 1u);
  // This look also arms the marker again, so the one after the second step sees only the refresh
  // caused by emptying the list.
  EXPECT_TRUE(box_shown());
  slot_calls.clear();
  slot_answers[{kScreen, on::kSlotTakesPart}] = 0;
  step();
  EXPECT_EQ(object(kScreen).slots[0].object.get(), 0u);
  EXPECT_EQ(object(kScreen).list_a.count.get(), 0u);
  EXPECT_EQ(on::caption_bar(base).list_a.get(), 0u);
  EXPECT_TRUE(box_shown()) << "the emptied list is shown";
  EXPECT_TRUE(calls_of(12).empty());
  EXPECT_TRUE(calls_of(20).empty());
}

TEST_F(ScreenObjectsTest, InputLockCountsDownToZeroOnly) {
  // Only positive values count down. The -1 that the enter step leaves behind must stay: a plain
  // "not zero" test would turn it into -2.
  for (auto [before, after] : {std::pair{3, 2}, {1, 0}, {0, 0}, {-1, -1}}) {
    object(kScreen).input_lock = before;
    step();
    EXPECT_EQ(object(kScreen).input_lock.get(), after) << before;
  }
}

TEST_F(ScreenObjectsTest, OwnerCycleEndsTheFocusWalk) {
  // The owner links now have no top, so a walk that waits for a null owner would never return. The
  // screen's prompt must still be found within the bound checked below.
  object(kScreen).owner = kItem;  // screen -> item -> menu -> screen ...
  offer(kScreen, kEntries, {{0, kB0, 401}});
  step();
  EXPECT_EQ(object(kScreen).slots[0].object.get(), kScreen);
  EXPECT_LE(calls_of(12).size(), 32u);
}

TEST_F(ScreenObjectsTest, CommonEnterFocusesTheScreenWithoutAFocusedChild) {
  for (uint32_t focus : {kItem, 0u}) {
    SCOPED_TRACE(focus);
    clear_calls();
    slot_calls.clear();
    object(kScreen).focus = focus;
    // Stale counts and a running lock are planted so that the values checked afterwards can only
    // come from the enter step.
    object(kScreen).list_a.count = 2;
    object(kScreen).list_b.count = 1;
    object(kScreen).input_lock = 8;
    run(sub_8255BC18, kScreen);
    EXPECT_EQ(object(kScreen).input_lock.get(), -1) << "the children's reset";
    const uint32_t focused = focus != 0 ? focus : kScreen;
    EXPECT_EQ(object(kScreen).focus.get(), focused);
    ASSERT_EQ(calls_of(on::kSlotFocusGained).size(), 1u);
    EXPECT_EQ(calls_of(on::kSlotFocusGained)[0].object, focused);
    // The loss is reported only when a focus was already set, even though the same object then
    // gains it again.
    EXPECT_EQ(calls_of(on::kSlotFocusLost).size(), focus != 0 ? 1u : 0u);
    ASSERT_EQ(calls_of(11).size(), 1u);
    // Slot 11 serves both directions: it receives 1 on entering and 0 on leaving.
    EXPECT_EQ(calls_of(11)[0].r4, 1u);
    EXPECT_EQ(object(kScreen).list_a.count.get(), 0u);
    EXPECT_EQ(object(kScreen).list_b.count.get(), 0u);
  }
}

TEST_F(ScreenObjectsTest, FocusGainedShowsTheWidgetsHelpTextOnlyWhenItChanges) {
  struct Case {
    void (*routine)(PPCContext&, uint8_t*);
    uint32_t help;
  };
  // The two routines read the help text id from different words of the widget: the first from back
  // (77), the second from focus (88).
  for (const Case c : {Case{sub_8255AF58, 77}, Case{sub_8255AFD8, 88}}) {
    clear_calls();
    object(kOther).focused = 0;
    object(kOther).back = 77;
    object(kOther).focus = 88;
    // A text id unlike both help ids, so that the first call counts as a change.
    on::caption_bar(base).text_id = 5;
    run(c.routine, kOther);
    EXPECT_EQ(object(kOther).focused, 1);
    EXPECT_EQ(on::caption_bar(base).text_id.get(), c.help);
    EXPECT_TRUE(line_shown());
    EXPECT_FALSE(box_shown()) << "only the text changed";
    EXPECT_EQ(on::caption_bar(base).changed.get(), 0u);
    run(c.routine, kOther);
    EXPECT_FALSE(line_shown()) << "the same text again";
  }
}

TEST_F(ScreenObjectsTest, FocusActionGivesTheTopmostOwnersFocus) {
  make_object(kOther, kScreen);
  // Here back names the object that is to receive the focus. It is outside the item's own branch,
  // so the change has to be recorded at the common owner, the screen.
  object(kItem).back = kOther;
  EXPECT_EQ(run(sub_8255B800, kItem), 1u);
  EXPECT_EQ(object(kScreen).focus.get(), kOther) << "the topmost owner's focus";
  ASSERT_EQ(calls_of(on::kSlotFocusGained).size(), 1u);
  EXPECT_EQ(calls_of(on::kSlotFocusGained)[0].object, kOther);
  ASSERT_EQ(calls_of(on::kSlotFocusLost).size(), 1u);
  EXPECT_EQ(calls_of(on::kSlotFocusLost)[0].object, kItem);
}

TEST_F(ScreenObjectsTest, LeaveClosesTheCaptionWindowOnTheWayToTheMenuScreens) {
  constexpr uint32_t kWindowId = 3;
  // Binds window slot 1 to window 3, the window whose state the cases set and check.
  put_u8(game::ui::kSlotMap + 1, kWindowId);
  struct Case {
    uint32_t next;
    uint32_t state;
    uint32_t closed_state;  // what the window shows afterwards
  };
  const Case cases[] = {
      {0x82E2923C, game::ui::kWindowOpen, game::ui::kWindowClosing},
      {0x82E2923C, game::ui::kWindowClosed, game::ui::kWindowClosed},
      {0x82E29378, game::ui::kWindowOpen, game::ui::kWindowOpen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.next);
    slot_calls.clear();
    on::screen_stack(base).pending_next = c.next;
    game::ui::window(base, kWindowId).state = c.state;
    object(kScreen).input_lock = 0;
    run(sub_8255C608, kScreen);
    ASSERT_EQ(calls_of(11).size(), 1u);
    EXPECT_EQ(calls_of(11)[0].r4, 0u);
    // Leaving sets the lock to 8, which the screen's step would bring to 0 in eight runs.
    EXPECT_EQ(object(kScreen).input_lock.get(), 8);
    // The closing case asks only that the window is no longer open; the others compare the exact
    // state.
    if (c.closed_state == game::ui::kWindowClosing) {
      EXPECT_NE(game::ui::window(base, kWindowId).state.get(), game::ui::kWindowOpen);
    } else {
      EXPECT_EQ(game::ui::window(base, kWindowId).state.get(), c.closed_state);
    }
  }
}

TEST_F(ScreenObjectsTest, StatisticsLeaveCallsSlot24ThenDiscardsTheView) {
  // Both words start out non-zero, so the zeros checked below show that the leave step cleared
  // them.
  put_u32(0x83C24AA0, 2);       // a ready view
  put_u32(0x83C24AA0 + 8, 11);  // of leaderboard 11
  run(sub_8255D1C0, kScreen);
  EXPECT_EQ(calls_of(24).size(), 1u);
  EXPECT_EQ(u32(0x83C24AA0), 0u) << "the view destroyed";
  EXPECT_EQ(u32(0x83C24AA0 + 8), 0u);
}

TEST_F(ScreenObjectsTest, PerChildRoutinesAreReachedThroughTheirAddresses) {
  for (uint32_t routine : {on::kPerChildReset, on::kPerChildLeave, on::kPerChildStep}) {
    SCOPED_TRACE(routine);
    // Set again for each routine, because the reset and leave routines clear it while the step
    // must leave it at 1.
    object(kOther).focused = 1;
    PPCFunc** slot = guest::indirect_slot(base, routine);
    // Checked before the call, which goes through this same table and needs a filled entry for the
    // address.
    ASSERT_TRUE(slot != nullptr && *slot != nullptr) << "an entry of the indirect-call table";
    ctx.r3 = kOther;
    guest::call_indirect(ctx, base, routine);
    EXPECT_EQ(object(kOther).focused, routine == on::kPerChildStep ? 1 : 0);
  }
}

}  // namespace
}  // namespace velra::test
