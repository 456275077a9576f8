// The gaze script: waits and timed moves between target points, target
// operands in reference frames, the blink and one-shot commands, and bytes
// that are no command.
#include <array>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kCharacter = 2;
// Gaze records lie 112 bytes apart. The words used here are the four target floats at +0, two
// operand slots at +16 and +24, the point table at +32, the script position at +36, the elapsed
// frames at +44 and the length of the running wait or move at +48.
constexpr uint32_t kGaze = 0x8342D200 + 112 * kCharacter;
constexpr uint32_t kPoints = 0x83E00000;  // fixture point table
constexpr uint32_t kScript = 0x83E00100;  // fixture script
// A slot is two words: the address of a frame matrix, with 0 for the world, then the address of a
// point.
constexpr uint32_t kSlotA = kGaze + 16, kSlotB = kGaze + 24;
constexpr uint32_t kShapes = 0x833A2F18 + 588 * 1;  // blend slot 1
constexpr uint32_t kCamera = 0x833B84D0;
constexpr uint32_t kBones = 0x833B5310;

using Vec4 = std::array<float, 4>;

class GazeScriptTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x82003290, 0.5f);
    // With a frame step of 1.0, elapsed grows by exactly 1 per update and needs no tolerance.
    put_f32(0x833B84CC, 1.0f);
    // Selects blend slot 1 for this character; kShapes must name the same slot.
    put_u8(0x833B8520 + 152 * kCharacter + 3, 1);
    put_u8(0x833B87A4 + kCharacter, 1);
    const float points[3][3] = {{1, 2, 3}, {11, -8, 23}, {-4, 0, 6}};
    for (uint32_t n = 0; n < 3; ++n) {
      for (uint32_t i = 0; i < 3; ++i) put_f32(kPoints + 12 * n + 4 * i, points[n][i]);
    }
    put_u32(kGaze + 32, kPoints);
  }
  // Elapsed and length stay as they are, so a test that loads a second script must bring elapsed
  // up to length itself, or the update is still inside the old wait.
  void load(std::initializer_list<uint8_t> script) {
    put_bytes(kScript, script);
    put_u32(kGaze + 36, kScript);
  }
  void update() {
    ctx.r3 = kCharacter;
    sub_82519638(ctx, base);
  }
  Vec4 target() const { return {f32(kGaze), f32(kGaze + 4), f32(kGaze + 8), f32(kGaze + 12)}; }
  void put_translation(uint32_t matrix, float x, float y, float z) {
    // Indices 0, 5, 10 and 15 form the diagonal; the translation sits in the fourth row, from +48.
    for (uint32_t i = 0; i < 16; ++i) put_f32(matrix + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
    put_f32(matrix + 48, x);
    put_f32(matrix + 52, y);
    put_f32(matrix + 56, z);
  }
};

TEST_F(GazeScriptTest, WaitsAndMovesFrameByFrame) {
  // Byte by byte: 16 takes operand 0x80 0 (world, point 0), 1 waits 2 frames, 17 moves over 4
  // frames to operand 0x80 1, 1 waits 0 frames and 0 ends. The script position therefore rests at
  // +5 during the wait and at +9 during the move.
  load({16, 0x80, 0, 1, 2, 17, 4, 0x80, 1, 1, 0, 0});
  const Vec4 p0 = {1, 2, 3, 0}, p1 = {11, -8, 23, 0};
  // A fused multiply-add rounds once, and the targets are compared exactly, so a separate multiply
  // and add could miss by a bit. For x at t = 0.2 it gives 1 + 10 * 0.2 = 3.
  auto between = [&](float t) {
    Vec4 v;
    for (int i = 0; i < 4; ++i) v[i] = guest::fma(p1[i] - p0[i], t, p0[i]);
    return v;
  };
  struct Frame {
    Vec4 target;
    uint32_t next;
    float elapsed, length;
  } frames[] = {
      {p0, kScript + 5, 1, 2},             // rest on point 0, wait 2
      {p0, kScript + 5, 2, 2},             //
      {p0, kScript + 9, 1, 4},             // move to point 1 over 4 frames
      {between(0.2f), kScript + 9, 2, 4},  // t = elapsed / (1 + length)
      {between(0.4f), kScript + 9, 3, 4},  //
      {between(0.6f), kScript + 9, 4, 4},  //
      {p1, 0, 0, 1},                       // the destination rests; a wait of 0 runs on; end
      {p1, 0, 0, 1},                       //
  };
  int n = 0;
  for (const Frame& f : frames) {
    SCOPED_TRACE(++n);
    update();
    EXPECT_EQ(target(), f.target);
    EXPECT_EQ(u32(kGaze + 36), f.next);
    EXPECT_EQ(f32(kGaze + 44), f.elapsed);
    EXPECT_EQ(f32(kGaze + 48), f.length);
  }
  // After the move, slot A holds the destination and slot B's point is empty again.
  EXPECT_EQ(u32(kSlotA + 4), kPoints + 12);
  EXPECT_EQ(u32(kSlotB + 4), 0u);
}

