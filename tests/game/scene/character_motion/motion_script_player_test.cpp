// The motion script player: the per-frame step (waits, the start-frame skip,
// the end of a script) and the command executor with its field commands,
// motion starts, mirrored commands and calls.
#include <vector>

#include "game_test.h"
#include "render/model_instances/blend_slots.h"
#include "scene/character_motion/motion_records.h"
#include "scene/character_motion/motion_scripts.h"
#include "scene/scene_timeline/timeline_records.h"

namespace velra::test {
namespace {

namespace cm = game::character_motion;
namespace sp = cm::script_player;
namespace mi = game::model_instances;
namespace st = game::scene_timeline;

// Runs the script player in two ways. step() is the per-frame entry: it walks a loaded script
// through waits, skips and blocks until it must wait or end. execute() hands one command straight
// to the executor, without waits or block filtering. Commands find their player and controller
// through the two current pointers, which the fixture sets, while the slot and layer are passed in
// registers.
class MotionScriptPlayerTest : public GameTest {
 protected:
  static constexpr uint32_t kSlot = 2;
  static constexpr uint32_t kScript = 0x83E00000;
  static constexpr uint32_t kCurrentController = 0x83E01000;  // not the slot's own one
  static constexpr float kZero = 0.5f;                        // the no-resume mark
  static constexpr float kOne = 1.0f;
  static constexpr uint32_t kBody = 0x8342CA30 + 412 * kSlot;
  static constexpr uint32_t kGaze = 0x8342D200 + 112 * kSlot;

  static uint32_t player_of(uint32_t layer) { return 0x834271A0 + 144 * (2 * kSlot + layer); }
  static uint32_t state() { return cm::character_state(kSlot); }
  static uint32_t own_controller() { return cm::motion_controller_address(kSlot); }

  void SetUp() override {
    GameTest::SetUp();
    // Command lengths: codes 0 to 95, the block codes and the end command.
    uint32_t entry = cm::kCommandLengths;
    const auto add = [&](int16_t code, uint8_t operands) {
      put_u16(entry, static_cast<uint16_t>(code));
      put_u8(entry + 2, operands);
      entry += cm::kCommandLengthEntrySize;
    };
    for (int16_t code = 0; code < 96; ++code) add(code, operand_count(code));
    // The commands that open a block (240, 241, 244 and 245) take one operand, the else and close
    // commands none. A wrong count here would make the player read an operand as the next command.
    for (int16_t code = 240; code < 248; ++code) add(code, code % 4 < 2 ? 1 : 0);  // opens: 1
    add(255, 0);
    // The constant normally used as zero is set to 0.5, so a field written from it can be told
    // from one that was simply cleared.
    put_f32(0x823E9434, kZero);
    put_f32(0x82063DE0, kOne);
    use_layer(0);
    // Commands that write through the current controller and commands that use the slot's own one
    // reach different memory this way, and the tests can tell which was used.
    put_u32(cm::kCurrentController.address, kCurrentController);
    // These are the resume frames of layers 0 and 1. They must equal the mark, or a motion start
    // would resume at them instead of using its operand.
    put_f32(state() + 116, kZero);
    put_f32(state() + 120, kZero);
  }
  // Gives the operand count used for codes 0 to 95; codes not listed take one. Test scripts have
  // to match it, since the player uses it to find the next command.
  static uint8_t operand_count(int16_t code) {
    for (int16_t c : {13, 67}) {
      if (code == c) return 3;
    }
    for (int16_t c : {0, 12, 21, 45, 84, 89, 94, 95}) {
      if (code == c) return 2;
    }
    for (int16_t c : {3,  5,  7,  8,  11, 20, 34, 35, 40, 47, 48, 51, 52,
                      53, 56, 60, 66, 68, 70, 71, 76, 77, 86, 88, 92}) {
      if (code == c) return 0;
    }
    return 1;
  }
  // The layer passed in a register and the current player in guest memory have to agree, so both
  // are changed here.
  void use_layer(uint32_t layer) {
    layer_ = layer;
    put_u32(cm::kCurrentPlayer.address, player_of(layer));
  }
  uint32_t player() const { return player_of(layer_); }
  // Writes a script of halfwords and points the player at it, running.
  void put_halfwords(uint32_t at, const std::vector<int>& halfwords) {
    for (int h : halfwords) {
      put_u16(at, static_cast<uint16_t>(h));
      at += 2;
    }
  }
  void load_script(const std::vector<int>& halfwords, uint32_t at = kScript) {
    put_halfwords(at, halfwords);
    put_u32(player() + sp::kPosition, at);
    // The end of a script clears the running flag, so each load has to set it again.
    put_u8(player() + sp::kRunning, 1);
  }
  void set_frame(int32_t frame) { put_u32(player() + sp::kFrame, static_cast<uint32_t>(frame)); }
  void step() {
    ctx.r3 = kSlot;
    ctx.r4 = layer_;
    sub_82515FC0(ctx, base);
  }
  uint32_t execute(const std::vector<int>& halfwords) {
    // The command goes 0x800 bytes past the start of the script area, so it does not overwrite a
    // short script loaded there.
    put_halfwords(kScript + 0x800, halfwords);
    ctx.r3 = kSlot;
    ctx.r4 = layer_;
    ctx.r5 = kScript + 0x800;
    sub_825160D0(ctx, base);
    return guest::r32(ctx.r3);
  }
  int32_t s32(uint32_t a) const { return static_cast<int32_t>(u32(a)); }

