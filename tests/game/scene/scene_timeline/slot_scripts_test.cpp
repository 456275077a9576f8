// Slot script commands and the camera-track stop and constant-point commands.
#include "scene/scene_timeline/camera_track.h"
#include "scene/scene_timeline/motion_track.h"
#include "track_script_fixture.h"

namespace velra::test {
namespace {

using game::scene_timeline::CameraTrack;
using game::scene_timeline::MotionTrack;

// Each handler takes the slot in r3, reads its command at the slot's script pointer, and returns 1
// after moving that pointer on, jumping or staying. The camera-track commands in the last test
// read from the track's own command pointer instead.
class SlotScriptCommandTest : public TrackScriptFixture {
 protected:
  static constexpr uint32_t kSlot = kSlots;
  static constexpr uint32_t kScriptPointer = kSlot + 1948;
  static constexpr uint32_t kScriptTable = 0x83E20000;
  static constexpr uint32_t kTrackTables = 0x83E20100;  // four tables of 16 entries

  void SetUp() override {
    TrackScriptFixture::SetUp();
    put_u32(0x82E15A0C, kScriptTable);
    // Program i starts at 0x83E18000 + 0x100 * i, so a jump's destination reveals which index was
    // read.
    for (uint32_t i = 0; i < 8; ++i) put_u32(kScriptTable + 4 * i, 0x83E18000 + 0x100 * i);
    const uint32_t words[4] = {0x82E15A14, 0x82E15A1C, 0x82E15A24, 0x82E15A2C};
    for (uint32_t k = 0; k < 4; ++k) {
      // Each table takes 0x40 bytes, 16 words. Entry i of table k holds 0x83E19000 + 0x1000 * k +
      // 0x10 * i, so no two entries are equal and a wrong table or index shows: table 1, entry 5
      // is 0x83E1A050.
      put_u32(words[k], kTrackTables + 0x40 * k);
      for (uint32_t i = 0; i < 16; ++i)
        put_u32(kTrackTables + 0x40 * k + 4 * i, 0x83E19000 + 0x1000 * k + 0x10 * i);
    }
  }