TEST_F(GazeScriptTest, AByteThatIsNoCommandEndsTheScript) {
  for (uint8_t b : {2, 15, 18, 31, 35, 63, 65, 127, 142, 255}) {
    SCOPED_TRACE(static_cast<int>(b));
    // With no wait pending, the update reads the script at once. The wait of 0 runs on to b; if b
    // were skipped instead of ending the script, the following 1, 5 would leave a length of 5
    // rather than 1.
    put_f32(kGaze + 44, 0.0f);
    put_f32(kGaze + 48, 0.0f);
    load({1, 0, b, 1, 5});
    update();
    EXPECT_EQ(u32(kGaze + 36), 0u);
    EXPECT_EQ(f32(kGaze + 48), 1.0f);
  }
  // An operand whose target byte is no frame: the slot stays in the world and
  // the operand bytes are read as commands (33 sets the blink mode, then a wait).
  put_f32(kGaze + 48, 0.0f);
  // The marker shows that the frame word is really cleared. The byte after 33 is read twice: as
  // point number 1 for the slot, and later as the wait command with length 7.
  put_u32(kSlotA, 0x1234);
  load({16, 33, 1, 7});
  update();
  EXPECT_EQ(u32(kSlotA), 0u);
  EXPECT_EQ(u32(kSlotA + 4), kPoints + 12);
  EXPECT_EQ(u32(kShapes + 540), 2u);
  EXPECT_EQ(f32(kGaze + 48), 7.0f);
  EXPECT_EQ(u32(kGaze + 36), kScript + 4);
}

TEST_F(GazeScriptTest, BlinkAndOneShotCommands) {
  put_u32(kShapes + 540, 7);
  load({33, 1, 1});
  update();
  EXPECT_EQ(u32(kShapes + 540), 2u);
  // Elapsed 1 has reached the length 1 of the previous wait, so the next update starts on the new
  // script.
  put_f32(kGaze + 44, 1.0f);
  load({32, 1, 1});
  update();
  EXPECT_EQ(u32(kShapes + 540), 0u);
  put_u32(kShapes + 540, 7);
  put_f32(kGaze + 44, 1.0f);
  load({34, 0, 5, 64, 0x34, 0x12, 3, 9, 1, 1});
  update();
  EXPECT_EQ(u32(kShapes + 540), 0u);
  EXPECT_EQ(u32(kShapes + 544), 1u);
  EXPECT_EQ(u32(kShapes + 552), 1u);  // 0 frames count as 1
  EXPECT_EQ(u32(kShapes + 556), 5u);
  EXPECT_EQ(u32(kShapes + 576), 0x1234u);  // the one-shot's value, frames and level
  EXPECT_EQ(u32(kShapes + 580), 9u);
  // Level byte 3 times the 0.5 from SetUp. The value before it is stored low byte first: 0x34,
  // 0x12 gives 0x1234.
  EXPECT_EQ(f32(kShapes + 584), 1.5f);
  EXPECT_EQ(u32(kGaze + 36), kScript + 10);
}

// A blend slot byte past the four layer sets: the blink and one-shot
// commands write nowhere, yet their bytes are consumed and the script goes on.
TEST_F(GazeScriptTest, BlinkCommandsOfACharacterWithoutALayerSetWriteNothing) {
  // The first record behind sets 0 to 3. It is filled with 0xA5 so that a stray write shows.
  constexpr uint32_t kPastTheSets = 0x833A2F18 + 588 * 4;
  put_u8(0x833B8520 + 152 * kCharacter + 3, 4);
  guest::fill_guest(base, kPastTheSets, 0xA5, 588);
  // The commands take 1, 3, 5 and 2 bytes, which puts the script at +11.
  load({33, 34, 2, 5, 64, 0x34, 0x12, 3, 9, 1, 1});
  update();
  EXPECT_EQ(u32(kGaze + 36), kScript + 11) << "on after the wait";
  for (uint32_t i = 0; i < 588; ++i) ASSERT_EQ(u8(kPastTheSets + i), 0xA5) << i;
}