  uint32_t layer_ = 0;
};

TEST_F(MotionScriptPlayerTest, TheScriptWaitsUntilTheFrameReachesTheWaitTarget) {
  // Wait for frame 10, set CS +59, wait for frame 10 again (due at once), set
  // CS +74, end.
  load_script({1, 10, 35, 1, 10, 37, 9, 255});
  // At frame 5 the first command sets the target to 10 and the player stops behind it, 4 bytes in.
  // The wait command itself is done; later steps just compare the frame with the target.
  set_frame(5);
  step();
  EXPECT_EQ(s32(player() + sp::kWaitTarget), 10);
  EXPECT_EQ(u32(player() + sp::kPosition), kScript + 4);
  EXPECT_EQ(u8(state() + 59), 0);
  // Not due: the step leaves the position alone.
  set_frame(9);
  step();
  EXPECT_EQ(u32(player() + sp::kPosition), kScript + 4);
  EXPECT_EQ(u8(state() + 59), 0);
  set_frame(10);
  step();
  EXPECT_EQ(u8(state() + 59), 1);
  EXPECT_EQ(u8(state() + 74), 9) << "a wait for the current frame goes on in the same frame";
  EXPECT_EQ(u8(player() + sp::kRunning), 0);
  EXPECT_EQ(u32(player() + sp::kPosition), 0u);
}

TEST_F(MotionScriptPlayerTest,
       CommandsTwentyTwoAndTwentyThreeArePassedOverWhileTheLowestStartIsAbove) {
  // 22, 23 and 20 while the lowest start (40) is above the wait target (0);
  // 37 runs; 1 raises the target to 50, which clears the lowest start, so the
  // 22 after it runs.
  struct Case {
    int16_t lowest;
    uint8_t command22, command23;  // MC +74 (the later 22 overwrites) and MC +76
    int16_t lowest_after;
  };
  // With 40 the first 22 and the 23 are passed over while the target is 0. The wait then raises
  // the target to 50, the mark is cleared, and the last 22 stores 7. With 60 the mark is still
  // above 50, so the last 22 is passed over too and +74 stays 0.
  const Case cases[] = {
      {40, 7, 0, 0},   // skipped until the target passes it, then cleared
      {50, 7, 0, 0},   // equal to the new target: no longer above
      {60, 0, 0, 60},  // still above the new target
      {0, 7, 6, 0},    // no lowest start: nothing is passed over
      {-3, 7, 6, -3},  // a negative one is ignored and kept
  };
  for (const Case& c : cases) {
    put_u8(kCurrentController + 74, 0);
    put_u8(kCurrentController + 76, 0);
    put_u8(state() + 74, 0);
    // A target left at 50 by the round before would already be past a lowest start of 40, and
    // nothing would be skipped.
    put_u32(player() + sp::kWaitTarget, 0);
    put_u16(player() + sp::kLowestStart, static_cast<uint16_t>(c.lowest));
    load_script({22, 5, 23, 6, 20, 37, 9, 1, 50, 22, 7, 255});
    // Frame 60 makes the wait for 50 due at once, so the whole script runs in a single step.
    set_frame(60);
    step();
    EXPECT_EQ(u8(state() + 74), 9) << c.lowest;
    EXPECT_EQ(u8(kCurrentController + 74), c.command22) << c.lowest;
    EXPECT_EQ(u8(kCurrentController + 76), c.command23) << c.lowest;
    EXPECT_EQ(static_cast<int16_t>(u16(player() + sp::kLowestStart)), c.lowest_after) << c.lowest;
    EXPECT_EQ(u8(player() + sp::kRunning), 0);
  }
  // The first 22 alone shows whether it ran.
  put_u16(player() + sp::kLowestStart, 40);
  put_u32(player() + sp::kWaitTarget, 0);
  put_u8(kCurrentController + 74, 0);
  load_script({22, 5, 255});
  step();
  EXPECT_EQ(u8(kCurrentController + 74), 0);
  put_u16(player() + sp::kLowestStart, 0);
  load_script({22, 5, 255});
  step();
  EXPECT_EQ(u8(kCurrentController + 74), 5);
}

TEST_F(MotionScriptPlayerTest, TheEndCommandAndAMissingNextCommandEndTheScript) {
  struct Case {
    const char* what;
    std::vector<int> script;
  };
  // Each script sets CS +74 to 1, then ends; the 37 after the end never runs.
  const Case cases[] = {
      {"end command", {37, 1, 255, 37, 2}},
      {"code without a length", {37, 1, 200, 37, 2}},
      {"code 254", {37, 1, 254, 37, 2}},
  };
  for (const Case& c : cases) {
    put_u8(state() + 74, 0);
    load_script(c.script);
    set_frame(0);
    step();
    EXPECT_EQ(u8(state() + 74), 1) << c.what;
    EXPECT_EQ(u8(player() + sp::kRunning), 0) << c.what;
    EXPECT_EQ(u32(player() + sp::kPosition), 0u) << c.what;
  }
  // A running player without a script (position 0) ends at once.
  put_u32(player() + sp::kPosition, 0);
  put_u8(player() + sp::kRunning, 1);
  step();
  EXPECT_EQ(u8(player() + sp::kRunning), 0);
}

TEST_F(MotionScriptPlayerTest, BlockedCommandsAreNotExecuted) {
  put_u8(state() + cm::kCharacterId, 3);
  put_u8(cm::kCharacterClasses + 3, 2);
  // if class 0 { CS+74 = 1 } else { CS+74 = 2 } ; if-set 0 { CS+73 = 1 }
  load_script({240, 2, 37, 1, 243, 37, 2, 242, 244, 0, 51, 246, 255});
  step();
  EXPECT_EQ(u8(state() + 74), 2);
  EXPECT_EQ(u8(state() + 73), 1);
}

TEST_F(MotionScriptPlayerTest, UnlistedCodesDoNothing) {
  // Every record a command may write, filled with a pattern.
  struct Range {
    uint32_t address, size;
  };
  const Range ranges[] = {{player(), 144},         {state(), 152},  {kCurrentController, 116},
                          {own_controller(), 116}, {kBody, 412},    {kGaze, 112},
                          {0x8342C9F4, 4},         {0x8342CA14, 4}, {0x8342CA28, 4},
                          {0x83CAF200, 208 * 4}};
  for (const Range& r : ranges) {
    // The varied bytes make a stray store visible, including a store of 0, which cleared memory
    // would hide.
    for (uint32_t i = 0; i < r.size; ++i) put_u8(r.address + i, static_cast<uint8_t>(i * 7 + 3));
  }
  put_u8(player() + sp::kState, 0);  // not resumed
  // The copies are taken after the state byte is set, so that write does not count as a change.
  std::vector<std::vector<uint8_t>> before;
  for (const Range& r : ranges) before.push_back(bytes(r.address, r.size));
  // The block codes do nothing here because the filter deals with them before the executor. 256
  // and -255 have the low bytes 0 and 1, and -1 has 255, so an executor that looked at just one
  // byte of the code would run a real command.
  for (int code : {4,  19,  20,  24,  25,  32,  42,  44,  50,  55,  73,  79,     80, 93,
                   96, 240, 241, 242, 243, 244, 245, 246, 247, 254, 256, 0x7FFF, -1, -255}) {
    EXPECT_EQ(execute({code, 5, 6, 7}), 1u) << code;
    for (size_t i = 0; i < std::size(ranges); ++i) {
      EXPECT_EQ(bytes(ranges[i].address, ranges[i].size), before[i]) << code;
    }
  }
}

TEST_F(MotionScriptPlayerTest, FieldCommandsStoreTheirValues) {
  enum Width { B = 1, H = 2, W = 4 };
  struct Case {
    std::vector<int> command;
    uint32_t address;
    Width width;
    uint32_t expected;
    // The value stored before the command. Toggles and commands that clear a field need it, since
    // a field that is already 0 could not show the effect.
    uint32_t before = 0;
  };
  const uint32_t p = player(), cs = state(), mc = kCurrentController;
  // Operands are signed halfwords where it matters: 0xFFFD becomes -3.0f for 16, and 38 stores the
  // negated value, 3 as 0xFD. 22 stores at least 1 for 0 and -1, but cuts 300 down to its low
  // byte, 44. 5, 47 and 48 toggle between 0 and 1, with any other value counting as set, whereas
  // 92 turns 3 into 2.
  const Case cases[] = {
      {{1, 0xFFF6}, p + sp::kWaitTarget, W, 0xFFFFFFF6},
      {{3}, p + sp::kState, B, 1},
      {{5}, cs + 58, B, 1, 0},
      {{5}, cs + 58, B, 0, 7},
      {{7}, cs + 69, B, 1},
      {{8}, cs + 69, B, 2},
      {{9, 300}, mc + 44, H, 300},
      {{9, 300}, mc + 49, B, 1},
      {{10, 12}, mc + 70, H, 12},
      {{10, 12}, mc + 72, B, 1},
      {{11}, p + 132, B, 1},
      {{16, 0xFFFD}, p + sp::kReferenceFrame, W, 0xC0400000},  // -3.0f
      {{17, 0x0102}, kBody + 396, B, 2},
      {{18, 40}, kBody + 394, H, 40},
      {{18, 40}, kBody + 396, B, 0, 9},
      {{22, 0xFFFF}, mc + 74, B, 1},
      {{22, 0}, mc + 74, B, 1},
      {{22, 300}, mc + 74, B, 300 & 0xFF},
      {{23, 4}, mc + 76, B, 4},
      {{33, 0xBEEF}, p + 114, H, 0xBEEF},
      {{34}, p + 131, B, 1},
      {{35}, cs + 59, B, 1},
      {{37, 0x1234}, cs + 74, B, 0x34},
      {{38, 3}, mc + 74, B, 0xFD},
      {{41, 25}, kBody + 396, B, 1},
      {{41, 25}, kBody + 392, H, 25},
      {{45, 7, 8}, p + 114, H, 7},
      {{45, 7, 8}, mc + 70, H, 8},
      {{45, 7, 8}, mc + 72, B, 1},
      {{47}, p + sp::kMirrored, B, 1, 0},
      {{47}, p + sp::kMirrored, B, 0, 2},
      {{48}, mc + 73, B, 1, 0},
      {{49, 25}, p + sp::kResumeFrame, H, 25},
      {{51}, cs + 73, B, 1},
      {{52}, cs + 73, B, 0, 1},
      {{53}, cs + 70, B, 1},
      {{54, 0x0203}, cs + 70, B, 3},
      {{59, 30}, mc + 96, H, 30},
      {{60}, cs + 71, B, 1},
      {{61, 6}, cs + 71, B, 6},
      {{63, 5}, mc + 98, H, 5},
      {{64, 0x0109}, mc + 100, B, 9},
      {{69, 4}, 0x8342C9F4 + kSlot, B, 4},
      {{70}, 0x8342CA28 + kSlot, B, 1},
      {{71}, 0x8342CA28 + kSlot, B, 0, 5},
      {{72, 6}, 0x8342CA28 + kSlot, B, 6},
      {{76}, 0x8342CA14 + kSlot, B, 1},
      {{77}, 0x8342CA14 + kSlot, B, 0, 5},
      {{78, 8}, 0x8342CA14 + kSlot, B, 8},
      {{81, 3}, mc + 78, B, 3},
      {{82, 4}, mc + 79, B, 4},
      {{85, 2}, kGaze + 83, B, 2},
      {{85, 2}, kGaze + 84, B, 0, 9},
      {{85, 2}, kGaze + 85, B, 0, 9},
      {{86}, cs + 60, B, 1},
      {{86}, cs + 61, B, 1},
      {{92}, p + 136, B, 1, 0},
      {{92}, p + 136, B, 2, 3},
      {{255}, p + sp::kRunning, B, 0, 1},
  };
  const auto store = [&](uint32_t a, Width w, uint32_t v) {
    if (w == B) put_u8(a, static_cast<uint8_t>(v));
    if (w == H) put_u16(a, static_cast<uint16_t>(v));
    if (w == W) put_u32(a, v);
  };
  const auto load = [&](uint32_t a, Width w) -> uint32_t {
    return w == B ? u8(a) : w == H ? u16(a) : u32(a);
  };
  // The rows share one memory, so their order matters. The second row of 47 leaves the player
  // unmirrored again; if it stayed mirrored, 63 further down would store -5 instead of 5.
  for (const Case& c : cases) {
    store(c.address, c.width, c.before);
    execute(c.command);
    EXPECT_EQ(load(c.address, c.width), c.expected) << "command " << c.command[0];
  }
  // The current controller is the one written, not the slot's own.
  EXPECT_EQ(u8(own_controller() + 74), 0);
}

TEST_F(MotionScriptPlayerTest, CommandsThatCopyOrHoldOffUseTheRightFields) {
  // Command 7 moves the frame up to the wait target and raises the sync flag. The flag stays set
  // here because execute() does not go through the step, which would consume it.
  put_u32(player() + sp::kWaitTarget, 33);
  execute({7});
  EXPECT_EQ(s32(player() + sp::kFrame), 33);
  EXPECT_EQ(u8(player() + sp::kFrameSync), 1);
  put_u8(player() + sp::kMirrorDefault, 3);
  execute({40});
  EXPECT_EQ(u8(player() + sp::kMirrored), 3);
  EXPECT_EQ(u8(player() + 135), 1);
  // A resumed player ignores 3 and 9.
  put_u8(player() + sp::kState, sp::kResumed);
  execute({3});
  execute({9, 77});
  EXPECT_EQ(u8(player() + sp::kState), sp::kResumed);
  EXPECT_EQ(u16(kCurrentController + 44), 0);
  EXPECT_EQ(u8(kCurrentController + 49), 0);
  // 46 picks its field by the controller's +72.
  execute({46, 5});
  EXPECT_EQ(u8(kCurrentController + 78), 5);
  // With +72 at 0 the value goes to +78, otherwise to +79, and the field not chosen keeps its
  // value.
  put_u8(kCurrentController + 72, 1);
  execute({46, 6});
  EXPECT_EQ(u8(kCurrentController + 78), 5);
  EXPECT_EQ(u8(kCurrentController + 79), 6);
  // 88 acts like 86 only during scene event 0.
  execute({88});
  EXPECT_EQ(u8(state() + 60), 0);
  // Command 88 also needs this word to be set. With it set, event 2 still blocks the command and
  // event 0 lets it through.
  put_u32(0x834204BC, 1);
  put_u32(0x833B7454, 2);
  execute({88});
  EXPECT_EQ(u8(state() + 60), 0);
  put_u32(0x833B7454, 0);
  execute({88});
  EXPECT_EQ(u8(state() + 60), 1);
  EXPECT_EQ(u8(state() + 61), 1);
}

TEST_F(MotionScriptPlayerTest, TheRestartMarkerIsSetWithTheControllerRequestForCommand36) {
  struct Case {
    uint16_t value;
    uint8_t marker, request;
  };
  const Case cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 1, 1}, {3, 7, 0}, {0xFFFF, 7, 0}};
  for (const Case& c : cases) {
    // The marker starts at 7, so values other than 0, 1 and 2 can be seen to leave it alone. Of
    // the values tried, only 2 also raises the controller request.
    put_u8(state() + 59, 7);
    put_u8(kCurrentController + 91, 0);
    execute({36, c.value});
    EXPECT_EQ(u8(state() + 59), c.marker) << c.value;
    EXPECT_EQ(u8(kCurrentController + 91), c.request) << c.value;
  }
}

