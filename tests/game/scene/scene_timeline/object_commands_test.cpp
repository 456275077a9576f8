// Object commands of a track slot's command stream: the handler contract, the
// follow frame from coordinates and from a character, the side and character
// commands, shot requests and the stream's wait, the ground follow, the
// current matrix and the stored segments started on the camera tracks.
#include <array>
#include <bit>
#include <cmath>
#include <numbers>
#include <vector>

#include "scene/scene_timeline/camera_track.h"
#include "scene/scene_timeline/motion_track.h"
#include "track_slot_test.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

// The working areas are spaced so that they do not overlap: the four segment tables, 0x1000 apart,
// end at 0x83E64000, below the stack entries at 0x83E68000.
constexpr uint32_t kCommands = 0x83E50000;
constexpr uint32_t kCommand = kCommands + 0x100;  // the command under test
constexpr uint32_t kRotation = 0x83E50800;        // rotation built by the test
constexpr uint32_t kSegmentTables = 0x83E60000;
constexpr uint32_t kStackEntries = 0x83E68000;
constexpr uint32_t kQueryTable = 0x83E6C000;
constexpr uint32_t kQuery = kCodeBase + 0x2A40;

// Character records are 152 bytes apart. The tests place a position at +0x0C, +0x10 and +0x14 and
// the side byte at +0x3A.
constexpr uint32_t kCharacters = 0x833B8520;
constexpr uint32_t kFacingUnit = 0x823EB9AC;
constexpr uint32_t kSpeedFactor = 0x834262A0;
constexpr uint32_t kHalf = 0x820BD90C;
constexpr uint32_t kQueryArg = 0x82064494;
constexpr uint32_t kSceneQuery = 0x82E2DB50;
constexpr uint32_t kCurrentMatrix = 0x834C1230;
constexpr uint32_t kStackHeader = 0x83986368;

constexpr float kRestValue = 0.25f;  // non-zero: shows where kRest is taken

struct Query {
  uint32_t r3, r6;
  double f1, f2, f3;
};

