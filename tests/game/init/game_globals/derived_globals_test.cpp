// Start-up initialisers that compute globals from other globals (turned
// directions, placement and translation matrices, transformed points), the
// hand-set records of the scenes and the race, and the service objects.
#include <cmath>

#include "hand_initialiser_test.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

// Each test writes an initialiser's operands at their fixed guest addresses, runs it and reads the
// computed globals back. An operand left out would make the result depend on whatever that memory
// already held.
class DerivedGlobalsTest : public HandInitialiserTest {
 protected:
  // Lanes lie four bytes apart, w at a + 12. Several callers pass a w such as 99 or 42 that must
  // not reach the result.
  void put_vec(uint32_t a, float x, float y, float z, float w) {
    put_f32(a, x), put_f32(a + 4, y), put_f32(a + 8, z), put_f32(a + 12, w);
  }
};

// The direction runs from the first point to the second. From y 2 to y 6, dy is 4, so y becomes 4
// / 4 = 1 and w becomes 1 / 4 = 0.25; swapping the points flips y but keeps w positive. The
// points' own w lanes take no part.
TEST_F(DerivedGlobalsTest, TurnedDirectionIsTheUnitOffsetOrZero) {
  place_scalar_sine_cosine(base);
  put_f32(0x823E9434, 0.0f);
  put_f32(0x8228B9A4, 0.0f);
  struct Case {
    float a[4], b[4];
    float expected[4];
  };
  const Case cases[] = {
      // Offset along y only: unit y, w = 1 / |dy| (row 3 of the rotation adds 1).
      {{1, 2, 3, 7}, {1, 6, 3, -5}, {0, 1, 0, 0.25f}},
      {{1, 6, 3, 0}, {1, 2, 3, 0}, {0, -1, 0, 0.25f}},
      // Coincident points: all four components zero.
      {{1, 2, 3, 4}, {1, 2, 3, 9}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    put_vec(0x83C6D780, c.a[0], c.a[1], c.a[2], c.a[3]);
    put_vec(0x83C71FF0, c.b[0], c.b[1], c.b[2], c.b[3]);
    // The output starts at 9 in each lane, so the zeros expected for coincident points must really
    // be stored.
    put_vec(0x83C72C40, 9, 9, 9, 9);
    const uint64_t r1 = ctx.r1;
    sub_82A4A948(ctx, base);
    // The routine must give back its stack frame, since the next case runs on the same context.
    EXPECT_EQ(ctx.r1, r1);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(f32(0x83C72C40 + 4 * i), c.expected[i], 1e-6f) << c.b[1] << " lane " << i;
    }
  }
}

TEST_F(DerivedGlobalsTest, PlacementAndTranslationMatricesEndInTheirPositionRow) {
  place_scalar_sine_cosine(base);
  put_f32(0x823E9434, 0.0f);
  put_f32(0x82063DE0, 1.0f);
  // With these four words zero, rows 0 to 2 of the matrix at 0x83C6C110 must come out as exact
  // identity rows, which leaves row 3 as the only place the position shows.
  for (uint32_t l = 0; l < 4; ++l) put_f32(0x83C6BEC0 + 4 * l, 0.0f);
  put_vec(0x83C67EC0, 1.5f, -2.0f, 8.25f, 99.0f);
  sub_82A49FA0(ctx, base);
  // Masked source: the denormal z flushes to zero, y and w are masked out.
  put_vec(0x83C81810, 4.5f, 3.0f, 1e-40f, 7.0f);
  // Keep this order: the matrices depend on masked values that earlier calls store, so a reader
  // moved ahead of its writer would pick up stale memory.
  sub_82A56648(ctx, base);
  sub_82A566F0(ctx, base);
  sub_82A56798(ctx, base);
  sub_82A56820(ctx, base);
  EXPECT_EQ(bytes(0x83C81140, 16), bytes(0x83C7D140, 16));
  EXPECT_EQ(f32(0x83C81140), 4.5f);
  // Compared as bits, because a float comparison would also accept negative zero, and could accept
  // the denormal itself if the host treats denormals as zero.
  EXPECT_EQ(u32(0x83C81148), 0u);
  struct Case {
    uint32_t matrix;
    float row3[4];
  };
  for (const Case& c : {Case{0x83C6C110, {1.5f, -2.0f, 8.25f, 1}},
                        Case{0x83C81830, {4.5f, 0, 0, 1}}, Case{0x83C7D1E0, {4.5f, 0, 0, 1}}}) {
    for (uint32_t i = 0; i < 4; ++i) {
      for (uint32_t j = 0; j < 4; ++j) {
        // Element (i, j) lies at 16 * i + 4 * j. For the first matrix, i = 3 and j = 1 reads
        // offset 52 and must give -2.
        const float want = i == 3 ? c.row3[j] : (i == j ? 1.0f : 0.0f);
        EXPECT_EQ(f32(c.matrix + 16 * i + 4 * j), want) << std::hex << c.matrix << " " << i << j;
      }
    }
  }
}

