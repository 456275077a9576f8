// The vacation mode-switch screen: the entry's set-up (work area, screen-state
// entry 0, scene track), the update that applies the requested mode once the
// entry has finished, and the mode switch's task holds and effects.
#include <map>

#include "core/main_loop/main_loop.h"
#include "location_screen_fixture.h"
#include "platform/xam/user_contexts.h"
#include "platform/xam/xam.h"
#include "scene/scene_timeline/timeline_records.h"
#include "task_frames.h"
#include "ui/text_messages/display_items.h"
#include "ui/window_manager/window_manager.h"

namespace velra::test {
namespace {

namespace st = game::scene_timeline;

constexpr uint32_t kManager = 0x834BCFE0, kParams = 0x83900000;
// The slot array is reached through a pointer word that SetUp stores at 0x839BC0F0 + 928, so the
// code under test and slot() agree on the address.
constexpr uint32_t kTrackSlots = 0x83800000;
constexpr uint32_t kCurrentTrack = 0x839BC0F0 + 968;
constexpr uint32_t kTextObject = 0x82E53F1C, kTextFlags = 0x82E53F28;
// task_flags reads exactly these ids, and the expected maps must list all of them, since maps with
// different keys compare unequal.
constexpr uint32_t kTasks[] = {3, 4, 9, 10, 12, 13, 14};

// Drives the screen at three levels: enter runs the set-up, update runs one step of the screen,
// and switch_to calls the mode switch directly with no entry step involved. All three work on the
// parameter record at kParams, and the tests look at that record and at the guest state the calls
// change.
class VacModeSwitchTest : public LocationScreenTest {
 protected:
  void SetUp() override {
    LocationScreenTest::SetUp();
    put_u32(0x839BC0F0 + 928, kTrackSlots);
    // All ones means that no track is current.
    put_u32(kCurrentTrack, 0xFFFFFFFF);
    put_u8(kManager, 6);  // this screen
  }
  uint32_t slot(uint32_t k) const { return kTrackSlots + st::kSlotSize * k; }
  void set_track_active(uint32_t k, bool on) {
    put_u32(slot(k) + offsetof(st::SceneTrackSlot, active), on ? 1 : 0);
  }
  // The record is four words: current mode, requested mode, the mode last left, and a counter that
  // a switch resets to 0. 99 and 40 are markers, so a test can tell whether the last two were
  // written.
  void set_params(uint32_t mode, uint32_t requested) {
    put_u32(kParams, mode);
    put_u32(kParams + 4, requested);
    put_u32(kParams + 8, 99);
    put_u32(kParams + 12, 40);
  }
  // The set-up runs inside TaskFrames, which is given fake so it can replace guest functions. A
  // failed ASSERT here leaves this helper but not the test that called it.
  void enter() {
    TaskFrames task(
        ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); }, [] {});
    ctx.r3 = kManager;
    ctx.r4 = kParams;
    sub_826D01F8(ctx, base);
    ASSERT_EQ(guest::r32(ctx.r3), 1u);
  }
  void update() {
    ctx.r3 = kManager;
    ctx.r4 = kParams;
    sub_826D0508(ctx, base);
    ASSERT_EQ(guest::r32(ctx.r3), 1u);
  }
  // Takes the record itself and not the manager, so the effects of a mode can be tested without an
  // entry that has finished.
  void switch_to(uint32_t mode) {
    ctx.r3 = kParams;
    ctx.r4 = mode;
    sub_826D0A88(ctx, base);
  }
  void set_tasks(std::map<uint32_t, uint32_t> flags) {
    for (auto [id, f] : flags) game::task(base, id).flags = f;
  }
  std::map<uint32_t, uint32_t> task_flags() {
    std::map<uint32_t, uint32_t> out;
    for (uint32_t id : kTasks) out[id] = game::task(base, id).flags.get();
    return out;
  }
};

