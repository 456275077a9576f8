// The command-pending tests, the character scale of camera-track points and
// the four-point segment evaluator.
#include "camera_track_test.h"

namespace velra::test {
namespace {

// Guest routines are called here with hand-built records and judged by the register they return in
// or the memory they write. The first test drives three pending checks through one table of
// pointer offsets and opcode limits. The other two cover the point scale, first as a value chosen
// by class and flags, then as applied by the curve evaluator to its reference points.
TEST_F(CameraTrackTest, PendingTestsReadTheirPointerAndOpcodeLimit) {
  struct Row {
    uint32_t routine, pointer;
    uint16_t limit;
  };
  // The slot script test takes slot + 832 and reads the script pointer at
  // slot +1948; the track tests read their own command words.
  const Row rows[] = {{0x8241F070, 1116, 27}, {0x8241F098, 168, 12}, {0x8241F0C0, 116, 12}};
  // The script row's offset 1116 is 1948 - 832, because that routine receives slot + 832 and not
  // the slot.
  const uint32_t record = kData;
  for (const Row& row : rows) {
    const auto pending = [&](uint32_t command, uint16_t opcode) {
      put_u32(record + row.pointer, command);
      put_u16(kStream, opcode);
      ctx.r3 = record;
      guest::call_indirect(ctx, base, row.routine);
      return static_cast<uint32_t>(ctx.r3);
    };
    EXPECT_EQ(pending(0, 0), 0u) << std::hex << row.routine << ": no stream";
    EXPECT_EQ(pending(kStream, row.limit - 1), 1u) << std::hex << row.routine;
    EXPECT_EQ(pending(kStream, row.limit), 0u) << std::hex << row.routine;
    // Read as signed, 0xFFFF would be -1 and pass as below the limit.
    EXPECT_EQ(pending(kStream, 0xFFFF), 0u) << std::hex << row.routine << ": compared unsigned";
    put_u32(record + row.pointer, 0);
  }
}

TEST_F(CameraTrackTest, CharacterScaleNeedsTheFlagsAndAKnownClass) {
  put_f32(0x8228BD0C, 0.5f);
  put_f32(0x8228BD14, 2.0f);
  put_f32(0x8228BD18, 3.0f);
  put_u8(0x833B8521, 7);  // the first character's code
  struct Case {
    uint8_t klass;
    uint32_t enabled;
    uint8_t mode;
    float expected;
  };
  // Classes 0, 2 and 3 select a scale; classes 1 and 4 give 1. The byte must equal 1 exactly,
  // since 2 also falls back to 1.
  const Case cases[] = {{1, 1, 1, 1.0f}, {0, 0, 1, 1.0f}, {0, 1, 0, 1.0f}, {0, 1, 2, 1.0f},
                        {0, 1, 1, 0.5f}, {2, 1, 1, 2.0f}, {3, 1, 1, 3.0f}, {4, 1, 1, 1.0f}};
  for (const Case& c : cases) {
    put_u8(0x82C2911C + 7, c.klass);
    put_u32(0x82D7A030, c.enabled);
    put_u8(0x833B4C68, c.mode);
    // A value no case expects, so a routine that leaves f1 alone fails.
    ctx.f1 = -9.0;
    sub_8241EAE8(ctx, base);
    EXPECT_EQ(ctx.f1, c.expected) << "class " << int{c.klass} << " word " << c.enabled << " byte "
                                  << int{c.mode};
  }
}

TEST_F(CameraTrackTest, FourPointCurveRunsFromScaledStartToScaledEnd) {
  put_f32(0x8228BD0C, 2.0f);  // class 0 doubles every point
  put_u32(0x82D7A030, 1);
  put_u8(0x833B4C68, 1);
  put_point(kData, {1, 2, 3, 1});
  put_point(kData + 16, {4, 5, 6, 1});
  put_point(kData + 32, {7, 8, 9, 1});
  put_point(kData + 48, {-1, -2, -4, 1});
  track().start_ref = kData;
  track().prev_ref = kData + 16;
  track().next_ref = kData + 32;
  track().end_ref = kData + 48;
  const uint32_t out = kData + 0x100;
  // At t = 0 and t = 1 the inner points must have no influence: only the doubled start (2, 4, 6)
  // or the doubled end (-2, -4, -8) remains.
  for (float t : {0.0f, 1.0f}) {
    ctx.r3 = out;
    ctx.r4 = kSlot;
    ctx.r5 = kTrack;
    ctx.f1 = t;
    sub_8241F4B8(ctx, base);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), out);
    const Point p = point(out);
    const Point expected = t == 0.0f ? Point{2, 4, 6} : Point{-2, -4, -8};
    for (int l = 0; l < 3; ++l) EXPECT_FLOAT_EQ(p[l], expected[l]) << "t " << t << " lane " << l;
  }
}

}  // namespace
}  // namespace velra::test