// The points are (3, 5, 2) and (-1, 5, 2). They are multiplied as row vectors, with row 3 added
// unscaled, as if their w were 1.
TEST_F(DerivedGlobalsTest, TransformedPointsTakeTheirWFromTheMatrix) {
  put_f32(0x823E9434, 2.0f);  // z of both points
  put_f32(0x823F2078, 3.0f);
  put_f32(0x821E083C, -1.0f);
  put_f32(0x823F207C, 5.0f);
  // Row r, lane l holds 4 * r + l + 1, so no two elements are equal and a mix-up of rows and
  // columns changes the sums.
  for (uint32_t i = 0; i < 16; ++i) put_f32(0x83C9AB80 + 4 * i, static_cast<float>(i + 1));
  sub_82A5EA50(ctx, base);
  for (uint32_t lane = 0; lane < 4; ++lane) {
    const float m0 = lane + 1.0f, m1 = lane + 5.0f, m2 = lane + 9.0f, m3 = lane + 13.0f;
    // Lane 0 is 3 * 1 + 5 * 5 + 2 * 9 + 13 = 59, and 55 for the second point. Small integers are
    // exact in a float, so plain equality holds.
    EXPECT_EQ(f32(0x83C9B650 + 4 * lane), 3 * m0 + 5 * m1 + 2 * m2 + m3) << lane;
    EXPECT_EQ(f32(0x83C9B660 + 4 * lane), -1 * m0 + 5 * m1 + 2 * m2 + m3) << lane;
  }
}

TEST_F(DerivedGlobalsTest, SceneActorsAndTheLoneHeadShareTheirPlacementHead) {
  put_f32(0x823E9434, 0.25f);
  put_f32(0x82063DE0, 1.0f);
  // Both areas get the same fill, so fields that the routines leave alone also compare equal
  // below. This one runs 16 bytes past the fifth record.
  for (uint32_t a = 0x83C555C0; a < 0x83C55FD0; a += 4) put_u32(a, 0x5A5A5A5A);
  for (uint32_t a = 0x83C7CF70; a < 0x83C7CF70 + 224; a += 4) put_u32(a, 0x5A5A5A5A);
  sub_82A43C88(ctx, base);
  EXPECT_EQ(exit_list().back(), 0x82A72368u);
  sub_82A57450(ctx, base);
  EXPECT_EQ(exit_list().back(), 0x82A72550u);
  const std::vector<uint8_t> head = bytes(0x83C7CF70, 224);
  // These fields pin real values; without them the comparison below would also pass if neither
  // routine wrote anything.
  EXPECT_EQ(u32(0x83C7CF70 + 24), 1u);
  EXPECT_EQ(u32(0x83C7CF70 + 100), 0xFFFFFFFFu);
  EXPECT_EQ(f32(0x83C7CF70 + 32), 1.0f);
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(bytes(0x83C555C0 + 512 * i, 224), head) << i;
  // Five records of 512 bytes end at 0x83C55FC0, so this is the first word beyond them.
  EXPECT_EQ(u32(0x83C55FC0), 0x5A5A5A5Au);
}