// The area is filled with a pattern that includes one guard word on each side, so both a missed
// word and a clear that runs too far are found. The exception from 0x83972590 up to 0x839725FC is
// 0x6C bytes, which is 27 words set to all ones.
TEST_F(VacModeSwitchTest, EntryClearsTheWorkAreaButTwentySevenWordsAndArmsEntryZero) {
  constexpr uint32_t first = 0x83971C38, end = 0x8397266C;
  for (uint32_t a = first - 4; a < end + 4; a += 4) put_u32(a, 0x5A5A5A5A);
  put_bytes(0x834BC8E8, std::vector<uint8_t>(60, 0x5A).data(), 60);
  put_u32(0x83426228, 3);  // the user of cast slot 0, signed in online
  platform::xam::SetSignInState(3, 2);
  // Contexts from earlier calls are dropped first, so the values read at the end come from this
  // entry.
  platform::xam::ClearUserContexts();
  enter();

  for (uint32_t a = first; a < end; a += 4) {
    uint32_t want = a >= 0x83972590 && a < 0x839725FC ? 0xFFFFFFFF : 0;
    if (a == 0x8397251C) want = 1;  // the save step, run after the clear, finds no device
    ASSERT_EQ(u32(a), want) << std::hex << a;
  }
  EXPECT_EQ(u32(first - 4), 0x5A5A5A5Au);
  EXPECT_EQ(u32(end), 0x5A5A5A5Au);

  EXPECT_EQ(u32(kParams), 0u);
  EXPECT_EQ(u32(kParams + 4), 0u) << "the first finished step applies mode 0";
  EXPECT_EQ(u32(kParams + 8), 12u);
  EXPECT_EQ(u32(kParams + 12), 0u);
  EXPECT_EQ(scene().scene_active.get(), 1u);
  EXPECT_EQ(u32(0x82E2DD24), 1u);

  auto& e = entry0();
  // State 0 with one condition and nothing queued: the entry is waiting on the function at
  // 0x826E4450. Until it finishes, update leaves the requested mode alone.
  EXPECT_EQ(e.state.get(), 0);
  EXPECT_EQ(e.previous.get(), 2);
  for (const auto& q : e.queue) EXPECT_EQ(q.get(), 2);
  EXPECT_EQ(e.condition[0].get(), 0x826E4450u);
  EXPECT_EQ(e.condition[1].get(), 0u);
  EXPECT_EQ(e.argument[0].get(), 0u);
  EXPECT_EQ(e.conditions, 1);
  EXPECT_EQ(e.wait_mode, 1);
  EXPECT_EQ(e.queued, 0);
  EXPECT_EQ(e.spare.get(), -1);

  EXPECT_EQ(platform::xam::UserContext(3, 5), 6u) << "the menu presence of cast slot 0's user";
  EXPECT_EQ(platform::xam::UserContext(3, 0x8001), 0u);
  platform::xam::ClearUserContexts();
  platform::xam::RestoreSignIns();
}

