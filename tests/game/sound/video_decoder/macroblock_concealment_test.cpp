// Missing-macroblock concealment: the first I picture is filled spatially
// (black where nothing is left to spread, the left neighbour's last pixel in
// row 0, the line above below it) and tinted in the first chroma plane from
// the macroblock after the last decoded one; other pictures run their
// skipped-macroblock routine over the run with zero motion and get their
// words back; an end mark past the picture stops at its last macroblock and
// an empty or backward run changes nothing.
#include <vector>

#include "game_test.h"
#include "sound/movie_player/movie_player_records.h"

namespace velra::test {
namespace {

using V = game::movie_player::VideoDecoderInstance;

constexpr uint32_t kInstance = 0x40400000;
constexpr uint32_t kLuma = 0x40600000, kChromaA = 0x40610000, kChromaB = 0x40620000;
constexpr uint32_t kSkipped = 0x82500000;
// Four macroblocks by two; the pitches are used rounded down to 4.
constexpr uint32_t kMbWidth = 4, kRows = 2;
constexpr uint32_t kLumaPitch = 64, kChromaPitch = 32;
constexpr uint32_t kLumaBytes = kLumaPitch * 16 * kRows, kChromaBytes = kChromaPitch * 8 * kRows;

class MacroblockConcealmentTest : public GameTest {
 protected:
  struct SkipCall {
    uint32_t count, type, flags;
    std::vector<uint32_t> motion;
  };

  void SetUp() override {
    GameTest::SetUp();
    put_u32(kInstance + V::kMbWidth, kMbWidth);
    put_u32(kInstance + V::kMbHeight, kRows);
    put_u32(kInstance + V::kPlaneLuma, kLuma);
    put_u32(kInstance + V::kPlaneChromaA, kChromaA);
    put_u32(kInstance + V::kPlaneChromaB, kChromaB);
    put_u16(kInstance + V::kLumaPitch, kLumaPitch + 2);
    put_u16(kInstance + V::kChromaPitch, kChromaPitch + 3);
    put_u32(kInstance + V::kSkippedRoutine, kSkipped);
    fake(kSkipped, [this](PPCContext& c, uint8_t* b) {
      EXPECT_EQ(guest::r32(c.r3), kInstance);
      std::vector<uint32_t> motion;
      for (uint32_t at : kMotion) motion.push_back(guest::load_u32(b, kInstance + at));
      skips.push_back({guest::r32(c.r4), guest::load_u32(b, kInstance + V::kPictureType),
                       guest::load_u32(b, kInstance + V::kMacroblockFlags), motion});
    });
    // Every byte of every plane its own value; the bytes just past each plane
    // are guards.
    for (uint32_t i = 0; i < kLumaBytes + 16; ++i) put_u8(kLuma + i, pattern(i));
    for (uint32_t i = 0; i < kChromaBytes + 16; ++i) {
      put_u8(kChromaA + i, pattern(i + 1));
      put_u8(kChromaB + i, pattern(i + 2));
    }
  }
  static uint8_t pattern(uint32_t i) { return static_cast<uint8_t>(i * 7 + i / 61); }

  void picture(int32_t type, uint32_t done, int32_t last_decoded, int32_t end) {
    put_u32(kInstance + V::kPictureType, static_cast<uint32_t>(type));
    put_u32(kInstance + V::kPicturesDone, done);
    put_u32(kInstance + V::kLastDecoded, static_cast<uint32_t>(last_decoded));
    put_u32(kInstance + V::kFillEnd, static_cast<uint32_t>(end));
  }
  void end_of_picture() {
    ctx.r3 = kInstance;
    sub_829DF670(ctx, base);
  }
  std::vector<uint8_t> planes() const {
    std::vector<uint8_t> all = bytes(kLuma, kLumaBytes + 16);
    for (uint32_t plane : {kChromaA, kChromaB}) {
      const std::vector<uint8_t> p = bytes(plane, kChromaBytes + 16);
      all.insert(all.end(), p.begin(), p.end());
    }
    return all;
  }

