// Menu input helpers: the auto-repeat rule, the input gate, the controlling
// user, the cursor moves with their sounds and the button tests.
#include <cmath>

#include "game_test.h"
#include "sound_probe.h"
#include "ui/screen_manager/menu_input.h"

namespace velra::test {
namespace {

using namespace game::screens;

constexpr uint32_t kSoundTable = 0x83E10000;
// Serves as a 16-bit cursor or value in most tests and as a float in the slider test. The sound
// table before it ends at offset 104, below this address at offset 256, so the two never overlap.
constexpr uint32_t kCursor = 0x83E10100;
constexpr uint32_t kPads = 0x834A3508;  // 44-byte records; slot k uses record k here

// Gives each table offset its own event id, for example offset 8 becomes 0x5008, so a recorded cue
// shows which entry was read.
constexpr uint32_t sound(uint32_t offset) { return 0x5000 + offset; }

class MenuInputHelpersTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The menu code finds its sound ids through this pointer, so it has to be set before a call
    // that may play a cue.
    kMenuSoundTable(base) = kSoundTable;
    std::vector<uint32_t> events;
    // Fills offsets 0 to 100 in steps of 4. An expected sound constant must lie in this range,
    // because only these ids are registered with the probe.
    for (uint32_t k = 0; k <= 100; k += 4) {
      put_u32(kSoundTable + k, sound(k));
      events.push_back(sound(k));
    }
    // The menu sounds play through a ready sound manager.
    probe.ready(events);
    // Slot, cast record and user share the same number k, so pad(k) and hold(k) act on the same
    // user.
    for (uint32_t k = 0; k < 4; ++k) {
      put_u32(0x83426238 + 4 * k, 1);  // active
      put_u32(0x83426248 + 4 * k, k);  // cast record k
      put_u8(menu_input_user(k), static_cast<uint8_t>(k));
    }
  }
  // Buttons that went down this frame and buttons held on the pad of user k.
  void pad(uint32_t k, uint32_t down, uint32_t held = 0) {
    // The held word sits at offset 0 and the pressed word at offset 8, the reverse of the
    // parameter order.
    put_u32(kPads + 44 * k, held);
    put_u32(kPads + 44 * k + 8, down);
  }
  // The held set of user k and its frame count.
  void hold(uint32_t k, uint8_t set, uint32_t frames) {
    put_u8(menu_input_user(k) + 3, set);
    put_u32(menu_input_user(k) + 4, frames);
  }
  // Clears buttons, held sets and recorded cues between table cases. It leaves the cursor, manager
  // state, input block, message box kind and flow state alone, so a test that changes those must
  // set them itself.
  void reset_input() {
    for (uint32_t k = 0; k < 4; ++k) {
      pad(k, 0);
      hold(k, 0, 0);
    }
    probe.forget();
  }
  // Passes up to three integer arguments, with omitted ones as zero, and returns the low 32 bits
  // of r3 as a signed number, so a result of -1 compares directly.
  int32_t call(PPCFunc* fn, uint64_t r3 = 0, uint64_t r4 = 0, uint64_t r5 = 0) {
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    fn(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
  // Both numbers are sign-extended to the full register so that a negative interval such as -2
  // stays negative in the guest code.
  int32_t repeat(PPCFunc* fn, uint32_t k, int32_t interval, int32_t delay) {
    return call(fn, menu_input_user(k), guest::sign_extend(interval), guest::sign_extend(delay));
  }
  int16_t cursor() const { return static_cast<int16_t>(u16(kCursor)); }

  // The sounds played, in order.
  SoundProbe probe{ctx, base};
};

TEST_F(MenuInputHelpersTest, HeldDirectionRepeatsAfterTheDelay) {
  // (5, 5): the press frame, then counters 10, 15, 20 and 25; never 5.
  std::vector<uint32_t> fired;
  // Frame 0 fires through the pressed bit; later frames depend on the counter alone. Frame 5 is a
  // multiple of the interval but does not exceed the delay, so it stays silent.
  for (uint32_t frame = 0; frame <= 25; ++frame) {
    pad(1, frame == 0 ? 0x0001 : 0, 0x0001);
    hold(1, 0x01, frame);
    if (repeat(sub_8258ED90, 1, 5, 5)) fired.push_back(frame);
  }
  EXPECT_EQ(fired, (std::vector<uint32_t>{0, 10, 15, 20, 25}));

  // (3, 10) for right: 13, 16, 19.
  fired.clear();
  // No press is set here, so only repeats can fire. The remainder is taken after subtracting the
  // delay: 13 - 10 = 3 fires, while 12, itself a multiple of 3, does not.
  for (uint32_t frame = 1; frame <= 20; ++frame) {
    hold(2, 0x08, frame);
    if (repeat(sub_8258EFA0, 2, 3, 10)) fired.push_back(frame);
  }
  EXPECT_EQ(fired, (std::vector<uint32_t>{13, 16, 19}));
}

TEST_F(MenuInputHelpersTest, DirectionTestsByLayoutAndHeldSet) {
  // held_word goes into the pad record and selects the button layout through its upper half,
  // whereas held_set and frames go into the user record and drive the repeat. In the second layout
  // the direction bits are shifted up by 16.
  struct Case {
    PPCFunc* fn;
    uint32_t held_word, down_word;
    uint8_t held_set;
    uint32_t frames;
    int32_t expected;
  };
  const Case cases[] = {
      {sub_8258ED90, 0, 0x0001, 0, 0, 1},           // a press fires whatever the counter
      {sub_8258EE40, 0, 0x0002, 0, 3, 1},           //
      {sub_8258EEF0, 0, 0x0004, 0, 0, 1},           //
      {sub_8258EFA0, 0, 0x0008, 0, 0, 1},           //
      {sub_8258ED90, 0, 0x0002, 0x01, 3, 0},        // another direction's press
      {sub_8258EE40, 0x00020000, 0x0002, 0, 0, 0},  // second layout: the first bit is ignored
      {sub_8258EE40, 0x00020000, 0x00020000, 0, 0, 1},
      {sub_8258EEF0, 0x00010000, 0x00040000, 0, 0, 1},
      {sub_8258EFA0, 0, 0x00080000, 0, 0, 0},      // first layout: the second bit is ignored
      {sub_8258ED90, 0x00010000, 0, 0x01, 10, 1},  // the held set keeps its own bits
      {sub_8258ED90, 0, 0, 0x02, 10, 0},           // up not held
      {sub_8258ED90, 0, 0, 0x01, 5, 0},            // counter equal to the delay
  };
  for (const Case& c : cases) {
    reset_input();
    pad(0, c.down_word, c.held_word);
    hold(0, c.held_set, c.frames);
    EXPECT_EQ(repeat(c.fn, 0, 5, 5), c.expected) << std::hex << c.down_word << " " << c.held_word;
  }
}

TEST_F(MenuInputHelpersTest, IntervalZeroIsTakenAsOne) {
  // With interval 0 taken as 1, 7 - 5 = 2 leaves no remainder and fires. With delay 7 the counter
  // does not exceed the delay, so nothing fires. For interval -2 and delay 3, 4 divides evenly.
  hold(0, 0x04, 7);
  EXPECT_EQ(repeat(sub_8258EEF0, 0, 0, 5), 1);
  EXPECT_EQ(repeat(sub_8258EEF0, 0, 0, 7), 0);
  // Negative intervals still give a remainder test.
  EXPECT_EQ(repeat(sub_8258EEF0, 0, -2, 3), 1);
}

TEST_F(MenuInputHelpersTest, InputGateClosesMovesAndButtons) {
  struct Case {
    int32_t state;
    uint32_t block;
    int32_t kind;
    int32_t move, confirm, leave, direction;
  };
  // State 3 closes all four calls. The block word and box kind 1 close all but the plain direction
  // test, kind 3 also lets confirm through, and kind 2 closes nothing.
  const Case cases[] = {
      {1, 0, 0, 1, 1, 1, 1}, {1, 0, 2, 1, 1, 1, 1}, {3, 0, 0, 0, 0, 0, 0},
      {1, 1, 0, 0, 0, 0, 1}, {1, 0, 1, 0, 0, 0, 1}, {1, 0, 3, 0, 1, 0, 1},
  };
  for (const Case& c : cases) {
    reset_input();
    // reset_input does not restore these three values, so each case writes them all to avoid
    // inheriting the previous gate.
    manager(base).state = c.state;
    kMenuInputBlock(base) = c.block;
    kMessageBoxKind(base) = c.kind;
    pad(3, 0x0002 | 0x0010);  // down and confirm
    put_u16(kCursor, 0);
    EXPECT_EQ(call(sub_8258F370, kCursor, 9), c.move) << c.state << c.block << c.kind;
    EXPECT_EQ(call(sub_8258F8D0, 0), c.confirm) << c.state << c.block << c.kind;
    // Cursor 8 is the last of 9 entries, where a confirm press counts as leaving; at another entry
    // the result would be 0 even with the gate open.
    EXPECT_EQ(call(sub_8258F728, 8, 9), c.leave) << c.state << c.block << c.kind;
    EXPECT_EQ(call(sub_8258F118), c.direction) << c.state << c.block << c.kind;
  }
}

TEST_F(MenuInputHelpersTest, VerticalCursorWrapsAndSoundsOnEveryMove) {
  struct Case {
    int16_t cursor, count;
    uint32_t down;
    int32_t result;
    int16_t after;
  };
  // The result is the direction pressed, not the distance moved. Up from 0 of 9 wraps to 8 and
  // down from 8 wraps to 0; with no entries the result is still -1 and the sound still plays.
  const Case cases[] = {
      {0, 9, 0x0001, -1, 8}, {8, 9, 0x0002, 1, 0},
      {4, 9, 0x0002, 1, 5},  {0, 1, 0x0002, 1, 0},  // one entry: stays and still sounds
      {3, 0, 0x0001, -1, 3},                        // no entries: the cursor is left alone
  };
  for (const Case& c : cases) {
    reset_input();
    pad(2, c.down);
    put_u16(kCursor, static_cast<uint16_t>(c.cursor));
    EXPECT_EQ(call(sub_8258F370, kCursor, static_cast<uint16_t>(c.count)), c.result);
    EXPECT_EQ(cursor(), c.after) << c.cursor << "/" << c.count;
    EXPECT_EQ(probe.cues(), std::vector<uint32_t>{sound(kSoundVertical)});
  }
  reset_input();
  EXPECT_EQ(call(sub_8258F370, kCursor, 9), 0);
  EXPECT_TRUE(probe.cues().empty());
}

TEST_F(MenuInputHelpersTest, HorizontalValueWrapsOrStopsAndSoundsOnChange) {
  struct Case {
    int16_t value, limit;
    bool wrap;
    uint32_t down;
    int32_t result;
    int16_t after;
    bool sounds;
  };
  // With wrap the limit is a count, so 1 of 2 goes to 0; without it the limit is the largest value
  // allowed, so 99 reaches 100 and stays there. The direction is returned even when the value
  // cannot change, but only a change sounds.
  const Case cases[] = {
      {0, 100, false, 0x0004, -1, 0, false},      {100, 100, false, 0x0008, 1, 100, false},
      {99, 100, false, 0x0008, 1, 100, true},     {5, 100, false, 0x0004, -1, 4, true},
      {0, 2, true, 0x0004, -1, 1, true},          {1, 2, true, 0x0008, 1, 0, true},
      {0, 2, true, 0x0008 | 0x0004, -1, 1, true},  // left is tested first
      {0, 1, true, 0x0008, 1, 0, false},          {2, 0, true, 0x0008, 1, 2, false},
  };
  for (const Case& c : cases) {
    reset_input();
    pad(0, c.down);
    put_u16(kCursor, static_cast<uint16_t>(c.value));
    EXPECT_EQ(call(sub_8258F4C8, kCursor, static_cast<uint16_t>(c.limit), c.wrap), c.result);
    EXPECT_EQ(cursor(), c.after) << c.value << "/" << c.limit;
    EXPECT_EQ(probe.cues(),
              c.sounds ? std::vector<uint32_t>{sound(kSoundHorizontal)} : std::vector<uint32_t>{})
        << c.value << "/" << c.limit;
  }
}

TEST_F(MenuInputHelpersTest, FloatSliderStepsClampsAndIgnoresTheGate) {
  struct Case {
    float value;
    uint32_t down;
    int32_t result;
    float after;
    bool sounds;
  };
  // A step that overshoots lands exactly on the bound: 0.9 + 0.25 is cut to 1.0 and 0.1 - 0.25 is
  // raised to 0.0. These results and 0.75 are exact floats, so plain equality works.
  const Case cases[] = {
      {0.9f, 0x0008, 1, 1.0f, true},  {1.0f, 0x0008, 1, 1.0f, false},
      {0.1f, 0x0004, -1, 0.0f, true}, {0.0f, 0x0004, -1, 0.0f, false},
      {0.5f, 0x000C, 1, 0.75f, true},  // right is tested first
  };
  kMenuInputBlock(base) = 1;
  for (const Case& c : cases) {
    reset_input();
    pad(1, c.down);
    put_f32(kCursor, c.value);
    // The upper bound, lower bound and step travel in floating-point registers, which call() does
    // not fill, so they are loaded before it.
    ctx.f1 = 1.0;
    ctx.f2 = 0.0;
    ctx.f3 = 0.25;
    EXPECT_EQ(call(sub_8258F638, kCursor), c.result) << c.value;
    EXPECT_EQ(f32(kCursor), c.after) << c.value;
    EXPECT_EQ(probe.cues(),
              c.sounds ? std::vector<uint32_t>{sound(kSoundHorizontal)} : std::vector<uint32_t>{})
        << c.value;
  }
}

TEST_F(MenuInputHelpersTest, LeaveAndConfirmTests) {
  struct Case {
    uint32_t down;
    int32_t cursor;
    int32_t leave;
    uint32_t leave_sound;  // 0 = none
    int32_t before_last;
  };
  // Back (0x0020 or 0x0200) leaves from any cursor listed here, while confirm leaves only on the
  // last entry, 8 of 9. The second function answers to confirm on the entry before it, 7.
  const Case cases[] = {
      {0x0010, 8, 1, sound(kSoundSettingsConfirm), 0},
      {0x0100, 3, 0, 0, 0},  // a confirm elsewhere is left to the caller
      {0x0020, 3, 1, sound(kSoundBack), 0},
      {0x0200, 8, 1, sound(kSoundBack), 0},
      {0x0010 | 0x0020, 8, 1, sound(kSoundSettingsConfirm), 0},  // confirm wins
      {0x0010, 7, 0, 0, 1},
  };
  for (const Case& c : cases) {
    reset_input();
    pad(3, c.down);
    EXPECT_EQ(call(sub_8258F728, c.cursor, 9), c.leave) << std::hex << c.down << " " << c.cursor;
    EXPECT_EQ(probe.cues(),
              c.leave_sound ? std::vector<uint32_t>{c.leave_sound} : std::vector<uint32_t>{});
    // Drops the cue of the leave test so that the count below belongs to the second call alone.
    probe.forget();
    EXPECT_EQ(call(sub_8258F9E8, c.cursor, 9), c.before_last);
    EXPECT_EQ(probe.cues().size(), c.before_last ? 1u : 0u);
  }
  reset_input();
  pad(0, 0x0100);
  // The argument selects whether an accepted confirm plays its sound: 0 is silent and 1 plays it,
  // with the same result.
  EXPECT_EQ(call(sub_8258F8D0, 0), 1);
  EXPECT_TRUE(probe.cues().empty());
  EXPECT_EQ(call(sub_8258F8D0, 1), 1);
  EXPECT_EQ(probe.cues(), std::vector<uint32_t>{sound(kSoundSettingsConfirm)});
}

TEST_F(MenuInputHelpersTest, OnlyTheControllingUserSteersInItsFlowStates) {
  // States 17, 18 and 38 listen only to the user stored in kMenuFlowUser; state 5 stands for the
  // unrestricted case, where user 0 steers too.
  for (const uint32_t state : {17u, 18u, 38u, 5u}) {
    const bool single = state != 5;
    kMenuFlowState(base) = state;
    kMenuFlowUser(base) = 2;
    reset_input();
    pad(0, 0x0002 | 0x0010 | 0x0080);  // another user moves, confirms, presses 0x80
    put_u16(kCursor, 4);
    EXPECT_EQ(call(sub_8258F370, kCursor, 9), single ? 0 : 1) << state;
    EXPECT_EQ(call(sub_8258F8D0, 0), single ? 0 : 1) << state;
    EXPECT_EQ(call(sub_8258FC10), single ? 0 : 1) << state;
    reset_input();
    pad(2, 0x0002 | 0x0010 | 0x0080);
    // In state 5 the first half already moved the cursor to 5, so it is put back to 4 before the
    // controlling user's move is checked.
    put_u16(kCursor, 4);
    EXPECT_EQ(call(sub_8258F370, kCursor, 9), 1) << state;
    EXPECT_EQ(cursor(), 5);
    EXPECT_EQ(call(sub_8258F8D0, 0), 1) << state;
    // The button tests give the bit itself for the controlling user, else 1.
    EXPECT_EQ(call(sub_8258FB10), single ? 0x10 : 1) << state;
    EXPECT_EQ(call(sub_8258FC10), single ? 0x80 : 1) << state;
  }
}

TEST_F(MenuInputHelpersTest, ButtonTestsHaveNoGate) {
  // Either setting alone closes the confirm call in the gate test, yet the 0x0010 test still
  // answers here. The 0x0080 test gives 0 simply because that button is not pressed.
  manager(base).state = 3;
  kMenuInputBlock(base) = 1;
  pad(1, 0x0010);
  EXPECT_EQ(call(sub_8258FB10), 1);
  EXPECT_EQ(call(sub_8258FC10), 0);
}

}  // namespace
}  // namespace velra::test
