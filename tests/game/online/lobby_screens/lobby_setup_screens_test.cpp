// The lobby settings, session list, session detail and waiting screens, their
// back actions, input-ready tests and prompt tables.
#include "online_screen_fixture.h"
#include "sound_probe.h"
#include "ui/screen_manager/screen_manager.h"
#include "ui/text_messages/message_box.h"

namespace velra::test {
namespace {

namespace on = game::online;

// SetUp installs this as the menu sound table and fills just its words at +448 and +452, the two
// events the tests expect as cues.
constexpr uint32_t kSoundTable = 0x83E68000;
constexpr uint32_t kScreen = 0x83E62000;
constexpr uint32_t kTarget = 0x83E62400;  // the screen's back target
constexpr uint32_t kMenuObject = 0x83E62800;
// Value for the step word at kScreen + 268. SettingsFrame fakes a routine here; the other tests
// use the address as a marker that shows whether the step was replaced.
constexpr uint32_t kStepCode = 0x82A79620;
constexpr uint32_t kModeChange = 0x82A79624;
constexpr uint32_t kPads = 0x834A3508;

constexpr uint32_t kSaveRecord = 0x83E69000;
constexpr uint32_t kPhaseStep = 0x8255C6C8;

constexpr uint32_t kDisplayList = 0x83C22804;
constexpr uint32_t kDisplayCount = 0x83C24A64;
constexpr uint32_t kDetail = 0x82E238E4;
constexpr uint32_t kFocusByte = 0x83984124;
constexpr uint32_t kInputStack = 0x833BB310;
constexpr uint32_t kInputDepth = 0x82C0A128;
constexpr uint32_t kDialogue = 0x833BBB78;

// Slots 28 to 30 of the shared method table are answered from `slot_answers`, keyed by object and
// slot, so the screen and its back target can give different answers to the same question. A pair
// without an entry answers 0, and each call is recorded in `slot_calls`.
class LobbySetupScreensTest : public OnlineScreenFixture {
 protected:
  void SetUp() override {
    OnlineScreenFixture::SetUp();
    game::screens::kMenuSoundTable(base) = kSoundTable;
    put_u32(kSoundTable + 448, 0x6448);
    put_u32(kSoundTable + 452, 0x6452);
    probe.ready({0x6448, 0x6452});
    for (uint32_t slot : {28u, 29u, 30u}) {
      put_u32(kTable + 4 * slot, kSlotCode + 4 * slot);
      // `slot` is captured by value because the fakes run long after this loop variable is gone.
      fake(kSlotCode + 4 * slot, [this, slot](PPCContext& c, uint8_t*) {
        const uint32_t object = guest::r32(c.r3);
        slot_calls.push_back({object, slot, c.r4});
        const auto it = slot_answers.find({object, slot});
        c.r3 = it != slot_answers.end() ? it->second : 0;
      });
    }
    make_object(kScreen);
    make_object(kTarget);
    // Pad 0 is the one `back_pressed` writes. Depth 3 makes the current input-stack entry the word
    // at kInputStack + 4 * 3, which is why the enter tests read + 12.
    put_u32(on::kActivePadIndex, 0);
    put_u32(kInputDepth, 3);
  }
  // Writes the whole pressed word of pad 0, so no other button stays down.
  void back_pressed(bool pressed) { put_u32(kPads + 8, pressed ? 0x20 : 0); }
  // Sets the kind alone; `pending_next` keeps its earlier value, so a test that depends on the
  // next screen must write it too.
  void pending(uint32_t kind) { on::screen_stack(base).pending_kind = kind; }
  // Whether a go-back request to `target` is filed with the screen manager.
  bool back_filed(uint32_t target) const {
    const auto& m = on::screen_stack(base);
    return m.pending_kind == on::kBackTransition && m.pending_next == target;
  }