TEST_F(MotionScriptPlayerTest,
       MotionStartsTakeTheFrameFromTheOperandTheResumeFrameOrTheLowestStart) {
  struct Case {
    int command;
    uint8_t state;
    int16_t resume, lowest, operand;
    int32_t start;
    uint16_t motion;
  };
  put_u16(player() + sp::kOwnMotion, 0x1234);
  // A resume frame counts only in state 2: 25 is used there but ignored in state 1, where the
  // operand 1 stands. A lowest start of 40 wins even over a resume frame of 25, and an operand of
  // -5 ends up as frame 0. 65 starts the player's own motion and 66 motion 0xFFF at frame 1.
  const Case cases[] = {
      {0, 2, 0, 0, 1, 1, 77},        {0, 2, 25, 0, 1, 25, 77},       {0, 1, 25, 0, 1, 1, 77},
      {0, 0, 0, 40, 1, 40, 77},      {0, 2, 25, 40, 1, 40, 77},      {0, 0, 0, 0, -5, 0, 77},
      {65, 0, 0, 0, 12, 12, 0x1234}, {65, 2, 30, 0, 12, 30, 0x1234}, {66, 0, 0, 0, 0, 1, 0xFFF},
      {66, 2, 25, 0, 0, 25, 0xFFF},  {66, 0, 0, 40, 0, 40, 0xFFF},
  };
  for (const Case& c : cases) {
    put_u8(player() + sp::kState, c.state);
    put_u16(player() + sp::kResumeFrame, static_cast<uint16_t>(c.resume));
    put_u16(player() + sp::kLowestStart, static_cast<uint16_t>(c.lowest));
    put_u8(player() + sp::kMotionStarted, 0);
    put_u8(player() + sp::kFrameSync, 0);
    if (c.command == 0) execute({0, 77, c.operand});
    if (c.command == 65) execute({65, c.operand});
    if (c.command == 66) execute({66});
    const auto f = static_cast<float>(c.start);
    EXPECT_EQ(s32(player() + sp::kFrame), c.start) << c.command << " " << c.operand;
    EXPECT_EQ(s32(player() + sp::kWaitTarget), c.start);
    EXPECT_EQ(f32(player() + sp::kTime), f);
    EXPECT_EQ(f32(player() + sp::kReferenceFrame), f);
    EXPECT_EQ(u16(player() + sp::kStartedMotion), c.motion);
    EXPECT_EQ(u8(player() + sp::kMotionStarted), 1);
    EXPECT_EQ(u8(player() + sp::kFrameSync), 1);
  }
}