  // Runs handler `fn` on the command written at the script pointer.
  void run(void (*fn)(PPCContext&, uint8_t*), uint32_t at) {
    put_u32(kScriptPointer, at);
    ctx.r3 = kSlot;
    fn(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), 1u);
  }
  uint32_t pointer() const { return u32(kScriptPointer); }
  // Two camera tracks and two motion tracks lie in the slot itself; any k other than 0 gives the
  // second one.
  CameraTrack& camera(uint32_t k) {
    return guest::at<CameraTrack>(base, kSlot + (k == 0 ? 832 : 1024));
  }
  MotionTrack& motion(uint32_t k) {
    return guest::at<MotionTrack>(base, kSlot + (k == 0 ? 1216 : 1356));
  }
};

TEST_F(SlotScriptCommandTest, ResetWritesTheIdentityFrameAndClearsTheMirror) {
  for (uint32_t i = 0; i < 64; i += 4) put_f32(kSlot + 1520 + i, 7.0f);
  // With K0 at 0.25, the exact zeros expected in the matrix cannot come from K0, while the word at
  // +1924 must.
  put_f32(kK0, 0.25f);
  for (const uint32_t word : {3464u, 3476u, 1936u, 1928u}) put_u32(kSlot + word, 9);
  put_u32(kSlot + 3468, 9);
  put_u8(kSlot + 1954, 1);
  // The byte at +3656 is the source of the mirror at +1955. 0xFE differs from the zeros that the
  // reset writes elsewhere, so a copy can be told from a clear.
  put_u8(kSlot + 3656, 0xFE);
  const uint32_t at = command(0);
  const uint32_t next = command(1);
  run(sub_8241F5A8, at);
  for (uint32_t r = 0; r < 4; ++r)
    for (uint32_t c = 0; c < 4; ++c)
      EXPECT_EQ(f32(kSlot + 1520 + 16 * r + 4 * c), r == c ? 1.0f : 0.0f) << r << c;
  // Both camera tracks refer to the one matrix in the slot, so a later change to it reaches both.
  EXPECT_EQ(camera(0).frame_ref, kSlot + 1520);
  EXPECT_EQ(camera(1).frame_ref, kSlot + 1520);
  for (const uint32_t word : {3464u, 3476u, 1936u, 1928u}) EXPECT_EQ(u32(kSlot + word), 0u);
  EXPECT_EQ(u32(kSlot + 3468), 9u) << "only +3464 and +3476 of the mode words";
  EXPECT_EQ(u8(kSlot + 1954), 0);
  EXPECT_EQ(f32(kSlot + 1924), 0.25f);
  EXPECT_EQ(u8(kSlot + 1955), 0xFE);
  EXPECT_EQ(pointer(), next);
}

TEST_F(SlotScriptCommandTest, SlotWordsTakeTheSignedLowByte) {
  struct Case {
    uint32_t a, b;
    int32_t w3464, w3468, w3472;
  };
  // The first argument picks the destination: 0 writes +3468 and +3472, 5 writes +3464. Of 0x1FF
  // only the low byte 0xFF counts, which sign-extends to -1, while 0x7F stays 127.
  const Case cases[] = {{0, 0x1FF, 5, -1, -1}, {5, 0x1FF, -1, 5, 5}, {0, 0x7F, 5, 127, 127}};
  for (const Case& c : cases) {
    // All three words start at 5 in each case, so one that the command must not touch still reads
    // 5.
    for (const uint32_t word : {3464u, 3468u, 3472u}) put_u32(kSlot + word, 5);
    start_stream(kStreams);
    const uint32_t at = command(0, {c.a, c.b});
    run(sub_82420308, at);
    EXPECT_EQ(static_cast<int32_t>(u32(kSlot + 3464)), c.w3464) << c.a << " " << c.b;
    EXPECT_EQ(static_cast<int32_t>(u32(kSlot + 3468)), c.w3468) << c.a << " " << c.b;
    EXPECT_EQ(static_cast<int32_t>(u32(kSlot + 3472)), c.w3472) << c.a << " " << c.b;
    // A command is one word followed by its arguments, so two arguments make 12 bytes.
    EXPECT_EQ(pointer(), at + 12);
  }
}

TEST_F(SlotScriptCommandTest, ArgumentCommandsStoreTheirWordAndWaitCountsFrames) {
  // Passing the word through a floating-point conversion could set the quiet bit, so it is
  // compared as an integer.
  const uint32_t nan_bits = 0x7FA00001;  // a signalling NaN keeps every bit
  run(sub_82420BF0, command(0, {nan_bits}));
  EXPECT_EQ(u32(kSlot + 1924), nan_bits);
  run(sub_82420C20, command(0, {3}));
  EXPECT_EQ(u32(kSlot + 1928), 3u);
  // The whole 32-bit argument is kept here, with no narrowing to a byte.
  run(sub_82420200, command(0, {0xFFFFFFF0}));
  EXPECT_EQ(u32(kSlot + 3636), 0xFFFFFFF0u);
  const uint32_t noop = command(0, {1, 2});
  run(sub_82420B10, noop);
  EXPECT_EQ(pointer(), noop + 12);
  put_f32(kDurationScale, 2.0f);
  put_f32(kK1, 0.75f);
  // Five frames at scale 2 make 2.5; the added half turns truncation into rounding, so the result
  // is 3.
  const uint32_t wait = command(0, {5});
  run(sub_82420B68, wait);
  EXPECT_EQ(f32(kSlot + 1940), 3.0f) << "frames(5) = truncate(0.5 + 5 / 2)";
  EXPECT_EQ(f32(kSlot + 1944), 0.75f);
  EXPECT_EQ(pointer(), wait + 8);
}

TEST_F(SlotScriptCommandTest, JumpTakesTheProgramEntryOrStaysOnANegativeIndex) {
  const uint32_t at = command(0, {3});
  run(sub_82420408, at);
  EXPECT_EQ(pointer(), 0x83E18300u);
  const uint32_t stay = command(0, {0xFFFFFFFF});
  run(sub_82420408, stay);
  // The pointer stays on the jump itself, not behind it, so running from the pointer again meets
  // the same command.
  EXPECT_EQ(pointer(), stay);
}

TEST_F(SlotScriptCommandTest, ConditionalJumpByCode) {
  struct Case {
    uint32_t code;
    uint32_t q;       // slot +3596
    uint8_t c, a, b;  // CharacterState byte +58, selectors +1955 and +1956
    bool jumps;
    uint8_t flags;  // +1959 afterwards, 0xAA when unchanged
  };
  // A code that is evaluated writes its own bit, 1 << code, when true and 0 when false: code 6
  // gives 64. Codes 1, 5 and 8 leave the flags byte alone, and code 3 writes 0 without jumping.
  // The code 4 rows jump exactly where c and a differ.
  const Case cases[] = {
      {0, 0, 1, 0, 0, true, 1},     {0, 0, 0, 0, 0, false, 0},
      {0, 3, 2, 0, 0, true, 1},  // q = 1 reads the second CharacterState
      {1, 0, 1, 1, 1, false, 0xAA}, {5, 0, 1, 1, 1, false, 0xAA},
      {3, 0, 1, 1, 1, false, 0},    {2, 0, 0, 1, 0, true, 4},
      {2, 1, 0, 1, 0, false, 0},    {2, 0, 0, 0xFF, 0, true, 4},  // A = -1
      {4, 0, 0, 1, 0, true, 16},    {4, 0, 0, 0, 0, false, 0},
      {4, 0, 1, 0, 0, true, 16},    {4, 0, 1, 1, 0, false, 0},
      {4, 0, 2, 1, 0, true, 16},    {6, 0, 0, 0, 1, true, 64},
      {6, 0, 0, 1, 0, false, 0},    {7, 0, 1, 0, 0, true, 128},
      {7, 0, 1, 0, 1, false, 0},    {8, 0, 1, 1, 1, false, 0xAA},
  };
  for (const Case& c : cases) {
    put_u32(kSlot + 3596, c.q);
    // The low bit of q chooses between two states 152 bytes apart. The other one gets 0, so
    // reading the wrong state changes the outcome wherever c is not 0.
    put_u8(0x833B855A, c.q & 1 ? 0 : c.c);
    put_u8(0x833B855A + 152, c.q & 1 ? c.c : 0);
    put_u8(kSlot + 1955, c.a);
    put_u8(kSlot + 1956, c.b);
    // 0xAA is not a value the command writes in these cases, which separates a written 0 from an
    // untouched byte.
    put_u8(kSlot + 1959, 0xAA);
    start_stream(kStreams);
    const uint32_t at = command(0, {c.code, 2});
    run(sub_82420440, at);
    EXPECT_EQ(pointer(), c.jumps ? 0x83E18200u : at + 12) << c.code << " case " << (&c - cases);
    EXPECT_EQ(u8(kSlot + 1959), c.flags) << c.code << " case " << (&c - cases);
  }
}

TEST_F(SlotScriptCommandTest, TrueConditionWithANegativeIndexGoesOnWithItsFlagWritten) {
  put_u8(0x833B855A, 1);
  // Unlike the plain jump, which stays in place on a negative index, this command moves past its
  // 12 bytes.
  const uint32_t at = command(0, {0, 0xFFFFFFFF});
  run(sub_82420440, at);
  EXPECT_EQ(pointer(), at + 12);
  EXPECT_EQ(u8(kSlot + 1959), 1);
}

TEST_F(SlotScriptCommandTest, ConditionalJumpLeavesTheMatrixStackAsItWas) {
  constexpr uint32_t kHeader = 0x83986368, kEntries = 0x83E28000, kCurrent = 0x834C1230;
  // The header holds the entry array's address and, at +8, the position that must be back at 4
  // afterwards. Entries are 64 bytes each.
  put_u32(kHeader, kEntries);
  put_u32(kHeader + 4, 4);
  put_u32(kHeader + 8, 4);
  for (uint32_t i = 0; i < 16; ++i) put_f32(kCurrent + 4 * i, static_cast<float>(i));
  run(sub_82420440, command(0, {2, 1}));
  EXPECT_EQ(u32(kHeader + 8), 4u) << "saved and restored";
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(f32(kCurrent + 4 * i), static_cast<float>(i));
  // The save lands in entry 3, one below the position of 4, so the stack fills downwards. Byte 20
  // is element 5 of the matrix, which was seeded with 5.
  EXPECT_EQ(f32(kEntries + 3 * 64 + 20), 5.0f) << "the matrix went through the stack";
}

TEST_F(SlotScriptCommandTest, StartTrackProgramSetsOnlyTheNamedTrack) {
  put_f32(kK0, 0.25f);
  put_f32(kK1, 2.0f);
  // Values 0 and 1 name the camera tracks, 2 and 3 the motion tracks. 4 names none: every track
  // keeps its seeds, yet the command is still skipped.
  for (uint32_t k = 0; k < 5; ++k) {
    for (uint32_t t = 0; t < 2; ++t) {
      CameraTrack& c = camera(t);
      c.gate = 9.0f, c.gate_timer = 9.0f, c.word144 = 9, c.command = 9, c.mode = 4;
      MotionTrack& m = motion(t);
      m.gate = 9.0f, m.gate_timer = 9.0f, m.word112 = 9, m.command = 9, m.mode = 4;
    }
    start_stream(kStreams);
    const uint32_t at = command(0, {k, 5});
    run(sub_82420660, at);
    EXPECT_EQ(pointer(), at + 12) << k;
    for (uint32_t t = 0; t < 4; ++t) {
      const bool named = t == k;
      // Argument 5 picks entry 5 of the named track's own table, hence the 0x50.
      const uint32_t stream = 0x83E19000 + 0x1000 * t + 0x50;
      float gate, timer;
      uint32_t word, next;
      int32_t mode;
      if (t < 2) {
        const CameraTrack& c = camera(t);
        gate = c.gate, timer = c.gate_timer, word = static_cast<uint32_t>(c.word144),
        next = c.command, mode = c.mode;
      } else {
        const MotionTrack& m = motion(t - 2);
        gate = m.gate, timer = m.gate_timer, word = static_cast<uint32_t>(m.word112),
        next = m.command, mode = m.mode;
      }
      EXPECT_EQ(gate, named ? 0.25f : 9.0f) << k << " " << t;
      EXPECT_EQ(timer, named ? 2.0f : 9.0f) << k << " " << t;
      EXPECT_EQ(word, named ? 0u : 9u) << k << " " << t;
      EXPECT_EQ(next, named ? stream : 9u) << k << " " << t;
      EXPECT_EQ(mode, 4) << "the mode is left as it is";
    }
  }
}

TEST_F(SlotScriptCommandTest, CameraStopAndConstantPoint) {
  put_f32(kK1, 1.5f);
  CameraTrack& track = camera(0);
  const uint32_t point = command(0, {bits(1.0f), bits(2.0f), bits(3.0f)});
  const uint32_t stop = command(0);
  // These commands advance the track's pointer, not the slot's script pointer: by 16 bytes for the
  // point with its three coordinates, then by 4 for the stop.
  track.command = point;
  track.phase = 4.0f, track.substep = 0.5f, track.count = 7, track.mode = 3;
  ctx.r3 = kSlot;
  ctx.r4 = kSlot + 832;
  sub_82422878(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
  EXPECT_EQ(track.mode, 1);
  EXPECT_EQ(track.count, 0);
  EXPECT_EQ(track.phase, 0.0f);
  EXPECT_EQ(track.substep, 0.0f);
  // The fourth component comes from K1, set to 1.5 above so that it cannot pass for a literal 1.
  const float cell[4] = {1.0f, 2.0f, 3.0f, 1.5f};
  for (int l = 0; l < 4; ++l) EXPECT_EQ(track.cell0[l], cell[l]) << l;
  EXPECT_EQ(track.start_ref, kSlot + 832);
  EXPECT_EQ(track.command, stop);
  // The counters are seeded again because the point command has just cleared them. The registers
  // are not: r4 still names the track, while r3 now holds the first call's result.
  track.phase = 4.0f, track.count = 7;
  sub_82422838(ctx, base);
  EXPECT_EQ(track.mode, 0);
  EXPECT_EQ(track.count, 0);
  EXPECT_EQ(track.phase, 0.0f);
  EXPECT_EQ(track.command, stop + 4);
  for (int l = 0; l < 4; ++l) EXPECT_EQ(track.cell0[l], cell[l]) << "stop keeps the cells";
}

}  // namespace
}  // namespace velra::test
