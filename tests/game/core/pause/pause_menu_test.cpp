// The pause menu: opening from a cast slot's pad, the item list, the
// confirmation with its closing countdown, and the close that resumes play.
#include <vector>

#include "core/main_loop/main_loop_test.h"
#include "core/game_flow/game_flow.h"
#include "sound_probe.h"

namespace velra::test {
namespace {

using namespace velra::game;
using namespace velra::game::flow;

// Guest addresses of the menu record and of the state around it that the tests plant and read
// back. The tests go through two entry points: driver runs the whole frame step, which opens the
// menu, updates it and closes it, while update runs the open menu's own step and hands back its
// result without closing. Pad input is written into the cast records before each call, and the
// outcome is read from the menu bytes, the task flags, the played sounds and the published music
// level.
constexpr uint32_t kMenu = 0x83426344;
constexpr uint32_t kItemList = 0x82BE4304;
// The presentation panel (its caption, list window and description box).
constexpr uint32_t kPresentation = 0x8341FA30;
constexpr uint32_t kPresentationEntries = 0x82BE4A70;
constexpr uint32_t kPopupOpen = 0x833B93A0, kPopupX = 0x833B938C;
constexpr uint32_t kOpeningSlot = 0x833B7453;
constexpr uint32_t kCountdown = 0x83984928;
constexpr uint32_t kPadStates = 0x83DC78F8;
constexpr uint32_t kChannelEntries = 0x8397A5B0;
constexpr uint32_t kSoundTable = 0x83500000;
constexpr uint32_t kSaveData = 0x82D30000;
constexpr uint32_t kAudio = 0x83510000;
// The audio device whose paused word the sound resume clears.
constexpr uint32_t kPausedDevice = 0x83E0C000;
constexpr uint32_t kConfirm = 0x10, kStart = 0x100, kBack = 0x20;
constexpr uint32_t kUp = 1, kDown = 2, kLeft = 4, kRight = 8;

// Sound ids of the fixture table: 0x5000 + offset.
constexpr uint32_t sound(uint32_t k) { return 0x5000 + k; }

class PauseMenuTest : public MainLoopTest {
 protected:
  void SetUp() override {
    MainLoopTest::SetUp();
    kPauseEnable(base) = 1;
    kSoundIdTable(base) = kSoundTable;
    // The same five offsets are made ready in the probe below. A sound added to a test needs both
    // entries.
    for (uint32_t k : {8u, 12u, 16u, 404u, 408u}) put_u32(kSoundTable + k, sound(k));
    kSaveDataPointer(base) = kSaveData;
    // Opening lowers this level to 23 / 5 = 4 in whole numbers, and closing publishes 23 again.
    put_u8(kSaveData, 23);  // saved music level
    kAudioObject(base) = kAudio;
    // The music volume setter publishes its step unchanged: scale 1, range
    // 0 to 1000, default 0.
    put_f32(0x821CB0B8, 1.0f);
    put_f32(0x821CE354, 1000.0f);
    put_u32(0x8398A414, 0x40F00000);
    put_u32(kAudio + 112, kAudio + 0x1000);
    put_u32(0x8398A3F4, kPausedDevice);
    // Starts as paused, so a resume shows as a change to 0 and a missing resume as a 1 left in
    // place.
    put_u32(kPausedDevice + 16, 1);
    for (uint32_t p = 0; p < 6; ++p) put_u8(kPadStates + 600 * p + 88, 1);  // all connected
    // 255 stands for a slot without a pad; such a slot does not ask for a pause even when start is
    // down.
    for (uint32_t i = 0; i < 4; ++i) put_u32(kSlotInput + 4 * i, 255);
    // The four tasks that opening suspends and closing releases.
    for (uint32_t id : {5u, 6u, 7u, 9u}) task(base, id).flags = kTaskInUse;
    // Six item ids, then the 0xFF that ends the list.
    list({0, 1, 2, 5, 13, 16, 0xFF});
    put_u32(kPresentationEntries, 0xFFFFFFFF);  // the presentation's entry table: empty
    // The menu's sounds play through a ready sound manager.
    probe.ready({sound(8), sound(12), sound(16), sound(404), sound(408)});
  }
  void list(std::initializer_list<uint8_t> ids) { put_bytes(kItemList, ids); }
  void slot(uint32_t i, uint32_t pad) {
    put_u32(kSlotActive + 4 * i, 1);
    put_u32(kSlotInput + 4 * i, pad);
  }
  // Each pad's record is 44 bytes, with the state word first and the buttons at offset 8. The
  // state also selects the direction layout, and 0 means the pad shows nothing.
  void buttons(uint32_t pad, uint32_t value, uint32_t state = 1) {
    put_u32(kCastRecords + 44 * pad, state);
    put_u32(kCastRecords + 44 * pad + 8, value);
  }
  uint32_t driver() {
    sub_8250C580(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  // Rewrites pad 2's buttons and state on each call, so a press lasts for one update only. Tests
  // that need another state call the routine directly.
  uint32_t update(uint32_t pressed = 0) {
    buttons(2, pressed);
    sub_8250CAE0(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  // An open menu on pad 2 of slot 1, traces cleared.
  void open_menu() {
    slot(1, 2);
    buttons(2, kStart);
    ASSERT_EQ(driver(), 0u);
    ASSERT_EQ(kPauseMenuState(base), 1);
    // Start has to be let go here, or the first update would take it as a request to close. The
    // sounds, music level and trace of the opening are then dropped, so a test sees only what
    // follows.
    buttons(2, 0);
    probe.forget();
    music();
    clear_trace();
  }
  uint8_t phase() { return u8(kMenu + 1); }
  uint8_t cursor() { return u8(kMenu + 3); }

  // The music level the second volume setter published since the last look.
  std::vector<uint32_t> music() {
    // The word at 0x83986660 tells that a level was published. Clearing it on reading makes each
    // level appear once, and an empty result means nothing was published since the last call.
    if (u32(0x83986660) == 0) return {};
    put_u32(0x83986660, 0);
    return {static_cast<uint32_t>(f32(0x83986674))};
  }

  // The sounds played, in order.
  SoundProbe probe{ctx, base};
};

TEST_F(PauseMenuTest, PadAsksForAPauseByStartOrWhenPulledOut) {
  struct Case {
    uint32_t pad;
    uint32_t pressed;
    bool connected;
    uint32_t expected;
  };
  // With this word set, pad 5 takes its connection from pad 3, while its buttons still come from
  // its own record. That is why the loop picks the connection byte of pad 3 for it.
  put_u32(0x83DC8604, 3);  // pad 5 stands for pad 3
  const Case cases[] = {
      {255, kStart, false, 0}, {0, kStart, true, 1}, {0, kConfirm, true, 0}, {1, 0, false, 1},
      {5, 0, true, 0},         {5, kStart, true, 1}, {3, 0, false, 1},
  };
  for (const Case& c : cases) {
    const uint32_t connected = kPadStates + 600 * (c.pad == 5 ? 3 : c.pad) + 88;
    buttons(c.pad, c.pressed);
    put_u8(connected, c.connected ? 1 : 0);
    ctx.r3 = c.pad;
    sub_8250C680(ctx, base);
    EXPECT_EQ(ctx.r3, c.expected) << "pad " << c.pad << " buttons " << c.pressed;
    // Plugs the pad back in so that a pulled-out pad does not carry over into a later case.
    put_u8(connected, 1);
  }
}

TEST_F(PauseMenuTest, OpensFromTheFirstActiveSlotAndPausesPlay) {
  // slot marks the slot active, so the next line has to come after it to switch slot 0 off again.
  slot(0, 0);
  put_u32(kSlotActive, 0);  // slot 0 inactive: its start does not count
  buttons(0, kStart);
  slot(2, 1);
  slot(3, 3);
  buttons(1, 0);
  // Slots 2 and 3 both ask, one by a lost pad and one by start. The lower slot wins, although only
  // slot 3 has a button down.
  put_u8(kPadStates + 600 * 1 + 88, 0);  // slot 2's pad pulled out
  buttons(3, kStart);
  auto& w = kStopwatch(base);
  // Started at frame 100 and stopped at presented frame 400, the stopwatch must show 300 elapsed
  // and keep 400 as its pause stamp.
  w.running = 1;
  w.start = 100;
  kPresentedFrames(base) = 400;
  // Each pad has three channel entries of 40 bytes, hence the step of 120. This sets the third one
  // of every pad to 1, playing, which opening must turn into 2.
  for (uint32_t pad = 0; pad < 4; ++pad) put_u8(0x8397A5B0 + 120 * pad + 40 * 2 + 37, 1);
  // Leftovers in the result word and, below, the frame counter. Opening must clear both, or the
  // old 7 could be returned as a result.
  put_u32(kMenu + 36, 7);
  put_u32(kMenu + 24, 50);
  EXPECT_EQ(driver(), 0u);
  EXPECT_EQ(kPauseMenuState(base), 1);
  EXPECT_EQ(u8(kOpeningSlot), 2) << "the first active slot that asks";
  for (uint32_t id : {5u, 6u, 7u, 9u})
    EXPECT_EQ(task(base, id).flags.get(), kTaskInUse | kTaskSuspended) << id;
  EXPECT_EQ(kPauseByte(base), 1);
  EXPECT_EQ(w.running, 0);
  EXPECT_EQ(w.elapsed.get(), 300u);
  EXPECT_EQ(w.pause_stamp.get(), 400u);
  for (uint32_t pad = 0; pad < 4; ++pad)
    EXPECT_EQ(u8(0x8397A5B0 + 120 * pad + 40 * 2 + 37), 2)
        << "every slot's playing vibration is suspended";
  EXPECT_EQ(u8(kMenu + 0), 1);
  EXPECT_EQ(u8(kMenu + 13), 6) << "six ids before the end mark";
  EXPECT_EQ(u32(kMenu + 20), kItemList);
  EXPECT_EQ(u32(kMenu + 24), 0u);
  EXPECT_EQ(u32(kMenu + 36), 0u);
  EXPECT_EQ(music(), std::vector<uint32_t>{23 / 5}) << "the music lowered to a fifth";
  EXPECT_EQ(driver(), 0u) << "the next frame updates the open menu";
  EXPECT_EQ(u32(kMenu + 24), 1u);
}

TEST_F(PauseMenuTest, NothingOpensWhilePauseIsDisabledOrOnline) {
  slot(0, 0);
  buttons(0, kStart);
  // The two blocks are tried one at a time with start still down, so each must hold the menu shut
  // by itself.
  kPauseEnable(base) = 0;
  EXPECT_EQ(driver(), 0u);
  kPauseEnable(base) = 1;
  kOnlineSession(base) = 1;
  EXPECT_EQ(driver(), 0u);
  EXPECT_EQ(kPauseMenuState(base), 0);
  EXPECT_EQ(task(base, 5).flags.get(), kTaskInUse);
}

TEST_F(PauseMenuTest, OpeningRequestedFromOutsideSkipsThePresentation) {
  // State 2 asks for the opening without any slot or pad. Tasks and play still pause, but the
  // presentation and the music are left alone.
  kPauseMenuState(base) = 2;
  EXPECT_EQ(driver(), 0u);
  EXPECT_EQ(kPauseMenuState(base), 1);
  EXPECT_EQ(kPauseByte(base), 1);
  EXPECT_EQ(task(base, 9).flags.get(), kTaskInUse | kTaskSuspended);
  EXPECT_EQ(u8(kMenu + 0), 0);
  EXPECT_EQ(u8(kPresentation + 29), 0) << "the presentation is not opened";
  EXPECT_TRUE(music().empty());
}

TEST_F(PauseMenuTest, StartClosesOnlyFromTheListTheConfirmationAndPhasesThreeAndFive) {
  open_menu();
  // A countdown above zero keeps phase 9 from finishing in the single update it gets here, so a
  // result of 1 could come only from start.
  put_u32(kCountdown, 5);
  for (uint8_t p = 0; p <= 9; ++p) {
    put_u8(kMenu + 1, p);
    put_u8(kMenu + 2, p);
    put_u8(kMenu + 3, 0);  // item 0 under the cursor: start must not choose it
    const bool closes = p == 0 || p == 1 || p == 3 || p == 5;
    EXPECT_EQ(update(kStart), closes ? 1u : 0u) << "phase " << int{p};
    EXPECT_EQ(u32(kMenu + 36), 0u) << "phase " << int{p};
  }
  EXPECT_TRUE(probe.cues().empty()) << "bit 0x100 never confirms";
}

TEST_F(PauseMenuTest, CursorWrapsBothWaysWithItsSound) {
  open_menu();
  EXPECT_EQ(update(kUp), 0u);
  EXPECT_EQ(cursor(), 5);
  EXPECT_EQ(update(kDown), 0u);
  EXPECT_EQ(cursor(), 0);
  update(kDown);
  EXPECT_EQ(cursor(), 1);
  update(kUp | kDown);  // up wins
  EXPECT_EQ(cursor(), 0);
  // State 0x00010000 switches to the layout where 0x20000 is down. The step is called directly
  // because update would put the state back to 1.
  buttons(2, 0x20000, 0x00010000);  // the other direction layout
  sub_8250CAE0(ctx, base);
  EXPECT_EQ(cursor(), 1);
  buttons(2, 2, 0x00010000);  // classic down bit ignored in that layout
  sub_8250CAE0(ctx, base);
  EXPECT_EQ(cursor(), 1);
  // Five of the six presses moved the cursor, and the ignored one must make no sound.
  EXPECT_EQ(probe.cues(), std::vector<uint32_t>(5, sound(12)));
  EXPECT_EQ(u32(kPresentation + 20), cursor()) << "each move selects in the presentation";
}

TEST_F(PauseMenuTest, EmptyItemListCountsZero) {
  // The end mark stands first, so the 3 behind it must not be counted.
  list({0xFF, 3});
  open_menu();
  EXPECT_EQ(u8(kMenu + 13), 0);
}

TEST_F(PauseMenuTest, ItemsActOnConfirm) {
  struct Case {
    uint8_t id;
    int sound;  // -1: none
    uint8_t phase;
    uint32_t pending;
    uint32_t result_word;
    uint32_t returned;
  };
  // Three kinds of outcome: id 5 returns 2 at once; ids 0 and 13 store a 1 in the result word,
  // which the following update returns; the others that act change the phase. Those going to phase
  // 1 also store a pending code, the value the menu ends with once the question is confirmed. For
  // id 16 that code is 9.
  const Case cases[] = {
      {0, 16, 0, 0, 1, 0},   {1, 16, 2, 0, 0, 0},   {2, 16, 1, 2, 0, 0},    {3, 16, 1, 3, 0, 0},
      {4, 16, 3, 0, 0, 0},   {5, 16, 0, 0, 0, 2},   {6, 16, 4, 0, 0, 0},    {7, 16, 5, 0, 0, 0},
      {8, 16, 1, 4, 0, 0},   {9, -1, 0, 0, 0, 0},   {10, -1, 0, 0, 0, 0},   {11, 16, 8, 0, 0, 0},
      {12, 16, 1, 5, 0, 0},  {13, 408, 0, 0, 1, 0}, {14, -1, 0, 0, 0, 0},   {15, 408, 1, 6, 0, 0},
      {16, 408, 1, 9, 0, 0}, {17, -1, 0, 0, 0, 0},  {0xFE, -1, 0, 0, 0, 0},
  };
  open_menu();
  constexpr uint32_t kPanel = 0x8341FA30;  // the panel record item 1 hands to its sub-screen
  put_u32(kPanel + 16, 0);
  for (const Case& c : cases) {
    // The menu stays open for all cases and only the list in guest memory is swapped. It works
    // because the menu record holds the list's address, and the cursor is put back to 0 below.
    list({c.id, 0xFF});
    for (uint32_t offset : {1u, 2u, 3u, 15u}) put_u8(kMenu + offset, 0);
    put_u32(kMenu + 32, 0);
    put_u32(kMenu + 36, 0);
    probe.forget();
    EXPECT_EQ(update(kConfirm), c.returned) << "id " << int{c.id};
    EXPECT_EQ(probe.cues(),
              c.sound < 0 ? std::vector<uint32_t>{} : std::vector<uint32_t>{sound(c.sound)})
        << "id " << int{c.id};
    EXPECT_EQ(phase(), c.phase) << "id " << int{c.id};
    EXPECT_EQ(u32(kMenu + 32), c.pending) << "id " << int{c.id};
    EXPECT_EQ(u32(kMenu + 36), c.result_word) << "id " << int{c.id};
    EXPECT_EQ(u8(kMenu + 15), c.id == 13 ? 1 : 0) << "id " << int{c.id};
    if (c.result_word != 0) {
      // No button is down in this update, so its result can only be the stored word.
      EXPECT_EQ(update(), c.result_word) << "returned at the next update";
    }
  }
  EXPECT_EQ(u32(kPanel + 16), 8u) << "item 1 shows its sub-screen";
}

TEST_F(PauseMenuTest, ConfirmationAnswersAndBack) {
  open_menu();
  list({16, 0xFF});
  update(kConfirm);
  ASSERT_EQ(phase(), 1);
  probe.forget();
  // A stale answer of 1. Entry clears it to 0 and right flips it to 1; without the clearing, the
  // flip would give 0.
  put_u8(kMenu + 4, 1);
  EXPECT_EQ(update(kRight), 0u);
  EXPECT_EQ(u8(kMenu + 4), 1) << "cleared on entry, then flipped";
  EXPECT_EQ(u32(kPopupOpen), 1u) << "the confirmation pop-up";
  EXPECT_EQ(u16(kPopupX), 540u);
  // Wiped so that a second opening of the pop-up would show as 540 again.
  put_u16(kPopupX, 0);
  EXPECT_EQ(update(kLeft), 0u);
  EXPECT_EQ(u8(kMenu + 4), 0) << "later updates keep the answer";
  EXPECT_EQ(u16(kPopupX), 0u) << "and open no second pop-up";
  EXPECT_EQ(update(kConfirm), 0u);  // answer 0: back to the list
  EXPECT_EQ(phase(), 0);
  EXPECT_EQ(probe.cues(), (std::vector<uint32_t>{sound(404), sound(404), sound(408)}));
  // The cursor is still on item 16, so this asks the question again, now to be left with back
  // instead of an answer.
  update(kConfirm);
  probe.forget();
  EXPECT_EQ(update(kBack), 0u);
  EXPECT_EQ(phase(), 0);
  EXPECT_EQ(probe.cues(), std::vector<uint32_t>{sound(8)});
  EXPECT_EQ(u32(kPopupOpen), 0u) << "the answers close the pop-up";

  list({1, 0xFF});
  update(kConfirm);
  ASSERT_EQ(phase(), 2);
  // Confirm has no effect on the phase inside the sub-screen; only back leads out.
  update(kConfirm);
  EXPECT_EQ(phase(), 2);
  // A planted value, so that the restart of the fade on return shows as 0.
  put_u32(kPresentation + 12, 5);
  update(kBack);
  EXPECT_EQ(phase(), 0) << "back leaves the sub-screen";
  EXPECT_EQ(u32(kPresentation + 12), 0u) << "the presentation shown again restarts its fade";
}

TEST_F(PauseMenuTest, QuitEndsTheMenuOnTheSixteenthUpdateAndResumesPlay) {
  // Closing walks the twelve channel entries, three for each of four pads, and turns 2 back into
  // 1. Entry 7 with state 3 must stay as it is, and entry 12 lies just outside the walk.
  put_u8(kChannelEntries + 40 * 4 + 37, 2);
  put_u8(kChannelEntries + 40 * 7 + 37, 3);
  put_u8(kChannelEntries + 40 * 11 + 37, 2);  // the last of the twelve
  put_u8(kChannelEntries + 40 * 12 + 37, 2);  // past them
  put_u8(0x833BC6C0 + 32, 0x5A);              // past the 32-byte fade template
  open_menu();
  list({16, 0xFF});
  EXPECT_EQ(driver(), 0u);  // pad 2 shows nothing yet: a frame in the list
  buttons(2, kConfirm);
  EXPECT_EQ(driver(), 0u);
  // The answer starts at 0, which would lead back to the list, so right has to come before the
  // confirm.
  buttons(2, kRight);
  EXPECT_EQ(driver(), 0u);
  buttons(2, kConfirm);
  EXPECT_EQ(driver(), 0u);
  ASSERT_EQ(phase(), 9);
  EXPECT_EQ(u32(kCountdown), 15u);
  buttons(2, kStart);  // start does nothing in the countdown
  int updates = 0;
  uint32_t r = 0;
  // Fifteen updates bring the countdown from 15 to 0 and the sixteenth returns the pending 9. The
  // limit of 40 ends the loop if the menu never closes.
  while (r == 0 && updates < 40) {
    r = driver();
    ++updates;
  }
  EXPECT_EQ(r, 9u);
  EXPECT_EQ(updates, 16);
  EXPECT_EQ(kPauseMenuState(base), 0);
  EXPECT_EQ(u8(kMenu + 0), 0);
  EXPECT_EQ(kPauseByte(base), 0);
  for (uint32_t id : {5u, 6u, 7u, 9u}) EXPECT_EQ(task(base, id).flags.get(), kTaskInUse) << id;
  EXPECT_EQ(kStopwatch(base).running, 1);
  EXPECT_EQ(u8(kChannelEntries + 40 * 4 + 37), 1);
  EXPECT_EQ(u8(kChannelEntries + 40 * 7 + 37), 3);
  EXPECT_EQ(u8(kChannelEntries + 40 * 11 + 37), 1);
  EXPECT_EQ(u8(kChannelEntries + 40 * 12 + 37), 2);
  EXPECT_EQ(u8(0x833BC6C0 + 32), 0x5A);
  EXPECT_EQ(music(), std::vector<uint32_t>{23}) << "the music restored";
  EXPECT_EQ(u32(kPausedDevice + 16), 1u) << "a quit stops the sounds instead of resuming them";
  EXPECT_EQ(u32(0x82B484E0), 5u);
  EXPECT_EQ(u32(0x82B4829C), 0xFFFFFFFFu);
}

TEST_F(PauseMenuTest, ContinueAndALostPadCloseWithOne) {
  open_menu();
  list({0, 0xFF});
  buttons(2, kConfirm);
  // Confirming item 0 only stores the result; the next frame returns it and closes the menu.
  EXPECT_EQ(driver(), 0u);
  EXPECT_EQ(driver(), 1u);
  EXPECT_EQ(kPauseMenuState(base), 0);
  EXPECT_EQ(music(), std::vector<uint32_t>{23});
  EXPECT_EQ(u32(kPausedDevice + 16), 0u) << "the sound resumed";
  EXPECT_EQ(u32(0x82B484E0), 0u);

  // Opening again works because the close put the menu state back to 0.
  open_menu();
  put_u32(kSlotInput + 4, 4);  // the opening slot lost its pad
  EXPECT_EQ(driver(), 1u);
  EXPECT_EQ(kPauseMenuState(base), 0);
}

TEST_F(PauseMenuTest, IdleFramesCountWhileThePadShowsNothing) {
  open_menu();
  // State 0 marks a frame in which the pad shows nothing. Two such frames bring the idle count to
  // 2 and one with state 1 resets it, while the frame counter at offset 24 goes on through all
  // three.
  buttons(2, 0, 0);
  sub_8250CAE0(ctx, base);
  sub_8250CAE0(ctx, base);
  EXPECT_EQ(u32(kMenu + 28), 2u);
  buttons(2, 0, 1);
  sub_8250CAE0(ctx, base);
  EXPECT_EQ(u32(kMenu + 28), 0u);
  EXPECT_EQ(u32(kMenu + 24), 3u);
}

}  // namespace
}  // namespace velra::test