TEST_F(MotionScriptPlayerTest, AStartResumesAtTheLayersResumeFrame) {
  struct Case {
    uint32_t layer;
    float resume;
    uint8_t root_lock;
    int32_t frame;
    float reference;  // expected +92 (initially 99)
  };
  // The time keeps its fraction while the frame is cut toward zero: 12.75 gives 12 and -2.5 gives
  // -2. The reference frame is the time less one, 11.75, unless the root lock is set, which leaves
  // the 99 in place.
  const Case cases[] = {
      {0, 12.75f, 0, 12, 11.75f},
      {1, 30.5f, 0, 30, 29.5f},
      {0, 12.75f, 1, 12, 99.0f},
      {0, -2.5f, 0, -2, -3.5f},
  };
  for (const Case& c : cases) {
    use_layer(c.layer);
    // The other layer gets the no-resume mark, so a start that read the wrong layer's field would
    // not resume.
    put_f32(state() + 116, c.layer == 0 ? c.resume : kZero);
    put_f32(state() + 120, c.layer == 1 ? c.resume : kZero);
    put_u8(state() + 93, c.root_lock);
    put_f32(player() + sp::kReferenceFrame, 99.0f);
    // The flag starts at 1 because a resumed start has to clear it; otherwise the step would go on
    // to copy the whole frame into the start fields.
    put_u8(player() + sp::kFrameSync, 1);
    execute({0, 5, 3});
    EXPECT_EQ(f32(player() + sp::kTime), c.resume);
    EXPECT_EQ(s32(player() + sp::kFrame), c.frame);
    EXPECT_EQ(s32(player() + sp::kWaitTarget), c.frame);
    EXPECT_EQ(u8(player() + sp::kFrameSync), 0);
    EXPECT_EQ(f32(player() + sp::kReferenceFrame), c.reference);
    EXPECT_EQ(u16(player() + sp::kStartedMotion), 5);
  }
}

