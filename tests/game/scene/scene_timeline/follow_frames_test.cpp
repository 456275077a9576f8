// The follow frame built from a character by a rule byte, the character frames
// and the follow frame's copy at the start of a command-stream update.
#include <bit>
#include <cstring>

#include "trig_constants.h"
#include "track_slot_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kCharacters = 0x833B8520;
constexpr uint32_t kFacingUnit = 0x823EB9AC;
constexpr uint32_t kRotation = 0x83E40000;  // expected rotation, built by the test
constexpr float kRestValue = 0.25f;         // non-zero: shows the full product
constexpr float kUnitW = 1.0f;

using Matrix = std::array<std::array<float, 4>, 4>;

// Works out the wanted frame on its own: a guest routine builds the rotation, expected_frame()
// multiplies it by a translation, and expect_matrix() compares the product with a matrix in the
// slot.
class FollowFramesTest : public TrackSlotTest {
 protected:
  void SetUp() override {
    TrackSlotTest::SetUp();
    place_scalar_sine_cosine(base);
    put_f32(st::kK0, kRestValue);
    put_f32(st::kK1, kUnitW);
    // A power of two keeps facing times unit exact, so 0x1000 gives an angle of 1.0 with no
    // rounding.
    put_f32(kFacingUnit, 1.0f / 4096.0f);
    // Five records, though the slot has frames for characters 0 to 3. Character 4 holds the real
    // position (50, 5, -15), so the rest-position case fails if that record is read.
    for (uint32_t c = 0; c < 5; ++c)
      put_character(c, 10.0f * (c + 1), 1.0f + c, -3.0f * (c + 1),
                    static_cast<int32_t>(c * 0x1000));
  }

  void put_character(uint32_t c, float x, float y, float z, int32_t facing) {
    const uint32_t s = kCharacters + 152 * c;
    put_f32(s + 0x0C, x);
    put_f32(s + 0x10, y);
    put_f32(s + 0x14, z);
    put_u32(s + 0x18, static_cast<uint32_t>(facing));
  }

  Matrix matrix(uint32_t a) {
    Matrix m;
    for (uint32_t i = 0; i < 4; ++i)
      for (uint32_t j = 0; j < 4; ++j) m[i][j] = f32(a + 16 * i + 4 * j);
    return m;
  }

  // R(unit x n) x T((x, y, z), K1), the four-term dot products in order.
  Matrix expected_frame(int32_t n, float x, float y, float z) {
    // This overwrites r3 and f1. Call expected_frame() before setting the arguments of the routine
    // under test, or after checking the r3 it returned.
    ctx.r3 = kRotation;
    ctx.f1 = f32(kFacingUnit) * static_cast<float>(n);
    sub_82417A58(ctx, base);
    const Matrix r = matrix(kRotation);
    Matrix t{};
    for (int i = 0; i < 4; ++i) t[i][i] = 1.0f;
    t[3] = {x, y, z, kUnitW};
    Matrix out;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        // The products are added one at a time, zero terms included, because another order could
        // round differently or change the sign of a zero.
        float s = r[i][0] * t[0][j];
        s = s + r[i][1] * t[1][j];
        s = s + r[i][2] * t[2][j];
        s = s + r[i][3] * t[3][j];
        out[i][j] = s;
      }
    return out;
  }

  // Compares bits, so 0.0 and -0.0 count as different.
  void expect_matrix(uint32_t a, const Matrix& expected) {
    const Matrix got = matrix(a);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        EXPECT_EQ(bits(got[i][j]), bits(expected[i][j])) << "row " << i << " column " << j;
  }
};