TEST_F(GazeScriptTest, TargetOperandsNameFramesByTheirTargetByte) {
  put_u32(kSlotB + 4, 0);
  // A target byte that names no frame returns an advance of 0, yet the slot still receives frame 0
  // and the point from the second byte.
  struct Case {
    uint8_t t, n;
    bool b;
    uint32_t frame, advance;
  } cases[] = {
      {0x80, 1, false, 0, 2},
      {0x83, 2, true, kBones + 2048 * kCharacter + 64, 2},  // the own head
      {0x85, 0, false, kCamera, 2},
      {0x8D, 1, true, kBones + 2048 * 3 + 64, 2},  // character 3's head
      {0x8E, 2, false, 0, 0},
      {0x7F, 1, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.t));
    const uint32_t slot = c.b ? kSlotB : kSlotA, other = c.b ? kSlotA : kSlotB;
    // Distinct markers show that the chosen slot's frame is overwritten, even by 0, and that the
    // other slot is left alone.
    put_u32(slot, 0xDEAD);
    put_u32(other, 0xBEEF);
    put_bytes(kScript, {c.t, c.n});
    ctx.r3 = kCharacter;
    ctx.r4 = kScript;
    // The value 0 selects slot A and 2 selects slot B.
    ctx.r5 = c.b ? 2 : 0;
    sub_82519070(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), kScript + c.advance);
    EXPECT_EQ(u32(slot), c.frame);
    EXPECT_EQ(u32(slot + 4), kPoints + 12u * c.n);
    EXPECT_EQ(u32(other), 0xBEEFu);
  }
}

TEST_F(GazeScriptTest, SlotsResolveThroughTheirFrame) {
  const uint32_t head = kBones + 2048 * 0 + 64;
  put_translation(head, 10, 0, 0);
  put_translation(kCamera, 10, 0, 0);
  const uint32_t slot = 0x83E00200;
  // Four different values, so the case without a point shows that the fourth component is copied
  // as well.
  for (int i = 0; i < 4; ++i) put_f32(kGaze + 4 * i, 50.0f + i);
  struct Case {
    const char* what;
    uint32_t frame, point;
    uint8_t mirror;
    Vec4 want;
  } cases[] = {
      {"world point", 0, kPoints, 1, {1, 2, 3, 0}},
      {"current target", 0, 0, 1, {50, 51, 52, 53}},
      {"in a bone frame", head, kPoints, 1, {11, 2, 3, 1}},
      {"mirrored character", head, kPoints, 0, {9, 2, 3, 1}},
      {"camera frame inverted", kCamera, kPoints, 1, {-9, 2, 3, 1}},
  };
  // For point x = 1 and a frame at x = 10, a bone frame gives 1 + 10 = 11, a mirrored character
  // negates x first and gets -1 + 10 = 9, and the inverted camera gives 1 - 10 = -9.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_u8(0x833B87A4 + kCharacter, c.mirror);
    put_u32(slot, c.frame);
    put_u32(slot + 4, c.point);
    ctx.r3 = kCharacter;
    ctx.r4 = slot;
    sub_82519448(ctx, base);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(guest::v128_element(ctx.v[1], i), c.want[i]) << i;
  }
}

TEST_F(GazeScriptTest, NothingMovesWhilePaused) {
  load({16, 0x80, 2, 1, 3, 0});
  put_u8(0x833B74B1, 1);
  update();
  // The pause consumes no script byte, so the same script runs from its start once the byte is
  // cleared.
  EXPECT_EQ(u32(kGaze + 36), kScript);
  EXPECT_EQ(target(), (Vec4{0, 0, 0, 0}));
  put_u8(0x833B74B1, 0);
  update();
  EXPECT_EQ(target(), (Vec4{-4, 0, 6, 0}));
  EXPECT_EQ(f32(kGaze + 44), 1.0f);
}

}  // namespace
}  // namespace velra::test