TEST_F(MotionScriptPlayerTest, AFrameSyncAfterTheStepCopiesTheFrameIntoTheStartFields) {
  // The start jumps from frame 2 to 14 and raises the sync flag, then the wait for 100 stops the
  // script. The two commands take 6 and 4 bytes, which gives position +10. After that the step
  // copies frame 14 into the start fields and clears the flag.
  load_script({0, 8, 14, 1, 100, 255});
  set_frame(2);
  step();
  EXPECT_EQ(s32(player() + sp::kFrame), 14);
  EXPECT_EQ(s32(player() + sp::kWaitTarget), 100);
  EXPECT_EQ(u8(player() + sp::kFrameSync), 0);
  EXPECT_EQ(s32(player() + sp::kStartFrame), 14);
  EXPECT_EQ(f32(player() + sp::kStartTime), 14.0f);
  EXPECT_EQ(f32(player() + sp::kTime), 14.0f);
  EXPECT_EQ(u32(player() + sp::kPosition), kScript + 10);
  EXPECT_EQ(u8(player() + sp::kRunning), 1);
}

TEST_F(MotionScriptPlayerTest, MirroredPlayersTurnAndMapTheOtherWay) {
  // The first scale serves 57 and 58, the second serves 2: an operand of 6 turns by 3, and -4
  // gives a scaled value of -1.
  put_f32(0x8228A57C, 0.5f);
  put_f32(0x82064494, 0.25f);
  // Mirrored players map the second operand of 21 through this table and keep the low byte, so 3
  // becomes 0x07. The two bytes below are the plain and the mirrored choice for operand 4 of
  // command 83.
  put_u32(0x82BDDEF4 + 4 * 3, 0x107);
  put_u8(0x82BE49F0 + 2 * 4, 0x01);
  put_u8(0x82BE49F0 + 2 * 4 + 1, 0x02);
  for (uint8_t mirror : {0, 1}) {
    const float sign = mirror ? -1.0f : 1.0f;
    put_u8(player() + sp::kMirrored, mirror);
    put_f32(player() + sp::kTurn, 1.0f);
    put_f32(player() + sp::kAccumulated, 1.0f);
    // Facing is kept to 16 bits: 0x10 + 0x20 gives 0x30 with the upper half dropped, and mirrored
    // 0x10 - 0x20 wraps to 0xFFF0.
    put_u32(state() + cm::kFacing, 0xFFFF0010);
    execute({57, 6});
    execute({58, 0xFFFA});  // -6: not mirrored
    execute({62, 0x20});
    execute({63, 0x10});
    execute({21, 9, 3});
    execute({83, 4});
    execute({2, 0xFFFC});
    EXPECT_EQ(f32(player() + sp::kTurn), 1.0f + sign * 3.0f);
    // 58 adds -6 * 0.5 to 1 in both rounds, since mirroring does not change its sign.
    EXPECT_EQ(f32(player() + sp::kAccumulated), -2.0f);
    EXPECT_EQ(u32(state() + cm::kFacing), mirror ? 0xFFF0u : 0x30u);
    EXPECT_EQ(u16(kCurrentController + 98), mirror ? 0xFFF0 : 0x10);
    EXPECT_EQ(u8(kCurrentController + 88), mirror ? 0x07 : 3);
    EXPECT_EQ(u16(kCurrentController + 86), 9);
    EXPECT_EQ(u8(kCurrentController + 89), 1);
    EXPECT_EQ(u8(kCurrentController + 80), (mirror ? 0x02 : 0x01) | 0x20);
    EXPECT_EQ(f32(player() + sp::kScaledValue), -1.0f);
  }
}