// The first four cases want n = 0 despite the facing 0x1234, so those rules must ignore it. A
// quarter turn is 0x4000: rule 6 gives 0x5679 - 0x4000 = 0x1679, and rule 7 gives 0x5678 + 0x4000
// = 0x9678, which must not turn negative as a 16-bit value would. Partners differ in the lowest
// bit, so word 3 leads to character 2.
TEST_F(FollowFramesTest, RuleBytePicksCharacterAndFacing) {
  struct Case {
    const char* what;
    uint64_t r4;
    int32_t character_word;
    int c;            // character whose position is used; -1 = kRest
    uint32_t facing;  // facing word written to that character (or to character 4)
    int32_t n;        // expected facing integer
  } cases[] = {
      {"rule 2 names the character", 2, 0, 2, 0x1234, 0},
      {"negative rule byte 0x8A: own character, no facing", 0x8A, 3, 3, 0x1234, 0},
      {"rule 5, word 0x101: XOR cut to a byte", 5, 0x101, 0, 0x1234, 0},
      {"rule 4, word 4: kRest position", 4, 4, -1, 0x1234, 0},
      {"rule 6, odd character: low half minus a quarter", 6, 1, 1, 0xABCD5679, 0x1679},
      {"rule 7, even partner: low half plus a quarter, unsigned", 7, 1, 0, 0x12345678, 0x9678},
      {"rule 8: the whole word, signed", 8, 2, 2, 0xFFFF0010, static_cast<int32_t>(0xFFFF0010)},
      {"rule 9: partner, whole word", 9, 3, 2, 0x00012000, 0x00012000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t s = slot_at(0);
    slot(0).mode_argument = c.character_word;
    slot(0).heightOffset = 0.5f;
    // The flag and both pointer words are cleared for each case, so values left by the case before
    // can't satisfy the checks.
    slot(0).followFrameFromCharacter = 0;
    put_u32(s + 0x390, 0);
    put_u32(s + 0x450, 0);
    const uint32_t who = c.c < 0 ? 4u : static_cast<uint32_t>(c.c);
    put_u32(kCharacters + 152 * who + 0x18, c.facing);
    float x = kRestValue, y = kRestValue, z = kRestValue;
    if (c.c >= 0) {
      x = f32(kCharacters + 152 * who + 0x0C);
      y = f32(kCharacters + 152 * who + 0x10);
      z = f32(kCharacters + 152 * who + 0x14);
    }
    // The height offset is added to the rest position too: 0.5 + 0.25 = 0.75 for the case without
    // a character.
    const Matrix expected = expected_frame(c.n, x, 0.5f + y, z);
    ctx.r3 = s;
    ctx.r4 = c.r4;
    const uint64_t sp = ctx.r1;
    sub_82421348(ctx, base);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 1u);
    EXPECT_EQ(ctx.r1, sp);
    expect_matrix(s + offsetof(st::SceneTrackSlot, followFrame), expected);
    EXPECT_EQ(u32(s + 0x390), s + 0x5F0);
    EXPECT_EQ(u32(s + 0x450), s + 0x5F0);
    EXPECT_EQ(static_cast<int32_t>(slot(0).followFrameFromCharacter), 1);
  }
}

TEST_F(FollowFramesTest, RulesTenAndAboveReturnZeroAndWriteNothing) {
  // Only the low byte counts: 0x10A is rule 10 with a higher bit set, and 0x7F is the largest rule
  // that is not negative as a signed byte.
  for (const uint64_t r4 : {uint64_t{10}, uint64_t{0x10A}, uint64_t{0x7F}}) {
    SCOPED_TRACE(r4);
    const auto before = slot_bytes(0);
    ctx.r3 = slot_at(0);
    ctx.r4 = r4;
    sub_82421348(ctx, base);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0u);
    EXPECT_EQ(slot_bytes(0), before);
  }
}

TEST_F(FollowFramesTest, UpdateStartKeepsFollowFrameAndRebuildsCharacterFrames) {
  const uint32_t s = slot_at(1);
  for (uint32_t i = 0; i < 16; ++i) put_f32(s + 0x5F0 + 4 * i, 100.0f + i);
  slot(1).frameRebuilt = 1;
  // A negative facing shows that the word is read as signed: -0x4000 / 4096 is an angle of -4.
  put_character(2, 5.0f, 6.0f, 7.0f, -0x4000);
  ctx.r3 = s;
  const uint64_t sp = ctx.r1;
  sub_82421118(ctx, base);
  EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 1u);
  EXPECT_EQ(ctx.r1, sp);
  EXPECT_EQ(slot(1).frameRebuilt, 0);
  // The copy at 0x730 follows the four 64-byte character frames that start at 0x630.
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(f32(s + 0x730 + 4 * i), 100.0f + i);
  for (uint32_t c = 0; c < 4; ++c) {
    SCOPED_TRACE(c);
    const uint32_t state = kCharacters + 152 * c;
    // Unlike the follow frame, these frames take the character's y without a height offset.
    const Matrix expected = expected_frame(static_cast<int32_t>(u32(state + 0x18)),
                                           f32(state + 0x0C), f32(state + 0x10), f32(state + 0x14));
    expect_matrix(s + 0x630 + 64 * c, expected);
  }
}

}  // namespace
}  // namespace velra::test