class ObjectCommandsTest : public TrackSlotTest {
 protected:
  // The base fixture is set up first, so the values written below are the ones a test finds. A
  // test that needs another value overwrites the cell before it runs a handler.
  void SetUp() override {
    TrackSlotTest::SetUp();
    place_scalar_sine_cosine(base);
    put_f32(st::kK0, kRestValue);
    // One facing unit is this many radians, so a facing of 0x4000 is exactly a quarter turn.
    put_f32(kFacingUnit, static_cast<float>(std::numbers::pi / 2 / 0x4000));
    put_f32(kHalf, 0.5f);
    put_f32(kSpeedFactor, 0.375f);
    put_f32(kQueryArg, 0.625f);
    // Only records 0 to 3 are filled, and each has its own values: character 2 stands at (30, 3,
    // -9) with the byte 0x72. The cases with index 4 rely on there being no fifth character.
    for (uint32_t c = 0; c < 4; ++c) {
      const uint32_t s = kCharacters + 152 * c;
      put_f32(s + 0x0C, 10.0f * (c + 1));
      put_f32(s + 0x10, 1.0f + c);
      put_f32(s + 0x14, -3.0f * (c + 1));
      put_u8(s + 0x3A, static_cast<uint8_t>(0x70 + c));
    }
    // The query is an indirect call: the first word at kSceneQuery leads to a table, and the word
    // at +44 of that table is the routine, here the fake.
    put_u32(kSceneQuery, kQueryTable);
    put_u32(kQueryTable + 44, kQuery);
    // The fake keeps the arguments for the test to check and answers 2.75, which differs from the
    // -5 that the ground test stores beforehand, so an unused answer is noticed.
    fake(kQuery, [this](PPCContext& c, uint8_t*) {
      queries.push_back(
          {static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r6), c.f1, c.f2, c.f3});
      c.f1 = 2.75;
    });
    // Some handlers find their target through slotIndex and act only if that slot is active. With
    // these values each slot names itself; tests change them to reach the other paths.
    for (int i = 0; i < 8; ++i) {
      slot(i).slotIndex = i;
      slot(i).active = 1;
    }
  }

  // Places a command at kCommand for slot i: code, length and argument words.
  void put_command(int i, int16_t length, std::initializer_list<uint32_t> args) {
    put_u16(kCommand, 0);
    // The length counts words including the header and is not derived from args. A caller with
    // four arguments passes 5, so that the advance ends right behind the last one.
    put_u16(kCommand + 2, static_cast<uint16_t>(length));
    uint32_t at = kCommand + 4;
    for (const uint32_t a : args) put_u32(at, a), at += 4;
    slot(i).objectCommandPointer = kCommand;
  }
  // Runs a handler on slot i and checks what holds for each of them: the stack pointer comes back
  // unchanged and the result is 1. The command must already be placed, since the handler reads it
  // through the slot's pointer.
  void run(PPCFunc* handler, int i) {
    ctx.r3 = slot_at(i);
    const uint64_t sp = ctx.r1;
    handler(ctx, base);
    EXPECT_EQ(ctx.r1, sp);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 1u);
  }

  // The point v through the slot's follow frame, as a row vector (v, 1).
  std::array<double, 3> through_follow_frame(int i, std::array<double, 3> v) {
    // The frame is four rows of four floats, with the translation in the row at +48. The sums are
    // formed in double, so nearly all the rounding left comes from the stored floats.
    const uint32_t f = slot_at(i) + offsetof(st::SceneTrackSlot, followFrame);
    std::array<double, 3> out{};
    for (int j = 0; j < 3; ++j)
      out[j] = v[0] * f32(f + 4 * j) + v[1] * f32(f + 16 + 4 * j) + v[2] * f32(f + 32 + 4 * j) +
               f32(f + 48 + 4 * j);
    return out;
  }
  // Row 0 of the rotation by facing n (the image of the x axis).
  std::array<double, 3> turned_x_axis(int32_t n) {
    // The expectation is built with the program's own rotation routine, so it follows the same
    // sign convention as the frames. Its zeros come from the cell kK0, which a test must set to 0
    // before calling this.
    ctx.r3 = kRotation;
    ctx.f1 = f32(kFacingUnit) * static_cast<float>(n);
    sub_82417A58(ctx, base);
    return {f32(kRotation), f32(kRotation + 4), f32(kRotation + 8)};
  }

  // Holds one entry per call of the fake, in call order. A test with several cases must clear it
  // before each run.
  std::vector<Query> queries;
};

// Command arguments are integer words, so a float argument has to be passed as its bit pattern; a
// numeric conversion would turn 5.5 into 5.
uint32_t fbits(float v) { return std::bit_cast<uint32_t>(v); }

// The advance must come from the length field alone. The lengths used here do not follow the
// argument counts: a handler with seven arguments still moves by three words when the length is 3.
TEST_F(ObjectCommandsTest, EveryHandlerConsumesOneCommandByItsSignedLength) {
  struct Handler {
    const char* what;
    PPCFunc* fn;
    std::initializer_list<uint32_t> args;
  } handlers[] = {
      {"frame from a position", sub_8241F668, {0, 0, 0, 0}},
      {"frame turned, then moved", sub_8241F888, {0, 0, 0, 0, 0, 0, 0}},
      {"frame moved, then turned", sub_8241FBB0, {0, 0, 0, 0, 0, 0, 0}},
      {"frame from a character", sub_8241FFB0, {10}},
      {"frame by a kept rule", sub_82420160, {10}},
      {"side", sub_82420028, {9}},
      {"character index", sub_824201B0, {1}},
      {"shot kind and wait", sub_82420238, {3}},
      {"ground follow off", sub_82420358, {0}},
      {"current matrix", sub_82420610, {}},
      {"stored segment on no track", sub_824207B8, {0, 4, 0, 0}},
      {"shot request out of range", sub_82420A48, {31}},
      {"shot request cleared", sub_82420AB0, {}},
      {"slot word", sub_82420B38, {5}},
  };
  // Slot 0 is not reset between the handlers, so each one also runs on the state its predecessors
  // left behind.
  for (const Handler& h : handlers) {
    for (const int16_t length : {int16_t{-2}, int16_t{0}, int16_t{3}}) {
      SCOPED_TRACE(testing::Message() << h.what << ", length " << length);
      put_command(0, length, h.args);
      run(h.fn, 0);
      // A length of -2 moves the pointer back 8 bytes: -8 becomes a large unsigned value and the
      // addition wraps around to kCommand - 8. Length 0 leaves the pointer where it was.
      EXPECT_EQ(static_cast<uint32_t>(slot(0).objectCommandPointer),
                kCommand + static_cast<uint32_t>(4 * length));
    }
  }
}