TEST_F(MotionScriptPlayerTest, BlendDirectionBitsHaveNoSettingThree) {
  const uint32_t bits = kBody + 399;
  struct Case {
    uint8_t before;
    uint16_t value;
    uint8_t after;
  };
  // The values 0 to 4 store 0, 1, 2, 4 and 5, so 3 is never stored. Other values leave 9 and 0x81
  // as they are but turn 0x80 into 0.
  const Case cases[] = {{9, 0, 0}, {9, 1, 1},    {9, 2, 2},         {9, 3, 4},      {9, 4, 5},
                        {9, 5, 9}, {0x80, 5, 0}, {0x80, 0xFFFF, 0}, {0x81, 7, 0x81}};
  for (const Case& c : cases) {
    put_u8(bits, c.before);
    execute({43, c.value});
    EXPECT_EQ(u8(bits), c.after) << int{c.before} << " " << c.value;
  }
}

TEST_F(MotionScriptPlayerTest, SecondaryChannelRequestsSwapChannelsWhenMirrored) {
  const uint32_t blend_slot = 1;
  put_u8(state() + mi::kBlendSlotByte, blend_slot);
  struct Case {
    uint8_t mirror;
    std::vector<int> command;
    bool channel0, channel1;    // which channels get the request
    bool recorded0, recorded1;  // which controller bytes keep the motion
  };
  // Selectors 0 and 1 name one channel, and mirroring swaps them. 2 asks both channels and records
  // the motion in both bytes. 3 also asks both but records nothing, so the controller's bytes no
  // longer tell what the channels were asked for.
  const Case cases[] = {
      {0, {12, 0, 0x21}, true, false, true, false},
      {1, {12, 0, 0x21}, false, true, false, true},
      {0, {13, 1, 0x21, 4}, false, true, false, true},
      {1, {13, 1, 0x21, 4}, true, false, true, false},
      {1, {12, 2, 0x21}, true, true, true, true},
      {0, {12, 3, 0x21}, true, true, false, false},  // any other selector: both, unrecorded
  };
  for (const Case& c : cases) {
    put_u8(player() + sp::kMirrored, c.mirror);
    auto& own = cm::motion_controller(base, kSlot);
    // 0xEE is not a motion used here, so a byte that still holds it was not written.
    own.secondaryMotion[0] = 0xEE;
    own.secondaryMotion[1] = 0xEE;
    for (uint32_t ch = 0; ch < 2; ++ch) put_u32(mi::shape_channel(blend_slot, ch) + 4, 0);
    execute(c.command);
    EXPECT_EQ(u32(mi::shape_channel(blend_slot, 0) + 4), c.channel0 ? 0x21u : 0u);
    EXPECT_EQ(u32(mi::shape_channel(blend_slot, 1) + 4), c.channel1 ? 0x21u : 0u);
    EXPECT_EQ(own.secondaryMotion[0], c.recorded0 ? 0x21 : 0xEE) << c.command[1];
    EXPECT_EQ(own.secondaryMotion[1], c.recorded1 ? 0x21 : 0xEE) << c.command[1];
  }
}