TEST_F(DerivedGlobalsTest, SpinningModelsCopyTheirConstantsWordForWord) {
  // Each source word holds its own address, so a value found in a record names the constant it was
  // copied from.
  for (uint32_t a = 0x823F1830; a < 0x823F18B0; a += 4) put_u32(a, a);
  for (uint32_t a : {0x823E9434u, 0x823E9438u, 0x821CE47Cu, 0x821CE540u, 0x823EC7A4u, 0x822002C8u,
                     0x823EC5C0u, 0x821E3090u})
    put_u32(a, a);
  for (uint32_t a = 0x83C75A60; a < 0x83C75B60; a += 4) put_u32(a, 0x5A5A5A5A);
  sub_82A53550(ctx, base);
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t r = 0x83C75A60 + 64 * i;
    EXPECT_EQ(u32(r + 12), 0x823E9434u);
    EXPECT_EQ(u32(r + 28), 0x823E9434u);
    // These two fields share one source, whichever it is for the record.
    EXPECT_EQ(u32(r + 32), u32(r + 52));
    EXPECT_EQ(u32(r + 40), 0x823F1838u);
    EXPECT_EQ(u32(r + 44), 0x823F1884u);
    EXPECT_EQ(u32(r + 48), 0x823E9434u);
    EXPECT_EQ(u32(r + 56), i);
    // The last word of each 64-byte record is not written.
    EXPECT_EQ(u32(r + 60), 0x5A5A5A5Au);
  }
  EXPECT_EQ(u32(0x83C75A60), 0x823F1894u);
  EXPECT_EQ(u32(0x83C75B20 + 20), 0x823E9434u);  // record 3's ay
  EXPECT_EQ(u32(0x83C75B20 + 24), 0x823F185Cu);
  EXPECT_EQ(u32(0x83C75AA0 + 36), 0x823EC5C0u);
}

TEST_F(DerivedGlobalsTest, RaceSlotsAndProtectionTrackerStartEmpty) {
  // One bit above 0.5, so a copy that lost the lowest bit would show.
  put_u32(0x823E9434, 0x3F000001);
  for (uint32_t a = 0x83CA0068; a < 0x83CA00C8; a += 4) put_u32(a, 0x5A5A5A5A);
  sub_82A5F5E0(ctx, base);
  // The block holds parallel arrays indexed by slot, not four structs: words at +0, +16, +32, +48
  // and +64, then one single word at +80 and four halfwords from +84.
  for (uint32_t s = 0; s < 4; ++s) {
    EXPECT_EQ(u32(0x83CA0068 + 4 * s), 0xFFFFFFFFu);
    EXPECT_EQ(u32(0x83CA0078 + 4 * s), 0u);
    for (uint32_t f : {32u, 48u, 64u}) EXPECT_EQ(u32(0x83CA0068 + f + 4 * s), 0x3F000001u);
    EXPECT_EQ(u16(0x83CA00BC + 2 * s), 0u);
  }
  EXPECT_EQ(u32(0x83CA00B8), 0x3F000001u);
  // The halfwords end at 0x83CA00C4, so this word must keep its fill.
  EXPECT_EQ(u32(0x83CA00C4), 0x5A5A5A5Au);
  EXPECT_EQ(exit_list().back(), 0x82A726A8u);

  for (uint32_t a = 0x83C9B844; a < 0x83CA0060; a += 4) put_u32(a, 0x5A5A5A5A);
  sub_82A5F520(ctx, base);
  // The free stack is filled backwards. Entries are 16 bytes, so entry 511 lies at 0x83C9B848 +
  // 511 * 16 = 0x83C9D838; the count of 512 follows the stack's 512 words.
  EXPECT_EQ(u32(0x83C9E850), 0x83C9D838u);            // top of the stack: entry 511
  EXPECT_EQ(u32(0x83C9E850 + 4 * 511), 0x83C9B848u);  // handed out first: entry 0
  EXPECT_EQ(u32(0x83C9F050), 512u);
  for (uint32_t a : {0x83C9B844u, 0x83C9B848u, 0x83C9D844u, 0x83C9D848u, 0x83C9E048u, 0x83C9E84Cu,
                     0x83C9F054u, 0x83CA0054u, 0x83CA0058u, 0x83CA005Cu})
    EXPECT_EQ(u32(a), 0u) << std::hex << a;
  EXPECT_EQ(exit_list().back(), 0x82A72698u);
}