// The four arguments are x, y, z and a facing. Facing 0 leaves the upper three rows as the
// identity, so the position can be read off row 3 by itself.
TEST_F(ObjectCommandsTest, FrameFromPositionIsTheYawWithThePositionInRowThree) {
  put_f32(st::kK0, 0.0f);  // the rotation's zeros
  const uint32_t s = slot_at(1);
  // The flag starts at 1 because the command has to clear it, while the 7 in the control word has
  // to survive.
  slot(1).followFrameFromCharacter = 1;
  slot(1).mode_state[1] = 7;
  put_command(1, 5, {fbits(3.0f), fbits(-4.0f), fbits(5.5f), 0});
  run(sub_8241F668, 1);
  const uint32_t f = s + offsetof(st::SceneTrackSlot, followFrame);
  for (uint32_t i = 0; i < 3; ++i)
    for (uint32_t j = 0; j < 4; ++j)
      EXPECT_EQ(f32(f + 16 * i + 4 * j), i == j ? 1.0f : 0.0f) << i << "," << j;
  EXPECT_EQ(f32(f + 48), 3.0f);
  EXPECT_EQ(f32(f + 52), -4.0f);
  EXPECT_EQ(f32(f + 56), 5.5f);
  EXPECT_EQ(f32(f + 60), 1.0f);
  // Both words lie 0x50 into a track, the target track at +0x340 and the eye track at +0x400. They
  // hold the address of the slot's follow frame, not a copy of it.
  EXPECT_EQ(u32(s + 0x390), f);
  EXPECT_EQ(u32(s + 0x450), f);
  EXPECT_EQ(static_cast<int32_t>(slot(1).followFrameFromCharacter), 0);
  EXPECT_EQ(static_cast<int32_t>(slot(1).mode_state[1]), 7) << "control words kept";
}