TEST_F(MotionScriptPlayerTest, MotionStepsHoldOffWhileTheOwnControllerCountsDown) {
  auto& own = cm::motion_controller(base, kSlot);
  execute({14, 0x30});
  EXPECT_EQ(own.recordedMotion, 0x30);
  execute({15, 0xFFFF});
  EXPECT_EQ(own.recordedMotion, 0);
  // While the countdown runs, command 14 is dropped, not put off: the recorded motion stays 0. The
  // countdown is read from the slot's own controller, not the current one.
  own.countdown = 3;
  execute({14, 0x40});
  EXPECT_EQ(own.recordedMotion, 0);
  EXPECT_EQ(u16(kCurrentController + 94), 0) << "the current controller is not the one";
}

TEST_F(MotionScriptPlayerTest, ContestCommandsWriteTheSlotsContestRecord) {
  const uint32_t record = 0x83CAF200 + 208 * kSlot;
  put_f32(0x821CB0B8, 0.5f);
  put_u32(record + 132, 2);
  // The operands are halved by the constant above: 10 gives 5, -6 gives -3 and 4 gives 2. State 2
  // allows the change, so the mode becomes 2 here, and 68 then moves it to 3 and clears the word
  // at +168.
  execute({67, 4, 0xFFFA, 10});
  EXPECT_EQ(f32(record + 176), 5.0f);
  EXPECT_EQ(u32(record + 168), 1u);
  EXPECT_EQ(u32(record + 136), 2u);
  EXPECT_EQ(f32(record + 192), kZero);
  EXPECT_EQ(f32(record + 196), -3.0f);
  EXPECT_EQ(f32(record + 200), 2.0f);
  EXPECT_EQ(f32(record + 204), kZero);
  execute({68});
  EXPECT_EQ(u32(record + 168), 0u);
  EXPECT_EQ(u32(record + 136), 3u);
  // Outside states 1 to 3 the mode is left alone.
  put_u32(record + 132, 4);
  execute({67, 4, 0xFFFA, 10});
  execute({68});
  EXPECT_EQ(u32(record + 136), 3u);
}