  static constexpr uint32_t kMotion[] = {V::kMotionWordA, V::kMotionWordB, V::kMotionWordC,
                                         V::kMotionWordD};
  std::vector<SkipCall> skips;
};

TEST_F(MacroblockConcealmentTest, TheFirstIPictureBecomesBlackAndTinted) {
  picture(1, 0, -1, 1000);  // an end mark past the picture stops at its last macroblock
  end_of_picture();
  EXPECT_TRUE(skips.empty());
  EXPECT_EQ(bytes(kLuma, kLumaBytes), std::vector<uint8_t>(kLumaBytes, 0x10));
  EXPECT_EQ(bytes(kChromaB, kChromaBytes), std::vector<uint8_t>(kChromaBytes, 0x80));
  EXPECT_EQ(bytes(kChromaA, kChromaBytes), std::vector<uint8_t>(kChromaBytes, 174));
  EXPECT_EQ(u8(kLuma + kLumaBytes), pattern(kLumaBytes));
  EXPECT_EQ(u8(kChromaA + kChromaBytes), pattern(kChromaBytes + 1));
  EXPECT_EQ(u8(kChromaB + kChromaBytes), pattern(kChromaBytes + 2));
}

TEST_F(MacroblockConcealmentTest, SpatialFillSpreadsRowZeroAndRepeatsTheLineAbove) {
  // Macroblocks 0 and 1 decoded (+5500 = 1); 2 to 7 missing.
  const std::vector<uint8_t> before = planes();
  picture(1, 0, 1, 8);
  end_of_picture();
  for (uint32_t line = 0; line < 16; ++line) {
    SCOPED_TRACE(line);
    const uint32_t row = kLuma + line * kLumaPitch;
    EXPECT_EQ(bytes(row, 32), std::vector<uint8_t>(before.begin() + (row - kLuma),
                                                   before.begin() + (row - kLuma) + 32));
    EXPECT_EQ(bytes(row + 32, 32), std::vector<uint8_t>(32, pattern(line * kLumaPitch + 31)))
        << "column 31 of the line repeated";
  }
  const uint32_t above = kLuma + 15 * kLumaPitch;
  for (uint32_t line = 16; line < 32; ++line) {
    EXPECT_EQ(bytes(kLuma + line * kLumaPitch, kLumaPitch), bytes(above, kLumaPitch));
  }
  for (uint32_t line = 0; line < 8; ++line) {
    SCOPED_TRACE(line);
    const uint8_t left_a = pattern(line * kChromaPitch + 15 + 1);
    const uint8_t left_b = pattern(line * kChromaPitch + 15 + 2);
    EXPECT_EQ(bytes(kChromaB + line * kChromaPitch + 16, 16), std::vector<uint8_t>(16, left_b));
    EXPECT_EQ(bytes(kChromaA + line * kChromaPitch + 16, 16),
              std::vector<uint8_t>(16, static_cast<uint8_t>((left_a >> 1) + 110)));
    EXPECT_EQ(u8(kChromaA + line * kChromaPitch + 15), pattern(line * kChromaPitch + 16))
        << "decoded macroblocks keep their chroma";
  }
  for (uint32_t line = 8; line < 16; ++line) {
    EXPECT_EQ(bytes(kChromaB + line * kChromaPitch, kChromaPitch),
              bytes(kChromaB + 7 * kChromaPitch, kChromaPitch));
  }
}

TEST_F(MacroblockConcealmentTest, OtherPicturesRunTheSkippedRoutineWithZeroMotion) {
  struct Case {
    int32_t type;
    uint32_t done, flags;
    uint32_t during_type, during_flags;
  };
  const Case cases[] = {
      {1, 1, 0x2, 2, 0x8},    // an I picture after the first: predicted forward as P
      {2, 0, 0x2, 2, 0xA},    // P: forward added
      {3, 1, 0x10, 3, 0x14},  // B without a direction: backward
      {3, 1, 0x8, 3, 0x8},    // B keeps its direction
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type * 100 + c.flags);
    skips.clear();
    picture(c.type, c.done, 3, c.type == 1 ? 8 : 9);  // P and B: a mark past the picture
    put_u32(kInstance + V::kMacroblockFlags, c.flags);
    for (uint32_t i = 0; i < 4; ++i) put_u32(kInstance + kMotion[i], 0x100 + i);
    ctx.r3 = kInstance;
    sub_829DF568(ctx, base);
    ASSERT_EQ(skips.size(), 1u);
    EXPECT_EQ(skips[0].count, 8u - 4u + 1u);
    EXPECT_EQ(skips[0].type, c.during_type);
    EXPECT_EQ(skips[0].flags, c.during_flags);
    EXPECT_EQ(skips[0].motion, std::vector<uint32_t>(4, 0));
    EXPECT_EQ(u32(kInstance + V::kPictureType), static_cast<uint32_t>(c.type));
    EXPECT_EQ(u32(kInstance + V::kMacroblockFlags), c.flags);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(u32(kInstance + kMotion[i]), 0x100 + i);
  }
  // The tint covers the run 4..7 only (row 1).
  const std::vector<uint8_t> before = bytes(kChromaA, kChromaBytes);
  picture(2, 1, 3, 8);
  end_of_picture();
  for (uint32_t i = 0; i < kChromaBytes; ++i) {
    const bool tinted = i >= 8 * kChromaPitch;
    ASSERT_EQ(u8(kChromaA + i), tinted ? (before[i] >> 1) + 110 : before[i]) << i;
  }
}

// An instance without a skipped-macroblock routine (+736 = 0) calls nothing:
// no call through a null word is attempted, the planes stay as they are and
// the words come back as they were.
TEST_F(MacroblockConcealmentTest, NoSkippedRoutineCallsNothing) {
  put_u32(kInstance + V::kSkippedRoutine, 0);
  const std::vector<uint8_t> before = planes();
  picture(2, 1, 3, 8);
  put_u32(kInstance + V::kMacroblockFlags, 0x2);
  for (uint32_t i = 0; i < 4; ++i) put_u32(kInstance + kMotion[i], 0x100 + i);
  ctx.r3 = kInstance;
  sub_829DF568(ctx, base);
  EXPECT_FALSE(logged("cpu", "resolves to no function"));
  EXPECT_TRUE(skips.empty());
  EXPECT_EQ(planes(), before);
  EXPECT_EQ(u32(kInstance + V::kMacroblockFlags), 0x2u);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(u32(kInstance + kMotion[i]), 0x100 + i);
}

TEST_F(MacroblockConcealmentTest, AnEmptyOrBackwardRunChangesNothing) {
  const std::vector<uint8_t> before = planes();
  for (int32_t last : {7, 8, 12}) {
    for (auto [type, done] : {std::pair{1, 0u}, {2, 1u}}) {
      SCOPED_TRACE(last * 10 + type);
      picture(type, done, last, 8);
      end_of_picture();
      EXPECT_TRUE(skips.empty());
      EXPECT_EQ(planes(), before);
    }
  }
}

}  // namespace
}  // namespace velra::test