TEST_F(DerivedGlobalsTest, RaceIndicesAreBuiltOneHalfwordAtATimeInOrder) {
  // Each index halfword is set up by the slot-index constructor: the first
  // free of the four effect slots (here slot 2); the gap between the two runs
  // is not an index.
  put_u16(0x83986604, 1), put_u16(0x83986606, 1), put_u16(0x83986608, 0), put_u16(0x8398660A, 0);
  // The fill reaches one halfword past each end of the index range, so a store outside it shows.
  for (uint32_t a = 0x83CA517A; a <= 0x83CA51B6; a += 2) put_u16(a, 0x5A5A);
  sub_82A5FA20(ctx, base);
  sub_82A5FAB0(ctx, base);
  sub_82A5FAC0(ctx, base);
  for (uint32_t a = 0x83CA517A; a <= 0x83CA51B6; a += 2) {
    // Nine halfwords, a gap of three, then seventeen. All expect 2, because finding a free slot
    // does not mark it as taken.
    const bool index = (a >= 0x83CA517C && a <= 0x83CA518C) || (a >= 0x83CA5194 && a <= 0x83CA51B4);
    EXPECT_EQ(u16(a), index ? 2u : 0x5A5Au) << std::hex << a;
  }
}

TEST_F(DerivedGlobalsTest, RegistryEntriesAreLinkedAtTheTailInTableOrder) {
  // The count is at +0 and the sentinel at +8. Sentinel and entries alike keep next at +0 and
  // previous at +4; an empty list is a sentinel linked to itself.
  constexpr uint32_t kRegistry = 0x82E539AC, kSentinel = kRegistry + 8;
  put_u32(kRegistry, 0);
  put_u32(kSentinel, kSentinel);
  put_u32(kSentinel + 4, kSentinel);
  const uint32_t entries[3] = {0x83E00100, 0x83E00140, 0x83E00180};
  for (uint32_t i = 0; i < 3; ++i) {
    put_u32(0x82B41C2C + 4 * i, entries[i]);
    put_u32(entries[i] + 8, 0x100 + i);
  }
  sub_82A601F8(ctx, base);
  EXPECT_EQ(u32(kRegistry), 3u);
  EXPECT_EQ(u32(kSentinel), entries[0]);
  EXPECT_EQ(u32(kSentinel + 4), entries[2]);
  // The ring closes through the sentinel: the last entry's next and the first entry's previous
  // both lead back to it.
  const uint32_t next[3] = {entries[1], entries[2], kSentinel};
  const uint32_t prev[3] = {kSentinel, entries[0], entries[1]};
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(u32(entries[i]), next[i]) << i;
    EXPECT_EQ(u32(entries[i] + 4), prev[i]) << i;
  }
  EXPECT_EQ(exit_list().back(), 0x82A72750u);
}

TEST_F(DerivedGlobalsTest, IndexRecordsHoldTheirIndexAndLeaveTheirTail) {
  // 308 records of 16 bytes end at 0x82AA9040; the fill goes 16 bytes further to catch an extra
  // record.
  for (uint32_t a = 0x82AA7D00; a < 0x82AA9050; a += 4) put_u32(a, 0x5A5A5A5A);
  sub_82A6FEB8(ctx, base);
  for (uint32_t k = 0; k < 308; ++k) {
    const uint32_t r = 0x82AA7D00 + 16 * k;
    // ASSERT stops at the first bad record instead of reporting hundreds.
    ASSERT_EQ(u32(r), k);
    ASSERT_EQ(u32(r + 4), 0u);
    ASSERT_EQ(u32(r + 8), 0x5A5A5A5Au);
  }
  EXPECT_EQ(u32(0x82AA9040), 0x5A5A5A5Au);
  EXPECT_EQ(exit_list().back(), 0x82A72970u);
}

TEST_F(DerivedGlobalsTest, GeneratorsAreSeededReadyToDrawAndRegisterTheirExit) {
  struct Case {
    void (*init)(PPCContext&, uint8_t*);
    uint32_t generator, destructor;
  };
  const Case cases[] = {{sub_82A5F860, 0x83CA45E8, 0x82A726B0},
                        {sub_82A5F9D0, 0x83CA9900, 0x82A726D0},
                        {sub_82A5FBB8, 0x83CAA2E8, 0x82A726D8},
                        {sub_82A5FCE0, 0x83CAACD0, 0x82A72748},
                        {sub_82A70138, 0x83DC6870, 0x82A72A10}};
  for (const Case& c : cases) {
    // Cleared first, so the values checked below must come from this run.
    put_u32(c.generator + 2496, 0);
    put_u32(c.generator + 2500, 0);
    const size_t registered = exit_list().size();
    c.init(ctx, base);
    // 2496 is 624 * 4: the pointer follows 624 words and leads back to the first of them, and the
    // next word holds 624.
    EXPECT_EQ(u32(c.generator + 2496), c.generator) << std::hex << c.generator;
    EXPECT_EQ(u32(c.generator + 2500), 624u) << std::hex << c.generator;
    ASSERT_EQ(exit_list().size(), registered + 1);
    EXPECT_EQ(exit_list().back(), c.destructor);
  }
}