TEST_F(MotionScriptPlayerTest, DuringEventOneOnlyTheEventsSlotSetsTheTimelineShot) {
  // The timeline player's slot 1 is active; command 6 asks for shot 40.
  const uint32_t timeline = 0x839BC0F0, slots = 0x83E40000;
  put_u32(timeline + offsetof(st::SceneTimelinePlayer, slotArray), slots);
  put_u32(0x839BC4B8, 1);
  const uint32_t shot = slots + st::kSlotSize + offsetof(st::SceneTrackSlot, shotRequest);
  put_u32(slots + st::kSlotSize + offsetof(st::SceneTrackSlot, active), 1);
  struct Case {
    int32_t event;
    uint32_t event_slot;
    bool runs;
  };
  // Event 1 is the one event here that compares the slot. Events 0 and 2 run the command although
  // the event slot is 0 and the script belongs to kSlot.
  const Case cases[] = {{0, 0, true}, {1, kSlot, true}, {1, 0, false}, {2, 0, true}};
  for (const Case& c : cases) {
    put_u32(0x833B7454, static_cast<uint32_t>(c.event));
    put_u32(0x834D9988, c.event_slot);
    // The shot is stored as a remainder by 31, so 40 becomes 9. The starting value 31 can never be
    // such a remainder, which makes an untouched field certain to show.
    put_u32(shot, 31);
    execute({6, 40});
    EXPECT_EQ(u32(shot), c.runs ? 40u % 31 : 31u) << c.event << " " << c.event_slot;
  }
}

TEST_F(MotionScriptPlayerTest, GazeCommandsAskForACustomPathTowardAPreset) {
  const uint32_t path = 0x8342D450 + 64 * kSlot, presets = 0x82219E28;
  // The operand is a signed offset from preset 99: 1 picks preset 100 and 0xFFFF, which is -1,
  // picks 98. A preset takes 12 bytes.
  put_f32(presets + 12 * 100, 7.0f);
  put_f32(presets + 12 * 98, 8.0f);
  execute({95, 1, 30});  // converts the start point: no frame lookup
  EXPECT_EQ(f32(path + 32), 7.0f);
  EXPECT_EQ(u32(path + 16), 30u | 0x10000000u);
  EXPECT_EQ(u32(path + 32 + 16), 0x8000270Fu | 3u << 24);
  EXPECT_EQ(u32(0x8342D3D0 + 32 * kSlot + 24), 1u);
  execute({94, 0xFFFF, 12});  // preset 98, start point in frame 3
  EXPECT_EQ(f32(path + 32), 8.0f);
  // The low part holds the length from the second operand and the bits above it say how the start
  // point is given: frame 3 here, another mark for 95.
  EXPECT_EQ(u32(path + 16), 12u | 3u << 24);
}

}  // namespace
}  // namespace velra::test
