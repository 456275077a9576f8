// The work-area tables: the scan table and default intra matrix from fixture
// T, Z, Q and k, with indices past the tables kept out; the copied tables and
// kernel tables with and without a work area; the per-picture kernel words
// and the DC-table and block-routine selection.
#include <vector>

#include "game_test.h"
#include "sound/pixel_kernels/decoder_image_fixture.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/video_decoder/decoder_tables.h"
#include "sound/video_decoder/vlc_tables.h"

namespace velra::test {
namespace work_area_tables_test {
namespace {

using namespace game::video_decoder;
using I = game::movie_player::VideoDecoderInstance;

constexpr uint32_t kArea = 0x40200000;
constexpr uint32_t kInstance = 0x40400000;

// Fixture that fills the source tables with patterns that can be told apart. The arrays are
// members so that a test can change single entries and write them again with put_tables.
class WorkAreaTablesTest : public GameTest {
 protected:
  // T, Z: two different permutations; Q: bytes; k = 0.15625 + 2^-20.
  void SetUp() override {
    GameTest::SetUp();
    for (uint32_t i = 0; i < 64; ++i) {
      // Multiplying by an odd number modulo 64 reaches each index once, so both are permutations.
      // The order of composing them shows too: T[Z[0]] is T[7] = 38, while Z[T[0]] would be Z[3] =
      // 34.
      t[i] = uint8_t((5 * i + 3) % 64);
      z[i] = uint8_t((9 * i + 7) % 64);
      q[i] = uint8_t(200 - 3 * i);
    }
    put_tables();
    put_f32(kIntraScale, k);
  }
  void put_tables() {
    put_bytes(kScanPermutation, t, 64);
    put_bytes(kZigzagOrder, z, 64);
    put_bytes(kIntraDefaults, q, 64);
  }
  uint8_t t[64], z[64], q[64];
  // Exact in a float, but a product may not be: 197 * k needs 25 significant bits, one more than a
  // float holds, so the matrix check also covers the rounding to single precision.
  const float k = 0.15625f + 1.0f / (1 << 20);
};

TEST_F(WorkAreaTablesTest, ScanTableIsTOfZAndTheMatrixLiesAtTScaledByK) {
  // The matrix is 64 floats, or 256 bytes, so this word lies directly behind it and shows a write
  // one entry too far.
  put_u32(0x82E93528 + 256, 0xDEADBEEF);
  ctx.r3 = kArea;
  sub_829DE7E8(ctx, base);
  for (uint32_t i = 0; i < 64; ++i) {
    EXPECT_EQ(u8(kArea + 4384 + i), t[z[i]]) << i;
    // The value stays in source order while its place is permuted: q[0] = 200 lands at index t[0]
    // = 3.
    EXPECT_EQ(f32(0x82E93528 + 4 * t[i]), static_cast<float>(double(q[i]) * double(k))) << i;
  }
  EXPECT_EQ(u32(0x83DEE4D4), kArea + 4384);
  EXPECT_EQ(u32(0x83DEE4E4), 0x82E93528u);
  EXPECT_EQ(u32(0x82E93528 + 256), 0xDEADBEEFu);  // the first colour table word
}

TEST_F(WorkAreaTablesTest, IndicesPastTheSixtyFourEntriesWriteNothingOutside) {
  t[10] = 64;   // F would be written at its end
  t[11] = 200;  // past it
  z[3] = 70;    // S[3] would read past the permuted order
  // SetUp has already written the proper tables, so the changed arrays must be written again
  // before the routine runs.
  put_tables();
  put_u32(0x82E93528 + 256, 0xDEADBEEF);
  put_u32(0x82E93528 + 4 * 200, 0xDEADBEEF);
  // A preset value for S[3], which must survive because Z[3] = 70 has no entry to read. S[4] is
  // checked as well, to show that the loop goes on after a skipped index: T[Z[4]] = T[43] = 26.
  put_u8(kArea + 4384 + 3, 0x77);
  ctx.r3 = kArea;
  sub_829DE7E8(ctx, base);
  EXPECT_EQ(u32(0x82E93528 + 256), 0xDEADBEEFu);
  EXPECT_EQ(u32(0x82E93528 + 4 * 200), 0xDEADBEEFu);
  EXPECT_EQ(u8(kArea + 4384 + 3), 0x77);
  EXPECT_EQ(u8(kArea + 4384 + 4), t[z[4]]);

  // A negative signed source byte of the permutation step keeps its target.
  put_bytes(0x40300000, {0, 0x80, 63});
  put_bytes(0x40310000, {0x11, 0x22, 0x33});
  ctx.r3 = 0x40300000;
  ctx.r4 = 0x40310000;
  sub_829DE1C8(ctx, base);
  // The step replaces each target byte by T at the source byte: 0 gives T[0] = 3 and 63 gives
  // T[63] = 62. Index 0x80 is -128 as a signed byte, so 0x22 stays.
  EXPECT_EQ(bytes(0x40310000, 3), (std::vector<uint8_t>{t[0], 0x22, t[63]}));
}

TEST_F(WorkAreaTablesTest, KernelTablesGoToTheWorkAreaOrTheStaticBlocks) {
  std::vector<uint8_t> even(64), odd(64);
  for (uint32_t i = 0; i < 64; ++i) even[i] = uint8_t(i + 1), odd[i] = uint8_t(0xC0 - i);
  put_bytes(kEvenKernelSource, even.data(), 64);
  put_bytes(kOddKernelSource, odd.data(), 64);

  ctx.r3 = kArea;
  sub_829DE370(ctx, base);
  EXPECT_EQ(u32(0x82E93520), kArea);
  EXPECT_EQ(u32(0x83DEE4F0), kArea + 4448);
  EXPECT_EQ(u32(0x83DEE4EC), kArea + 4512);
  EXPECT_EQ(bytes(kArea + 4448, 64), even);
  EXPECT_EQ(bytes(kArea + 4512, 64), odd);
  EXPECT_EQ(u32(0x82E93510), 0x8204DB40u);
  EXPECT_EQ(u32(0x82E95628), 0x8204DB40u);
  EXPECT_EQ(u32(0x82E93518), 0x8204DA04u);
  EXPECT_EQ(u32(0x82E93514), 0u);  // entry 0 is not written

  // A work area of 0 selects the static blocks, two adjacent runs of 64 bytes. This follows the
  // work-area case on purpose of order: both pointers must change from their earlier values.
  ctx.r3 = 0;
  sub_829DE120(ctx, base);
  EXPECT_EQ(u32(0x83DEE4F0), 0x82E93490u);
  EXPECT_EQ(u32(0x83DEE4EC), 0x82E934D0u);
  EXPECT_EQ(bytes(0x82E93490, 64), even);
  EXPECT_EQ(bytes(0x82E934D0, 64), odd);
}

TEST_F(WorkAreaTablesTest, CopiedTablesLandAtTheirOffsets) {
  std::vector<uint8_t> first(32), second(32);
  // The two patterns share no byte value, 0x40 to 0x5F against 0x90 to 0xAF, so swapped sources or
  // targets would fail.
  for (uint32_t i = 0; i < 32; ++i) first[i] = uint8_t(0x40 + i), second[i] = uint8_t(0x90 + i);
  put_bytes(kMaskSource, first.data(), 32);
  put_bytes(kSecondSource, second.data(), 32);
  ctx.r3 = kArea;
  sub_829DE660(ctx, base);
  EXPECT_EQ(bytes(kArea + 4352, 32), first);
  EXPECT_EQ(bytes(kArea + 4576, 32), second);
}

TEST_F(WorkAreaTablesTest, PerPictureKernelWordsInModeOneOnly) {
  // The work area's address is planted by hand here; the word at +52 of the instance is expected
  // to be that address plus 4448, where the first kernel table goes.
  put_u32(0x82E93520, kArea);
  put_u32(0x8204DA04, 0x11112222);
  put_u32(0x8204DA08, 0x33334444);
  sub_829DE2F8(ctx, base);
  ctx.r3 = kInstance;
  sub_829DE3A0(ctx, base);
  EXPECT_EQ(u32(kInstance + 52), kArea + 4448);
  EXPECT_EQ(u32(kInstance + 768), 0x82A753B0u);
  EXPECT_EQ(u32(kInstance + 772), 0x82A75450u);
  EXPECT_EQ(u32(kInstance + 740), 0x11112222u);
  EXPECT_EQ(u32(kInstance + 744), 0x33334444u);

  const uint32_t other = kInstance + 0x2000;
  // The registers are loaded again before each call because a routine may change r3 and r4. Mode
  // 0x40000000 times a 4-byte entry wraps to 0 in 32 bits, so a check made on the scaled offset
  // would miss it.
  for (uint32_t mode : {0u, 2u, 0x40000000u}) {
    ctx.r3 = other;
    ctx.r4 = mode;
    sub_829DE310(ctx, base);
    ctx.r3 = other;
    ctx.r4 = mode;
    sub_829DE348(ctx, base);  // entry 0 unset; past the pair table: refused
  }
  // The range covers the offsets written in the mode-one case, +52 and +740 to +772, and relies on
  // this memory being zero beforehand.
  EXPECT_EQ(bytes(other, 1024), std::vector<uint8_t>(1024, 0));
}

TEST_F(WorkAreaTablesTest, DcTablesAndBlockRoutinesFollowTheUserDataWords) {
  // Marks each DC table's directory word with its own entry number, so a result such as 0x50000012
  // names entry 18.
  for (uint32_t n : {6u, 12u, 14u, 18u}) put_u32(VlcTableDirectory::entry(n), 0x50000000 + n);
  sub_829EB9B0(ctx, base);  // publishes the table at 0x8204DBC0
  decoder_image::put_block_decoder_table(base);
  struct Case {
    uint32_t value892, option, intra, coded, luma, chroma;
  };
  // The word at +5396 picks the DC tables, entries 6 and 14 for 0 and 12 and 18 for 1, whatever
  // +892 holds. With 8 at +892 the three routine words keep their markers; with 0 the option also
  // picks the intra routine.
  const Case cases[] = {
      {0, 0, 0x829DF6D8, 0x829E7740, 0x50000006, 0x5000000E},
      {0, 1, 0x829E3720, 0x829E7740, 0x50000012, 0x5000000C},
      {8, 1, 0xAAAAAAAA, 0xBBBBBBBB, 0x50000012, 0x5000000C},  // routines kept
      {8, 0, 0xAAAAAAAA, 0xBBBBBBBB, 0x50000006, 0x5000000E},
  };
  for (const Case& c : cases) {
    put_u32(kInstance + 892, c.value892);
    put_u32(kInstance + 5396, c.option);
    // The markers are set anew for each case, so a kept word cannot be confused with one written
    // in the case before.
    put_u32(kInstance + 5400, 0xAAAAAAAA);
    put_u32(kInstance + 5404, 0xBBBBBBBB);
    put_u32(kInstance + 5408, 0xCCCCCCCC);
    ctx.r3 = kInstance;
    sub_829DE760(ctx, base);
    EXPECT_EQ(u32(kInstance + 5400), c.intra) << c.value892 << " " << c.option;
    EXPECT_EQ(u32(kInstance + 5404), c.coded);
    EXPECT_EQ(u32(kInstance + 5408), c.value892 == 8 ? 0xCCCCCCCCu : 0u);
    EXPECT_EQ(u32(kInstance + 5416), c.luma);
    EXPECT_EQ(u32(kInstance + 5420), c.chroma);
  }
}

}  // namespace
}  // namespace work_area_tables_test
}  // namespace velra::test