// The seven arguments are the pivot, the facing and the offset. A rotation about the pivot leaves
// the pivot itself in place, so the place where it lands shows the offset alone and in which axes
// it was applied.
TEST_F(ObjectCommandsTest, PivotFramesTurnAboutThePivotAndMoveInWorldOrOwnAxes) {
  put_f32(st::kK0, 0.0f);  // the rotation's zeros
  const int32_t quarter = 0x4000;
  const std::array<double, 3> turned = turned_x_axis(quarter);
  // Without a real quarter turn the last two offset rules could not be told apart: an unturned
  // offset would give (11, 0, 0) in both. The test therefore stops here if the rotation fails.
  ASSERT_GT(std::abs(turned[2]), 0.99) << "a quarter turn takes x onto the z axis";
  struct Case {
    const char* what;
    PPCFunc* fn;
    float dx;
    std::array<double, 3> pivot_image;  // where the pivot (10, 0, 0) lands
  } cases[] = {
      {"turned then moved, no offset: the pivot stays", sub_8241F888, 0.0f, {10, 0, 0}},
      {"turned then moved: the offset in world axes", sub_8241F888, 1.0f, {11, 0, 0}},
      {"moved then turned, no offset: the pivot stays", sub_8241FBB0, 0.0f, {10, 0, 0}},
      {"moved then turned: the offset turns with the frame",
       sub_8241FBB0,
       1.0f,
       {10 + turned[0], turned[1], turned[2]}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t s = slot_at(2);
    slot(2).followFrameFromCharacter = 1;
    // All three control words start at 7, so clearing is told from keeping: the command zeroes
    // words 1 and 4 and leaves word 3 alone.
    slot(2).mode_state[1] = 7;
    slot(2).mode_state[3] = 7;
    slot(2).mode_state[4] = 7;
    put_command(2, 8, {fbits(10.0f), 0, 0, static_cast<uint32_t>(quarter), fbits(c.dx), 0, 0});
    run(c.fn, 2);
    const std::array<double, 3> got = through_follow_frame(2, {10, 0, 0});
    // The pivot lies at 10, where neighbouring floats are about 1e-6 apart. The tolerance of 1e-5
    // admits the rounding of the rotation and the translation but no wrong axis.
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(got[j], c.pivot_image[j], 1e-5) << "lane " << j;
    EXPECT_EQ(u32(s + 0x390), s + 0x5F0);
    EXPECT_EQ(u32(s + 0x450), s + 0x5F0);
    EXPECT_EQ(static_cast<int32_t>(slot(2).followFrameFromCharacter), 0);
    EXPECT_EQ(static_cast<int32_t>(slot(2).mode_state[1]), 0);
    EXPECT_EQ(static_cast<int32_t>(slot(2).mode_state[3]), 7);
    EXPECT_EQ(static_cast<int32_t>(slot(2).mode_state[4]), 0);
  }
}

TEST_F(ObjectCommandsTest, CharacterFrameCommandsPassTheLowByteOfTheRule) {
  const uint32_t s = slot_at(3);
  const uint32_t f = s + offsetof(st::SceneTrackSlot, followFrame);
  // The height offset is added to the character's y only: character 2 has y = 3, so the frame must
  // end up at 3.5.
  slot(3).heightOffset = 0.5f;

  // Rule byte 10: no frame is built, the control words are set all the same.
  for (uint32_t i = 0; i < 16; ++i) put_f32(f + 4 * i, 100.0f + i);
  // A 9 here proves that the command clears this word even though rule byte 10 builds no frame.
  slot(3).mode_state[4] = 9;
  put_command(3, 2, {0x10A});
  // 0x10A has the low byte 0x0A. Had the whole word been used as the rule, the upper byte would
  // have changed the outcome.
  run(sub_8241FFB0, 3);
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(f32(f + 4 * i), 100.0f + i);
  EXPECT_EQ(static_cast<int32_t>(slot(3).followFrameFromCharacter), 1);
  EXPECT_EQ(static_cast<int32_t>(slot(3).mode_state[1]), 1);
  EXPECT_EQ(static_cast<int32_t>(slot(3).mode_state[3]), 1);
  EXPECT_EQ(static_cast<int32_t>(slot(3).mode_state[4]), 0);

  // 0x102: character 2, no facing.
  put_command(3, 2, {0x102});
  run(sub_8241FFB0, 3);
  EXPECT_EQ(f32(f + 48), 30.0f);
  EXPECT_EQ(f32(f + 52), 3.5f);
  EXPECT_EQ(f32(f + 56), -9.0f);

  // The kept rule stores its byte even when no frame comes of it.
  slot(3).mode_state[1] = 5;
  // The frame still holds character 2's position from the step before, so x = 30 after this
  // command shows that rule byte 0x0C left it untouched.
  put_command(3, 2, {0x10C});
  run(sub_82420160, 3);
  EXPECT_EQ(slot(3).followRule, 0x0C);
  EXPECT_EQ(f32(f + 48), 30.0f);
  put_command(3, 2, {0x201});
  run(sub_82420160, 3);
  EXPECT_EQ(slot(3).followRule, 0x01);
  // The low byte of 0x201 is 1, which selects character 1, whose x is 10 * 2 = 20.
  EXPECT_EQ(f32(f + 48), 20.0f);
  EXPECT_EQ(static_cast<int32_t>(slot(3).mode_state[1]), 5) << "control words kept";
}

// Several rules use the parity of the character index, its lowest bit. For character 5 it is 1:
// rule 2 with restart flag 1 gives 1 XOR 1 = 0, and rule 3 gives the opposite. Rules 7 and 8 do
// the same with the previous flag.
TEST_F(ObjectCommandsTest, SideRules) {
  struct Case {
    uint32_t rule;
    int32_t character;
    // Where a rule computes 0 or 1, the byte before is mostly a value such as 7 or 9, so a missing
    // store cannot pass for a result. Rule 6 depends on the old byte: zero becomes 1 and non-zero
    // becomes 0.
    uint8_t restart, previous, before, expected;
  } cases[] = {
      {0, 0, 0, 0, 1, 0},
      {1, 0, 0, 0, 0, 1},
      {2, 5, 1, 0, 7, 0},  // parity 1 XOR 1
      {3, 5, 1, 0, 7, 1},  // parity equals the restart flag
      {2, 4, 1, 0, 7, 1},
      {3, 4, 1, 0, 7, 0},
      {4, 2, 0, 0, 0x55, 0x55},  // below 3: unchanged
      {4, 3, 0, 0, 0x55, 0x73},  // byte +0x3A of character 3
      {4, 4, 0, 0, 0x55, 0x55},  // no fifth character: unchanged
      {4, -1, 0, 0, 0x55, 0x55},
      {5, 0, 0, 0, 0x42, 0x42},
      {6, 0, 0, 0, 0xAA, 0},
      {6, 0, 0, 0, 0, 1},
      {7, 1, 1, 0, 9, 1},  // parity XOR the previous flag
      {7, 1, 0, 1, 9, 0},
      {8, 1, 0, 1, 9, 1},
      {8, 0, 0, 1, 9, 0},
      {9, 0, 0, 0, 0x33, 0x33},  // above 8: only the advance
      {0xFFFFFFFF, 0, 0, 0, 0x33, 0x33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rule " << c.rule << ", character " << c.character);
    slot(4).mode_argument = c.character;
    slot(4).restartFacing = c.restart;
    slot(4).previousRestartFacing = c.previous;
    slot(4).sideByte = c.before;
    put_command(4, 2, {c.rule});
    run(sub_82420028, 4);
    EXPECT_EQ(slot(4).sideByte, c.expected);
  }
}

// In each row the expected value equals bit 0 XOR bit 1 of the argument: 2 is binary 10 and gives
// 1, 3 is 11 and gives 0, 6 is 110 and gives 1. For 0 and 1 this is the value itself.
TEST_F(ObjectCommandsTest, CharacterIndexCommandFoldsLargeValuesToAParity) {
  const std::pair<uint32_t, int32_t> cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 0},
                                                {4, 0}, {6, 1}, {7, 0}, {0xFFFFFFFF, 0}};
  for (const auto& [v, expected] : cases) {
    SCOPED_TRACE(v);
    // 9 is not a possible result, so a handler that stores nothing fails in each row.
    slot(0).mode_argument = 9;
    put_command(0, 2, {v});
    run(sub_824201B0, 0);
    EXPECT_EQ(static_cast<int32_t>(slot(0).mode_argument), expected);
  }
}