  SoundProbe probe{ctx, base};
};

TEST_F(LobbySetupScreensTest, InputReadyTestsAndPromptTablesAreTheirRows) {
  struct Ready {
    void (*test)(PPCContext&, uint8_t*);
    uint32_t next;
  };
  const Ready tests[] = {{sub_8255F008, 0x82E28E58}, {sub_8255FE78, 0x82E29044}};
  for (const Ready& t : tests) {
    SCOPED_TRACE(t.next);
    struct Case {
      int32_t lock;
      uint32_t kind, next, ready;
    };
    // Lock 0 is ready whatever is pending. With a nonzero lock, negative included, the screen is
    // ready just for kind 1 with its own `next`; an address 4 bytes further or another kind gives
    // 0.
    const Case cases[] = {{0, 2, 0, 1},      {5, 1, t.next, 1},     {-1, 1, t.next, 1},
                          {5, 2, t.next, 0}, {5, 1, t.next + 4, 0}, {5, 0, 0, 0}};
    for (const Case& c : cases) {
      object(kScreen).input_lock = c.lock;
      on::screen_stack(base).pending_kind = c.kind;
      on::screen_stack(base).pending_next = c.next;
      EXPECT_EQ(run(t.test, kScreen), c.ready) << c.lock << " " << c.kind;
    }
  }

  struct Table {
    void (*routine)(PPCContext&, uint8_t*);
    uint32_t table, count;
  };
  const Table tables[] = {
      {sub_8255FFA0, 0x821E36B0, 3}, {sub_8255F8D8, 0x821E36BC, 4}, {sub_8255FB58, 0x821E36D8, 3}};
  for (const Table& t : tables) {
    // The routine returns the table in r3 and writes the count through r4. Clearing the word first
    // keeps the previous row's count from passing for this one.
    put_u32(0x83E66000, 0);
    EXPECT_EQ(run(t.routine, kScreen, 0x83E66000), t.table);
    EXPECT_EQ(u32(0x83E66000), t.count);
  }
}

TEST_F(LobbySetupScreensTest, SettingsEnterCancelsAPendingRequestAndReloadsTheWorkingCopy) {
  struct Case {
    uint32_t kind;
    uint32_t status;
    uint32_t check;
    uint32_t open_dialog;
    size_t cancels, destroys;
    uint32_t step;
  };
  // Status 997 counts as a pending request and ends as 1223, while 996 is left as it was.
  // `cancels` and `destroys` are read as yes or no. The first row also replaces the step; the
  // second keeps kStepCode.
  const Case cases[] = {{1, 997, 0x83E67000, 0, 1, 1, 0x82560270},
                        {2, 996, 0, 0x1234, 0, 0, kStepCode}};
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    clear_calls();
    pending(c.kind);
    put_u32(kScreen + 156, kMenuObject);
    put_u32(kScreen + 164, c.status);
    put_u32(kScreen + 264, c.check);
    put_u32(kScreen + 268, kStepCode);
    put_u32(0x833BB3F0, c.open_dialog);
    // Distinct old bytes show whether the load replaced the block. The guard word behind it
    // matters because the copy goes to kScreen + 208: one word too many would land on 208 + 56 =
    // 264, the text check's holder.
    for (uint32_t k = 0; k < 56; ++k) put_u8(0x83C24A68 + k, static_cast<uint8_t>(0xA0 + k));
    put_u32(0x83C24A68 + 56, 0xEEEEEEEE);
    // The last session's settings in the save data: choice 17, name "Q".
    put_u32(on::kSaveData, kSaveRecord);
    // The choice sits above the low two bits, so the stored byte 68 must load as 17. The name
    // starts at the odd offset 8081 as big-endian 16-bit units, hence the 0 before 'Q'.
    put_bytes(kSaveRecord + 8078, {17 << 2, 0});
    put_bytes(kSaveRecord + 8081, {0, 'Q', 0, 0});
    // The offline console refuses every name check: the user's name "R"
    // replaces the saved one.
    put_u16(on::network_root_address(base) + 7108, 'R');
    put_u16(on::network_root_address(base) + 7110, 0);
    run(sub_8255FCD8, kScreen);
    EXPECT_EQ(u32(kScreen + 268), c.step);
    // A pending request completes as cancelled before the settings load.
    EXPECT_EQ(u32(kScreen + 164), c.cancels ? 1223u : c.status);
    EXPECT_EQ(u32(0x83C24A68), 17u) << "loaded from the save data";
    EXPECT_EQ(u32(kScreen + 208), 17u) << "copied after the load";
    EXPECT_EQ(u16(kScreen + 208 + 24), 'R');
    // The text check is destroyed through its holder word, which the copy
    // of 56 bytes leaves alone.
    EXPECT_EQ(u32(kScreen + 264), c.destroys ? 0u : c.check);
    // The screen's word at +156 names the menu object, and the cursor address is taken from it:
    // the same address must reach both the focus word and the current input-stack entry.
    EXPECT_EQ(u32(kFocusByte), kMenuObject + 36);
    EXPECT_EQ(u32(kInputStack + 12), kMenuObject + 36);
    // This word receives the address of the screen's working copy, not that of the block loaded
    // from the save data.
    EXPECT_EQ(u32(0x833BB368 + 0x88), kScreen + 208);
  }
}

TEST_F(LobbySetupScreensTest, SessionListEnterKeepsTheCursorOnABackEntry) {
  struct Case {
    uint32_t kind;
    uint8_t cursor;
  };
  // Kind 1 starts again at row 0. Kind 2 keeps row 6 even though the rebuilt list is empty, so the
  // enter does not clamp the cursor to the count.
  const Case cases[] = {{1, 0}, {2, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    pending(c.kind);
    put_u8(kScreen + 160, 6);
    // The two counts start at different nonzero values, so the zeros below prove that both were
    // rewritten.
    put_u32(kDisplayCount, 9);
    put_u16(0x833BB400, 7);
    run(sub_8255F3C0, kScreen);
    EXPECT_EQ(u8(kScreen + 160), c.cursor);
    EXPECT_EQ(u32(kFocusByte), kScreen + 160);
    EXPECT_EQ(u32(kInputStack + 12), kScreen + 160);
    // The UI list shows the display list as rebuilt from the (empty) search.
    EXPECT_EQ(u32(kDisplayCount), 0u);
    EXPECT_EQ(guest::load_u16(base, 0x833BB400), 0u);
    EXPECT_EQ(u32(0x833BB448), kDisplayList);
  }
}

TEST_F(LobbySetupScreensTest, SessionListEnterPutsTheDialogueIntoListModeUnlessIn3To6) {
  std::vector<std::pair<uint32_t, uint32_t>> changes;
  fake(kModeChange, [&](PPCContext& c, uint8_t*) {
    changes.push_back({guest::r32(c.r3), guest::r32(c.r4)});
  });
  struct Case {
    uint32_t mode;
    uint32_t routine;
    uint32_t new_mode;
    size_t changes;
  };
  // Modes 2 and 7 lie just outside the range and become 5; 3 and 6 are its ends and stay. With
  // routine word 0 the mode still changes, but nothing is called.
  const Case cases[] = {
      {2, kModeChange, 5, 1}, {7, 0, 5, 0}, {3, kModeChange, 3, 0}, {6, kModeChange, 6, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    changes.clear();
    put_u32(kDialogue + 2264, c.mode);
    put_u32(kDialogue + 2292, c.routine);
    put_u32(kDialogue + 2296, 0xA46);
    // These start values are the opposite of what list mode sets (1, 0, 0), so both a missing
    // reset and an unwanted one show.
    put_u32(kDialogue + 2272, 0);
    put_u16(kDialogue + 2276, 9);
    put_u16(kDialogue + 2278, 9);
    run(sub_8255F3C0, kScreen);
    EXPECT_EQ(u32(kDialogue + 2264), c.new_mode);
    // Must stop the test on a mismatch, since `changes[0]` is read next.
    ASSERT_EQ(changes.size(), c.changes);
    if (c.changes) {
      EXPECT_EQ(changes[0], std::make_pair(kDialogue + 2264, 0xA46u));
    }
    // No row starts in mode 5, so an expected 5 marks exactly the rows in which the mode is
    // switched.
    const bool set = c.new_mode == 5;
    EXPECT_EQ(u32(kDialogue + 2272), set ? 1u : 0u);
    EXPECT_EQ(guest::load_u16(base, kDialogue + 2276), set ? 0u : 9u);
    EXPECT_EQ(guest::load_u16(base, kDialogue + 2278), set ? 0u : 9u);
  }
}

TEST_F(LobbySetupScreensTest, DetailShowsOnlyAnEntryBelowTheCount) {
  // Entry 3 gets its tag byte too, although the count is 3. A 0 for index 3 therefore comes from
  // the bounds check and not from an empty entry.
  for (uint32_t i = 0; i < 4; ++i) put_u8(kDisplayList + 176 * i + 168, 0x30 + i);
  put_u32(kDisplayCount, 3);
  slot_answers[{kScreen, 30}] = 0x1A7;
  struct Case {
    uint32_t index;
    uint8_t byte72, byte108;
  };
  // Index 2 shows tag 0x30 + 2 and the low byte of slot 30's answer, 0x1A7 cut to 0xA7. Index 3
  // equals the count and is refused, as is 0xFFFFFFFF, which must not pass as -1 below the count.
  const Case cases[] = {{2, 0xA7, 0x32}, {3, 0, 0}, {0xFFFFFFFF, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    put_u8(kDetail + 72, 0);
    put_u8(kDetail + 108, 0);
    slot_answers[{kScreen, 29}] = c.index;
    run(sub_8255F8F0, kScreen);
    EXPECT_EQ(u8(kDetail + 72), c.byte72);
    EXPECT_EQ(u8(kDetail + 108), c.byte108);
  }
}

TEST_F(LobbySetupScreensTest, BackActionsSetTheTargetAndPlayTheBackSound) {
  constexpr uint32_t kFurther = 0x83E62C00;
  struct Case {
    uint32_t target, further, back;
  };
  // The word at +36 receives the target's own back target, or 0 if it has none. Without a target
  // it is 0 as well, though kTarget would still answer kFurther, and a request to 0 is filed all
  // the same.
  const Case cases[] = {{kTarget, kFurther, kFurther}, {kTarget, 0, 0}, {0, kFurther, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    clear_calls();
    slot_calls.clear();
    on::screen_stack(base) = {};
    // A marker no row expects, so even the rows that end in 0 prove a write.
    put_u32(kScreen + 36, 0x999);
    slot_answers[{kScreen, 28}] = c.target;
    slot_answers[{kTarget, 28}] = c.further;
    EXPECT_EQ(run(sub_8255FA50, kScreen), 1u);
    EXPECT_EQ(u32(kScreen + 36), c.back);
    // The action's own questions, then the go-back request's.
    EXPECT_EQ(calls_of(28).size(), c.target != 0 ? 3u : 2u);
    EXPECT_TRUE(back_filed(c.target));
    EXPECT_EQ(probe.take_cues(), std::vector<uint32_t>{0x6452});
  }
  // The second action files the same request and plays the same sound, but leaves the word at +36
  // alone.
  clear_calls();
  on::screen_stack(base) = {};
  slot_answers[{kScreen, 28}] = kTarget;
  put_u32(kScreen + 36, 0x999);
  EXPECT_EQ(run(sub_8255FBC0, kScreen), 1u);
  EXPECT_TRUE(back_filed(kTarget));
  EXPECT_EQ(u32(kScreen + 36), 0x999u);
  EXPECT_EQ(probe.take_cues(), std::vector<uint32_t>{0x6452});
}

TEST_F(LobbySetupScreensTest, WaitingScreenShowsItsMessageOnceAndBackCancels) {
  // The message box gets style 20 and the text of message 1418.
  const uint32_t text = 0x83E6F000;
  put_u16(text, u'W');
  put_u16(text + 2, 0);
  // Message entries are 36 bytes apart and begin with the address of their text.
  put_u32(0x82E55B08 + 36 * 1418, text);
  namespace mb = game::message_box;
  // Reading also overwrites the kind with 0x55, so the next call is true only if a new box was put
  // up in between.
  auto shown = [&] {
    const bool up = u32(mb::kKind) == 1 && u16(mb::kPriority) == 20 &&
                    guest::read_wstring(base, mb::kMainText) == u"W";
    put_u32(mb::kKind, 0x55);
    return up;
  };
  // A nonzero start value for the byte that the first frame clears; the byte after it, +165,
  // becomes the flag that keeps the message from showing twice.
  put_u8(kScreen + 164, 9);
  // Phase 3 is current and 6 is pending. The frames without back must leave 3 in place; back moves
  // 6 into +24 and puts 39, the value for none, into +28.
  put_u32(kRoot + 24, 3);
  put_u32(kRoot + 28, 6);
  back_pressed(false);
  slot_answers[{kScreen, 28}] = kTarget;
  run(sub_82560D98, kScreen);
  EXPECT_TRUE(shown());
  run(sub_82560D98, kScreen);
  EXPECT_FALSE(shown()) << "once";
  EXPECT_EQ(u8(kScreen + 165), 1u);
  EXPECT_EQ(u8(kScreen + 164), 0u);
  EXPECT_EQ(u32(kRoot + 24), 3u);
  EXPECT_EQ(on::screen_stack(base).pending_kind.get(), 0u);

  back_pressed(true);
  run(sub_82560D98, kScreen);
  EXPECT_FALSE(shown());
  // The pending phase is applied and none stays pending.
  EXPECT_EQ(u32(kRoot + 24), 6u);
  EXPECT_EQ(u32(kRoot + 28), 39u);
  EXPECT_TRUE(back_filed(kTarget));
  EXPECT_EQ(probe.take_cues(), std::vector<uint32_t>{0x6452});
}

TEST_F(LobbySetupScreensTest, SettingsFrameRunsItsStepOnlyWithoutATransition) {
  std::vector<uint32_t> steps;
  fake(kStepCode, [&](PPCContext& c, uint8_t*) { steps.push_back(guest::r32(c.r3)); });
  put_u32(kScreen + 268, kStepCode);
  put_u32(kRoot + 24, 1);  // a session state the screens do not react to
  // Kind 0 has to come last: `steps` is not cleared between rounds, so a step run earlier would
  // break the zero counts for kinds 1 and 2.
  for (uint32_t kind : {1u, 2u, 0u}) {
    SCOPED_TRACE(kind);
    clear_calls();
    slot_calls.clear();
    pending(kind);
    put_u8(kScreen + 272, 1);
    run(sub_8255FED0, kScreen);
    EXPECT_FALSE(calls_of(on::kSlotTakesPart).empty()) << "the shared step's input dispatch";
    EXPECT_EQ(steps.size(), kind == 0 ? 1u : 0u);
    EXPECT_EQ(u8(kScreen + 272), kind == 0 ? 0u : 1u);
  }
  EXPECT_EQ(steps, std::vector<uint32_t>{kScreen});
}

TEST_F(LobbySetupScreensTest, NameEntryStepsRunOnTheScreen) {
  // The name entry, without a keyboard, opens the platform's keyboard on
  // the screen's name: the keyboard step follows, and the name (16 units,
  // unterminated) comes back in place cut to 15 and terminated.
  constexpr uint32_t kName = kScreen + 232, kKeyboardStep = 0x825602C8;
  auto unentered = [&] {
    put_u32(kScreen + 268, kStepCode);
    for (uint32_t k = 0; k < 16; ++k) put_u16(kName + 2 * k, 'Z');
  };
  // Unit 15, at +30, must be the terminator while unit 14, at +28, is still 'Z': exactly 15 units
  // are kept.
  auto entered = [&] {
    return u32(kScreen + 268) == kKeyboardStep && u16(kName + 30) == 0 && u16(kName + 28) == 'Z';
  };
  // Under the message box: back gives the name entry again.
  unentered();
  // Without back the routine must change neither the step nor the unterminated name.
  back_pressed(false);
  run(sub_82560678, kScreen);
  EXPECT_EQ(u32(kScreen + 268), kStepCode);
  EXPECT_EQ(u16(kName + 30), 'Z');
  back_pressed(true);
  run(sub_82560678, kScreen);
  EXPECT_TRUE(entered());
  EXPECT_EQ(probe.take_cues(), std::vector<uint32_t>{0x6452});

  // An item's action runs it on the item's topmost owner.
  unentered();
  // Two levels of owners, item to kTarget to kScreen, so stopping at the direct owner would miss
  // the screen's step and name.
  make_object(kMenuObject, kTarget);
  make_object(kTarget, kScreen);
  run(sub_82560BD0, kMenuObject);
  EXPECT_TRUE(entered());
  // The item's action plays the event from +448, not the back sound heard above.
  EXPECT_EQ(probe.take_cues(), std::vector<uint32_t>{0x6448});
}

}  // namespace
}  // namespace velra::test