TEST_F(DerivedGlobalsTest, AxisRotationMatrixWithZeroAnglesIsItsTranslation) {
  place_scalar_sine_cosine(base);
  put_f32(0x823E9434, 0.0f);
  for (uint32_t l = 0; l < 3; ++l) put_f32(0x83C9A3B0 + 4 * l, 0.0f);
  // The w of 42 must not reach row 3, which ends in 1.
  put_vec(0x83C9AAB0, -3.0f, 0.5f, 12.0f, 42.0f);
  sub_82A5EDC0(ctx, base);
  const float row3[4] = {-3.0f, 0.5f, 12.0f, 1.0f};
  for (uint32_t i = 0; i < 4; ++i) {
    for (uint32_t j = 0; j < 4; ++j) {
      EXPECT_EQ(f32(0x83C9ABD0 + 16 * i + 4 * j), i == 3 ? row3[j] : (i == j ? 1.0f : 0.0f))
          << i << "," << j;
    }
  }
}

// Here the walker calls the initialisers through their table, so only the sources are placed by
// hand and each intermediate global must come from an earlier entry.
TEST_F(DerivedGlobalsTest, StartupWalkFeedsEachReaderItsWritersResult) {
  place_sine_cosine_constants(base);
  place_scalar_sine_cosine(base);
  put_f32(0x823E9434, 0.0f);
  put_f32(0x82063DE0, 1.0f);
  put_vec(0x83C81810, 4.5f, 3.0f, -2.0f, 7.0f);
  for (uint32_t l = 0; l < 4; ++l) put_f32(0x83C91B60 + 4 * l, 0.0f);
  put_vec(0x83C9AC10, 1.0f, 2.0f, 3.0f, 9.0f);
  put_f32(0x823F2078, 3.0f);
  put_f32(0x823F207C, 5.0f);
  put_f32(0x821E083C, -1.0f);
  // Writers before their readers, as the table orders them.
  const uint32_t routines[] = {0x82A56648, 0x82A566F0, 0x82A56798,
                               0x82A56820, 0x82A5E850, 0x82A5EA50};
  uint32_t at = 0x82A80010;
  // The expression advances the cursor but yields its old value, so the first address goes to
  // 0x82A80010 and the sixth to 0x82A80024.
  for (uint32_t r : routines) put_u32((at += 4) - 4, r);
  ctx.lr = 0x82786700;
  sub_827866B8(ctx, base);
  // An address without a function would only be logged, so the log is checked as well as the
  // results.
  EXPECT_FALSE(logged("cpu", "resolves to no function"));
  const float translation[2][4] = {{4.5f, 0, -2.0f, 1}, {4.5f, 0, -2.0f, 1}};
  const uint32_t matrices[2] = {0x83C81830, 0x83C7D1E0};
  for (int m = 0; m < 2; ++m) {
    for (int j = 0; j < 4; ++j) EXPECT_EQ(f32(matrices[m] + 48 + 4 * j), translation[m][j]) << m;
  }
  // The points (3, 5, 0) and (-1, 5, 0) are moved by (1, 2, 3), which gives (4, 7, 3) and (0, 7,
  // 3).
  const float a[4] = {4, 7, 3, 1}, b[4] = {0, 7, 3, 1};
  for (int j = 0; j < 4; ++j) {
    EXPECT_FLOAT_EQ(f32(0x83C9B650 + 4 * j), a[j]) << j;
    EXPECT_FLOAT_EQ(f32(0x83C9B660 + 4 * j), b[j]) << j;
  }
}

}  // namespace
}  // namespace velra::test