// Two slots are involved: the wait is written to the slot that runs the command, and the shot is
// posted to the array slot its index names. Keeping them apart shows which one each store reaches.
TEST_F(ObjectCommandsTest, ShotKindPostsToTheActiveOwnSlotAndAlwaysWaits) {
  // The command runs on a slot outside the player's array whose index names
  // slot 5 of the array.
  constexpr uint32_t kOutside = 0x83E58000;
  auto& outside = guest::at<st::SceneTrackSlot>(base, kOutside);
  struct Case {
    const char* what;
    int32_t index;
    int32_t active;
    float speed;
    bool posted;
    // The count is 0.5 plus the reciprocal of the speed, truncated: 1 / 0.375 + 0.5 = 3.17 gives
    // 3. For speed 0 the quotient is infinite and the conversion stops at 2^31 - 1, which as a
    // float rounds to 2147483648.
    float gate;
  } cases[] = {
      {"active own slot", 5, 1, 0.375f, true, 3.0f},  // truncate(0.5 + 2.666..)
      {"inactive own slot: the wait only", 5, 0, 0.375f, false, 3.0f},
      {"index 8: the wait only", 8, 1, 0.25f, false, 4.0f},  // truncate(0.5 + 4)
      {"index -1", -1, 1, 0.375f, false, 3.0f},
      {"speed 0: the largest count", 5, 1, 0.0f, true, 2147483648.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Posting clears the 48 parameter bytes. The 0xCD pattern tells cleared bytes from bytes that
    // were never written.
    guest::fill_guest(base, slot_at(5) + offsetof(st::SceneTrackSlot, shotParams), 0xCD, 48);
    slot(5).shotKind = 1;
    slot(5).shotParamsSet = 0;
    slot(5).active = c.active;
    put_f32(kSpeedFactor, c.speed);
    outside.slotIndex = c.index;
    // Gate and timer start at -1, which no case expects, so both stores of the wait are proved
    // even when nothing is posted.
    outside.gate = -1.0f;
    outside.timer = -1.0f;
    put_command(0, 2, {17});
    outside.objectCommandPointer = kCommand;
    // The helper run() takes an index into the slot array and cannot address this slot, so the
    // call is made directly.
    ctx.r3 = kOutside;
    sub_82420238(ctx, base);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 1u);
    EXPECT_EQ(static_cast<float>(outside.gate), c.gate);
    EXPECT_EQ(static_cast<float>(outside.timer), 1.0f);
    EXPECT_EQ(static_cast<int32_t>(slot(5).shotKind), c.posted ? 17 : 1);
    EXPECT_EQ(static_cast<int32_t>(slot(5).shotParamsSet), c.posted ? 1 : 0);
    EXPECT_EQ(bytes(slot_at(5) + offsetof(st::SceneTrackSlot, shotParams), 48),
              std::vector<uint8_t>(48, c.posted ? 0 : 0xCD));
  }
}