// Each list is a pointer and a count, eight bytes together. List 43 ends at 0x82E16B50, just where
// the default pointer sits, so index 44 read as a list would pick up the default's pointer. The
// expected all ones shows that the index is checked first.
TEST_F(VacModeSwitchTest, EntryRequestsTheSceneTrackWithTheFirstListValue) {
  constexpr uint32_t kLists = 0x82E169F0, kDefault = 0x82E16B50;
  put_u32(kDefault, 0x83A10000);
  put_u16(0x83A10000, 0x0123);
  put_u32(kLists + 8 * 43, 0x83A20000);
  // The top bit is set so the test sees that the 16-bit value is widened without its sign: 0x8001
  // is expected, not 0xFFFF8001.
  put_u16(0x83A20000, 0x8001);
  put_u16(0x83A20002, 0x0777);
  scene().ambient = 2;
  struct {
    uint8_t entry;
    int32_t count;
    bool slot0_active;
    uint32_t slot, value;
  } const cases[] = {
      {44, 1, true, 0, 0xFFFFFFFF},  // past the lists
      {43, 2, true, 0, 0x8001},      // its own list, the first of two values
      {43, 0, true, 0, 0x0123},      // empty: the default list
      {43, -1, true, 0, 0x0123},    {43, 2, false, 2, 0x8001},  // slot 0 inactive: the current slot
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.entry} << " " << c.count << " " << c.slot0_active);
    // Cleared in all eight slots before each case, because a kind 3 left by the case before would
    // hide a request that was not made.
    for (uint32_t k = 0; k < 8; ++k) put_u32(slot(k) + offsetof(st::SceneTrackSlot, shotKind), 0);
    put_u8(0x82AB0230 + 16, c.entry);
    put_u32(kLists + 8 * 43 + 4, static_cast<uint32_t>(c.count));
    // Slot 2 is current before each entry. When slot 0 is active it becomes current and gets the
    // request; when it is inactive, slot 2 stays current and gets it.
    set_track_active(0, c.slot0_active);
    set_track_active(2, true);
    put_u32(kCurrentTrack, 2);
    enter();
    EXPECT_EQ(u32(kCurrentTrack), c.slot);
    const uint32_t s = slot(c.slot);
    EXPECT_EQ(u32(s + offsetof(st::SceneTrackSlot, shotKind)), 3u);
    const uint32_t block = s + offsetof(st::SceneTrackSlot, shotParams);
    EXPECT_EQ(u32(block), 1u);
    EXPECT_EQ(u32(block + 4), 1u);
    EXPECT_EQ(u32(block + 8), 2u);
    EXPECT_EQ(u32(block + 20), c.value);
  }
}

// Covers the three ways an update can go, in order: the entry finishes, is idle, or is still
// waiting. The order matters, since the idle part relies on the state the first update leaves
// behind.
TEST_F(VacModeSwitchTest, UpdateAppliesTheRequestedModeWhenTheEntryFinishes) {
  auto& e = entry0();
  // A step that finishes (state 3, nothing queued) applies mode 5.
  set_params(2, 5);
  e.state = 3;
  update();
  EXPECT_EQ(u32(kParams), 5u);
  // The mode that was left, 2, replaces the marker 99.
  EXPECT_EQ(u32(kParams + 8), 2u);
  EXPECT_EQ(u32(kParams + 4), 7u) << "mode 5 asks for mode 7 next";
  EXPECT_EQ(u32(kParams + 12), 0u);

  // An idle entry (state 2) runs the sequence step instead: in mode 0 it
  // speaks the fixed line, whose message leads to mode 1.
  set_params(0, 5);
  update();
  EXPECT_EQ(u32(kParams), 0u);
  // Counted up from 40 and not reset, which shows that no mode switch took place.
  EXPECT_EQ(u32(kParams + 12), 41u);
  EXPECT_EQ(u32(kParams + 4), 1u) << "the sequence step ran on the record";

  // A step still waiting in state 0 does neither.
  set_params(0, 5);
  e.state = 0;
  e.conditions = 0;
  e.frames = 0;
  // With no conditions left, the minimum of 5 frames against 0 elapsed is what keeps the step
  // waiting.
  e.minimum_frames = 5;
  update();
  EXPECT_EQ(u32(kParams), 0u);
  EXPECT_EQ(u32(kParams + 4), 5u);
}

// Mode 12 sends the manager back to the screen in its history, here 1, and still passes through
// the normal switch: the mode becomes 12, the mode left is 7, and the request stays 12.
TEST_F(VacModeSwitchTest, RequestedModeTwelveGoesBackAndStillSwitches) {
  auto& m = game::screens::manager(base);
  m.depth = 1;
  m.history[0] = 1;
  m.history_mode = 0;
  set_params(7, 12);
  entry0().state = 3;
  update();
  EXPECT_EQ(m.redirect_argument.get(), 16);
  EXPECT_EQ(m.history_mode.get(), 4);
  EXPECT_EQ(m.state.get(), game::screens::kStateReturning);
  EXPECT_EQ(m.next, 1);
  EXPECT_EQ(u32(kParams), 12u);
  EXPECT_EQ(u32(kParams + 8), 7u);
  EXPECT_EQ(u32(kParams + 4), 12u);
}

// Every mode that suspends tasks resumes the same ones when it is left; a
// task not in use is left as it is either way.
TEST_F(VacModeSwitchTest, LeavingAModeResumesOnlyTheTasksItHeld) {
  // Bit 0 marks a task in use and bit 1 a suspended one, so 3 is held, 1 is running, and 2 is
  // suspended but not in use. Leaving mode 5 turns 3 into 1 for tasks 3, 9, 10, 12 and 14, while
  // task 13 keeps its 2.
  struct {
    uint32_t from;
    std::map<uint32_t, uint32_t> after;
  } const cases[] = {
      {5, {{3, 1}, {4, 3}, {9, 1}, {10, 1}, {12, 1}, {13, 2}, {14, 1}}},
      {8, {{3, 3}, {4, 3}, {9, 3}, {10, 1}, {12, 3}, {13, 2}, {14, 1}}},
      {3, {{3, 1}, {4, 3}, {9, 1}, {10, 1}, {12, 1}, {13, 2}, {14, 3}}},
      {4, {{3, 3}, {4, 3}, {9, 3}, {10, 3}, {12, 3}, {13, 2}, {14, 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    set_tasks({{3, 3}, {4, 3}, {9, 3}, {10, 3}, {12, 3}, {13, 2}, {14, 3}});
    set_params(c.from, 0);
    // Mode 7 suspends none of these tasks, so the flags afterwards show the effect of leaving the
    // old mode alone.
    switch_to(7);
    EXPECT_EQ(task_flags(), c.after);
    EXPECT_EQ(u32(kParams), 7u);
    EXPECT_EQ(u32(kParams + 8), c.from);
  }
}

// The reverse of the test above: tasks in use start at 1 and become 3 when the new mode holds
// them, while task 13, not in use, stays 0. Mode 7 is the row in which nothing changes. A change
// to a mode's set of tasks has to be made in both tables.
TEST_F(VacModeSwitchTest, EnteringAModeSuspendsItsTasksInUse) {
  put_u32(0x82E53F1C, 0x83A30000);  // the text object's method table, slot 2 empty
  struct {
    uint32_t to;
    std::map<uint32_t, uint32_t> after;
  } const cases[] = {
      {5, {{3, 3}, {4, 1}, {9, 3}, {10, 3}, {12, 3}, {13, 0}, {14, 3}}},
      {8, {{3, 1}, {4, 1}, {9, 1}, {10, 3}, {12, 1}, {13, 0}, {14, 3}}},
      {3, {{3, 3}, {4, 1}, {9, 3}, {10, 3}, {12, 3}, {13, 0}, {14, 1}}},
      {7, {{3, 1}, {4, 1}, {9, 1}, {10, 1}, {12, 1}, {13, 0}, {14, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    set_tasks({{3, 1}, {4, 1}, {9, 1}, {10, 1}, {12, 1}, {13, 0}, {14, 1}});
    set_params(0, 0);
    switch_to(c.to);
    EXPECT_EQ(task_flags(), c.after);
  }
}

// Modes 5 and 8 both stop the channel and clear the word at 0x82B85498, but differ afterwards:
// mode 5 asks for mode 7 and leaves the byte at 0x833B8514 set, while mode 8 asks for mode 12 and
// clears it.
TEST_F(VacModeSwitchTest, PromptModesStopTextChannelZeroAndAskForModeSeven) {
  auto& channel = game::ui_text::display_item_set(base).items[0];
  for (uint32_t mode : {5u, 8u}) {
    SCOPED_TRACE(mode);
    // Armed again on each pass, because the switch before it has left the channel idle and the
    // word cleared.
    channel.phase = game::ui_text::kItemFadeIn;
    put_u32(0x82B85498, 1);
    put_u8(0x833B8514, 1);
    set_params(0, 0);
    switch_to(mode);
    EXPECT_EQ(channel.phase.get(), game::ui_text::kItemIdle);
    EXPECT_EQ(u32(0x82B85498), 0u);
    EXPECT_EQ(u32(kParams + 4), mode == 5 ? 7u : 12u);
    EXPECT_EQ(u8(0x833B8514), mode == 8 ? 0 : 1);
  }
}

// The flags are added to what is there: 0x10 | 0x80 | 0x01 = 0x91, and mode 7 then adds 0x2000 to
// give 0x2091. The second switch follows without a reset, so its expected value depends on the
// first.
TEST_F(VacModeSwitchTest, ModeSixStartsAOneFrameFadeAndSetsTheTextFlags) {
  put_u32(kTextFlags, 0x10);
  put_u32(0x83DA3504, 5);
  put_u32(0x83DA3508, 6);
  set_params(0, 0);
  switch_to(6);
  const auto& item = game::ui_text::display_item_set(base).items[0];
  EXPECT_EQ(item.kind, 0);
  EXPECT_EQ(item.variant, 1);
  EXPECT_EQ(item.stay, 1);
  EXPECT_EQ(item.curve.get(), 1u);
  EXPECT_EQ(item.length.get(), 1);
  EXPECT_EQ(item.phase.get(), game::ui_text::kItemFadeIn);
  EXPECT_EQ(u32(kTextFlags), 0x91u);
  EXPECT_EQ(u32(0x83DA3504), 0u);
  EXPECT_EQ(u32(0x83DA3508), 0u);
  EXPECT_EQ(u32(kParams + 4), 7u);
  switch_to(7);
  EXPECT_EQ(u32(kTextFlags), 0x2091u);
  EXPECT_EQ(u32(kParams + 4), 12u);
}

TEST_F(VacModeSwitchTest, ModeThreeStartsTheSceneAndReleasesTrackSix) {
  put_u32(kTextObject, 0x83A30000);
  // Offset 8 is slot 2 of the method table. The fake stands at that address and keeps r3, which
  // must be the text object itself.
  put_u32(0x83A30000 + 8, 0x82A79200);
  uint32_t method_r3 = 0;
  fake(0x82A79200, [&](PPCContext& c, uint8_t*) { method_r3 = guest::r32(c.r3); });
  put_u32(kTextFlags, 0x80);
  set_track_active(6, true);
  put_u32(slot(6) + offsetof(st::SceneTrackSlot, mode_argument), 4);
  put_u32(slot(6) + offsetof(st::SceneTrackSlot, current_slot), 1);
  put_u32(kCurrentTrack, 6);
  put_u32(0x82E2DDC8, 0x1234);
  put_u8(0x833B8514, 1);
  put_u32(0x83DA3504, 5);
  // All ones, so that the zero bytes the caption writes can be told from memory it did not touch.
  put_u32(0x83DC9300 + 8, 0xFFFFFFFF);
  put_u32(0x83DC9300 + 12, 0xFFFFFFFF);
  // Any value other than 0 will do here, since the test looks for the change to mode 0.
  put_u32(0x83975798, 7);  // the scene mode last set
  set_params(0, 0);
  switch_to(3);
  EXPECT_EQ(method_r3, kTextObject);
  EXPECT_EQ(u32(kTextFlags), 0x81u);
  EXPECT_EQ(u32(slot(6) + offsetof(st::SceneTrackSlot, mode_argument)), 0u);
  EXPECT_EQ(u32(slot(6) + offsetof(st::SceneTrackSlot, active)), 0u);
  EXPECT_EQ(u32(slot(6) + offsetof(st::SceneTrackSlot, current_slot)), 0u);
  EXPECT_EQ(u32(kCurrentTrack), 0xFFFFFFFFu);
  EXPECT_EQ(u32(0x82E2DDC8), 0u);
  EXPECT_EQ(u8(0x833B8514), 0);
  EXPECT_EQ(u32(0x83DA3504), 0u);
  // The title caption: colour bytes 0, 170, 2 and no backdrop or blink.
  EXPECT_EQ(u32(0x83DC9300 + 8), 0x00AA0200u);
  EXPECT_EQ(u32(0x83DC9300 + 12), 0u);
  EXPECT_EQ(u16(0x83DC9300 + 20), 0xFFFF);
  EXPECT_EQ(u32(0x83975798), 0u) << "the vacation scene switched to mode 0";
  // The scene switch makes the running track 6 current, so the release
  // clears the current track even when another one was current before.
  set_track_active(6, true);
  put_u32(kCurrentTrack, 2);
  set_params(0, 0);
  switch_to(3);
  EXPECT_EQ(u32(kCurrentTrack), 0xFFFFFFFFu);
}

TEST_F(VacModeSwitchTest, ModeOneFadesTheMusicOut) {
  constexpr uint32_t kController = 0x83A40000;
  // The controller is found through two pointers, the word at 0x8398A3F4 and then offset 124 of
  // what it points to, and both must be set before the switch.
  put_u32(0x8398A3F4, 0x83A50000);
  put_u32(0x83A50000 + 124, kController);
  put_u32(kController + 8484, 1);
  put_u32(kController + 6480, 5);  // playing
  set_params(0, 0);
  switch_to(1);
  EXPECT_EQ(u32(kController + 8484), 0u);
  EXPECT_EQ(u32(kController + 6480), 8u) << "fading";
}

TEST_F(VacModeSwitchTest, ModeNineEndsTheVacationOfTheCurrentGirl) {
  set_current(4);
  auto& window = game::ui_text::dialogue_stack(base).window;
  window.state = game::ui::kWindowOpen;
  set_params(0, 0);
  // The clock byte starts at 20 and the counter at 3, so the change to -1 and the step to 4 can
  // both be seen.
  put_u8(0x83989EA7, 20);
  put_u16(0x83986D98 + 12564, 3);
  switch_to(9);
  // The vacation start winds the clock back and counts the vacation.
  EXPECT_EQ(static_cast<int8_t>(u8(0x83989EA7)), -1);
  EXPECT_EQ(u16(0x83986D98 + 12564), 4u);
  EXPECT_EQ(u8(0x83986D98 + 12562), 4) << "the girl recorded";
  // Then the play time is committed with resume kind -1 for girl 4 (the
  // marks at 0 clamp: her word takes 0xFFFFFFFF ticks).
  EXPECT_TRUE(tables_packed(base));
  EXPECT_EQ(u8(0x83989EC6), 0xFF);
  EXPECT_EQ(girl(4).play_time.get(), 0xFFFFFFFFu);
  EXPECT_EQ(window.state.get(), game::ui::kWindowClosing);
}

// The request is read by raw offset and width, so the test fixes its layout as well as its values:
// two 16-bit fields, a word, a byte at 8, and words at 12 and 16.
TEST_F(VacModeSwitchTest, ModeElevenOpensTheMessageWindow) {
  set_params(0, 0);
  switch_to(11);
  constexpr uint32_t r = game::ui::kPopupRequest;
  EXPECT_EQ(u16(r), 300);
  EXPECT_EQ(u16(r + 2), 200);
  EXPECT_EQ(u32(r + 4), 0x01000000u);
  EXPECT_EQ(u8(r + 8), 255);
  EXPECT_EQ(u32(r + 12), 0u);
  EXPECT_EQ(u32(r + 16), 0u);
  EXPECT_EQ(u32(game::ui::kPopupUp), 1u);
}

}  // namespace
}  // namespace velra::test