// Only the low byte of the argument counts: 0x100 has a zero low byte and switches the follow off,
// 0x1FF stores 0xFF and switches it on.
TEST_F(ObjectCommandsTest, GroundFollowQueriesUnderTheCharacterOnlyWhenSwitchedOn) {
  struct Case {
    const char* what;
    uint32_t word;
    int32_t character;
    uint8_t follow;
    bool queried;
    double x, z;
  } cases[] = {
      {"word 0x100: off, no query", 0x100, 2, 0, false, 0, 0},
      {"low byte 0xFF: on under character 2", 0x1FF, 2, 0xFF, true, 30.0, -9.0},
      {"character 0", 1, 0, 1, true, 10.0, -3.0},
      {"no fifth character: at kRest", 1, 4, 1, true, kRestValue, kRestValue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    queries.clear();
    // The height must stay at -5 when no query is made and become the fake's 2.75 otherwise.
    slot(6).groundHeight = -5.0f;
    slot(6).mode_argument = c.character;
    put_command(6, 2, {c.word});
    run(sub_82420358, 6);
    EXPECT_EQ(slot(6).groundFollow, c.follow);
    // This has to stop the test on a mismatch, because the lines below read the first recorded
    // query.
    ASSERT_EQ(queries.size(), c.queried ? 1u : 0u);
    EXPECT_EQ(static_cast<float>(slot(6).groundHeight), c.queried ? 2.75f : -5.0f);
    if (!c.queried) continue;
    EXPECT_EQ(queries[0].r3, kSceneQuery);
    EXPECT_EQ(queries[0].r6, 0u);
    // An exact comparison is right here: a float widens to double without loss, and the
    // coordinates are passed on unchanged.
    EXPECT_EQ(queries[0].f1, c.x);
    EXPECT_EQ(queries[0].f2, c.z);
    EXPECT_EQ(queries[0].f3, 0.625);
  }
}

// The stack header holds the entry address, the capacity and the number of free entries. With 2
// free, a push uses entry 1 at +64 and the pop gives it back, so the count ends at 2 again.
TEST_F(ObjectCommandsTest, CurrentMatrixIsSavedThenRestoredAroundTheAdvance) {
  put_u32(kStackHeader, kStackEntries);
  put_u32(kStackHeader + 4, 4);  // capacity
  put_u32(kStackHeader + 8, 2);  // free entries; the stack fills downward
  // Each entry has its own range of values. Entry 2 counts as already in use and must keep 70 and
  // up, while entry 1 must receive the matrix.
  for (uint32_t i = 0; i < 16; ++i) {
    put_f32(kCurrentMatrix + 4 * i, 1.0f + i);
    put_f32(kStackEntries + 4 * i, 50.0f + i);
    put_f32(kStackEntries + 64 + 4 * i, 60.0f + i);
    put_f32(kStackEntries + 128 + 4 * i, 70.0f + i);
  }
  put_command(7, 1, {});
  run(sub_82420610, 7);
  EXPECT_EQ(u32(kStackHeader + 8), 2u);
  for (uint32_t i = 0; i < 16; ++i) {
    EXPECT_EQ(f32(kCurrentMatrix + 4 * i), 1.0f + i);
    EXPECT_EQ(f32(kStackEntries + 64 + 4 * i), 1.0f + i) << "the saved entry";
    EXPECT_EQ(f32(kStackEntries + 128 + 4 * i), 70.0f + i);
  }
  // The length is 1, the header alone, so the pointer moves by 4 bytes.
  EXPECT_EQ(static_cast<uint32_t>(slot(7).objectCommandPointer), kCommand + 4);
}

TEST_F(ObjectCommandsTest, StoredSegmentStartsOnTheSelectedTrack) {
  // Four tables (eye, target, roll, field of view); entry 1 of each leads to
  // a record at +0x40 whose +4..+16 give each track's data at distinct
  // offsets.
  const uint32_t s = slot_at(1);
  // The track numbers do not follow the table order for the first two: track 0 is the target and
  // uses table 1, track 1 is the eye and uses table 0. Tracks 2 and 3 use the tables of the same
  // number.
  for (uint32_t t = 0; t < 4; ++t) {
    const uint32_t table = kSegmentTables + 0x1000 * t;
    slot(1).storedSegmentTables[t] = table;
    // Entry 1 is the word at +4. What it holds is an offset from the start of the table, not an
    // address.
    put_u32(table + 4, 0x40);
    // The value names both its field and its table: 0x302 is the third field in table 2. A wrong
    // table or field therefore gives a wrong data address in the checks below.
    for (uint32_t f = 0; f < 4; ++f) put_u32(table + 0x40 + 4 + 4 * f, 0x100 * (f + 1) + t);
  }
  // 77 differs from the limit 12 in the command, so the cases show that index -1 takes the limit
  // from the slot instead.
  slot(1).storedSegmentLimit = 77;
  put_f32(st::kK1, 1.0f);
  struct Case {
    uint32_t k;
    uint32_t index;
    uint32_t track;
    bool point;
    uint32_t limit, data;
  } cases[] = {
      // target: the second table, record field +8
      {0, 1, s + 0x340, true, 12, kSegmentTables + 0x1000 + 0x40 + 0x201},
      // eye: the first table, field +4
      {1, 1, s + 0x400, true, 12, kSegmentTables + 0x40 + 0x100},
      {2, 1, s + 0x4C0, false, 12, kSegmentTables + 0x2000 + 0x40 + 0x302},
      {3, 1, s + 0x54C, false, 12, kSegmentTables + 0x3000 + 0x40 + 0x403},
      // index -1: the slot's limit and the table itself
      {0, 0xFFFFFFFF, s + 0x340, true, 77, kSegmentTables + 0x1000},
      {3, 0xFFFFFFFF, s + 0x54C, false, 77, kSegmentTables + 0x3000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "track " << c.k << ", index " << c.index);
    // The range reaches from the first track to the end of the last one, 140 bytes past +0x54C.
    // Zeroing it lets the count of non-zero words below stand for the words this run wrote.
    guest::fill_guest(base, s + 0x340, 0, 0x54C + 140 - 0x340);
    // The arguments are the limit, the track, the index and the start phase. The phase is passed
    // as the integer -3 and must arrive in the track as the float -3.
    put_command(1, 5, {12, c.k, c.index, static_cast<uint32_t>(-3)});
    run(sub_824207B8, 1);
    // The eye and target tracks have a longer layout than the roll and field of view tracks, so
    // the same six values lie at different offsets.
    const uint32_t mode = c.point ? 0x70 : 0x54, limit = c.point ? 0x7C : 0x5C;
    const uint32_t phase = c.point ? 0x80 : 0x60, unit = c.point ? 0x8C : 0x6C;
    const uint32_t word = c.point ? 0x90 : 0x70, data = c.point ? 0xAC : 0x78;
    EXPECT_EQ(u32(c.track + mode), 8u);
    EXPECT_EQ(u32(c.track + limit), c.limit);
    EXPECT_EQ(f32(c.track + phase), -3.0f);
    EXPECT_EQ(f32(c.track + unit), 1.0f);
    EXPECT_EQ(u32(c.track + word), 1u);
    EXPECT_EQ(u32(c.track + data), c.data);
    // Nothing else of the four tracks is written.
    uint32_t written = 0;
    // The count works because all six expected values are non-zero; a store of zero elsewhere
    // would not be noticed.
    for (uint32_t a = s + 0x340; a < s + 0x54C + 140; a += 4) written += u32(a) != 0;
    EXPECT_EQ(written, 6u);
  }

  // The whole slot is compared for a track number outside 0 to 3. The command pointer is checked
  // on its own and then put back in the copy, since it alone may differ.
  const auto before = slot_bytes(1);
  put_command(1, 5, {12, 4, 1, 0});
  run(sub_824207B8, 1);
  auto after = slot_bytes(1);
  EXPECT_EQ(u32(s + offsetof(st::SceneTrackSlot, objectCommandPointer)), kCommand + 20);
  guest::store_u32(
      after.data(), offsetof(st::SceneTrackSlot, objectCommandPointer),
      guest::load_u32(before.data(), offsetof(st::SceneTrackSlot, objectCommandPointer)));
  EXPECT_EQ(after, before) << "track 4 only advances";
}

// The last number accepted is 30; 31 and -1 leave the request as it was. The request starts at 9,
// so a post, a clear to 0 and no store at all give three different results.
TEST_F(ObjectCommandsTest, ShotRequestsOfTheOwnSlot) {
  struct Case {
    const char* what;
    PPCFunc* fn;
    uint32_t shot;
    int32_t active;
    int32_t expected;
  } cases[] = {
      {"shot 5", sub_82420A48, 5, 1, 5},
      {"shot 30", sub_82420A48, 30, 1, 30},
      {"shot 31 posts nothing", sub_82420A48, 31, 1, 9},
      {"shot -1 posts nothing", sub_82420A48, 0xFFFFFFFF, 1, 9},
      {"inactive slot", sub_82420A48, 5, 0, 9},
      {"cleared", sub_82420AB0, 0, 1, 0},
      {"not cleared on an inactive slot", sub_82420AB0, 0, 0, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    slot(2).shotRequest = 9;
    slot(2).active = c.active;
    put_command(2, 2, {c.shot});
    run(c.fn, 2);
    EXPECT_EQ(static_cast<int32_t>(slot(2).shotRequest), c.expected);
  }
  // The full word must be stored; a value with its upper bits set would reveal a cut to a byte or
  // a halfword.
  put_command(2, 2, {0xFEEDF00D});
  run(sub_82420B38, 2);
  EXPECT_EQ(static_cast<uint32_t>(slot(2).word_1932), 0xFEEDF00Du);
}

}  // namespace
}  // namespace velra::test
