// The course and progress set-up of a race: the fresh progress records, the
// order of the course table steps, the start and placement frames with their
// inverses, the display copy of the racers' values, and a course without
// segments.
#include <array>
#include <cmath>

#include "course_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kLapStart = 0x8228B9B0;
constexpr uint32_t kPlacements = 0x82B49360;
constexpr uint32_t kScratch = 0x83E0C000;

class RaceStartSetupTest : public CourseFixture {
 protected:
  void SetUp() override {
    CourseFixture::SetUp();
    // The rotation builders' series: sine r, cosine 1 - r^2 / 2.
    put_f32(0x820502A0, 1.0f);
    put_f32(0x820502D0, 1.0f);
    put_f32(0x820502D4, -0.5f);
    put_f32(0x823EB8F8, 0.5f);   // placement heading unit
    put_f32(0x834F7ECC, 0.25f);  // water level
    put_f32(kLapStart, 2.5f);
    // Segment 0 of three cells, segment 1 of five: eight path nodes.
    place_course({{{10, 2, -4}, {11, 2, -4}, {12, 2, -4}},
                  {{13, 2, -4}, {14, 2, -4}, {15, 2, -4}, {16, 2, -4}, {17, 2, -4}}});
    put_vec(gate(0, 0) + 32, {1, 0, 0, 0});  // the first cell faces +x
    course_track(base).gate_count = 8;
    course_track(base).course = 2;
    const uint32_t entry = kPlacements + 48 * 2;
    put_vec(entry + 16, {3, 1, 7, 9});
    put_f32(entry + 32, 0.8f);
  }
  std::array<float, 16> matrix(uint32_t at) const {
    std::array<float, 16> m;
    for (uint32_t i = 0; i < 16; ++i) m[i] = f32(at + 4 * i);
    return m;
  }
  static std::array<float, 16> product(const std::array<float, 16>& a,
                                       const std::array<float, 16>& b) {
    std::array<float, 16> p{};
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k) p[4 * i + j] += a[4 * i + k] * b[4 * k + j];
    return p;
  }
  void expect_identity(const std::array<float, 16>& m, const char* what) {
    for (int i = 0; i < 16; ++i)
      EXPECT_NEAR(m[i], i % 5 == 0 ? 1.0f : 0.0f, 1e-5f) << what << " element " << i;
  }
};

// Slot word 0 gives state 0 and any other value, a negative one too, 1; the
// record's other words are those of the start, all else 0. The segment words
// name the last segment (1) and its last cell (4, of five).
TEST_F(RaceStartSetupTest, EveryRacerGetsAFreshProgressRecord) {
  const uint32_t slot_words[4] = {0, 1, 0xFFFFFFFF, 0};
  for (uint32_t i = 0; i < 4; ++i) {
    put_u32(kRacerPresent + 4 * i, slot_words[i]);
    guest::fill_guest(base, kRacerProgress + 288 * i, 0xAB, 288);
  }
  sub_82645260(ctx, base);
  for (uint32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    std::array<uint8_t, 288> expected{};
    auto word = [&](uint32_t off, uint32_t v) {
      for (uint32_t b = 0; b < 4; ++b) expected[off + b] = static_cast<uint8_t>(v >> (24 - 8 * b));
    };
    word(0, i);
    word(4, slot_words[i] != 0 ? 1 : 0);
    word(16, 1);
    word(28, 4);
    word(40, 7);
    word(48, 7);
    word(52, 0xFFFFFFFF);
    word(88, 0xFFFFFFFF);
    for (uint32_t k = 0; k < 6; ++k) word(172 + 4 * k, 0x40200000);  // 2.5
    for (uint32_t k = 0; k < 6; ++k) word(196 + 4 * k, 0xFFFFFFFF);
    word(272, 9);
    for (uint32_t b = 0; b < 288; ++b)
      ASSERT_EQ(u8(kRacerProgress + 288 * i + b), expected[b]) << "byte " << b;
  }
}

// The course table steps run on the status block: the bookkeeping reset (it
// counts the two racers present), the sample points, the markers, the object
// lists, then the first display copy (ranks 3 of the reset, no lap time). The
// score block is cleared last, and only its 80 bytes.
TEST_F(RaceStartSetupTest, CourseStepsRunOnTheStatusBlockAndTheScoreBlockIsCleared) {
  put_u32(kRacerPresent + 4 * 1, 1);
  put_u32(kRacerPresent + 4 * 3, 1);
  guest::fill_guest(base, kRacerScores, 0xEE, 81);
  // The sample and buoy tables are built on the status block.
  race_status(base).sample_count = 0x5A5A;
  race_status(base).buoy_count = 0x5A5A;
  sub_82645260(ctx, base);
  EXPECT_EQ(race_status(base).racer_count.get(), 2);
  EXPECT_NE(race_status(base).sample_count.get(), 0x5A5A);
  EXPECT_NE(race_status(base).buoy_count.get(), 0x5A5A);
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(display(base, i).rank.get(), 3) << i;
    EXPECT_EQ(display(base, i).lap_time[0].get(), -1) << i;
  }
  for (uint32_t b = 0; b < 80; ++b) ASSERT_EQ(u8(kRacerScores + b), 0) << b;
  EXPECT_EQ(u8(kRacerScores + 80), 0xEE);
}

// The start frame is the first cell's rotation followed by the translation
// to its raised centre: rows 0-2 are the rotation's, row 3 the position
// with w = 1 (the other order would turn the position). Each inverse undoes
// its frame; the placement frame is that of the course's entry 2.
TEST_F(RaceStartSetupTest, StartAndPlacementFramesComeWithTheirInverses) {
  sub_82645260(ctx, base);
  const uint32_t info = kRaceStatus;
  const auto start = matrix(info + 160);
  ctx.r3 = kScratch;
  ctx.f1 = static_cast<float>(std::atan2(1.0, 0.0));  // heading of +x
  sub_82417A58(ctx, base);
  const auto rotation = matrix(kScratch);
  for (int e = 0; e < 12; ++e) EXPECT_EQ(start[e], rotation[e]) << e;
  EXPECT_NE(rotation[0], 1.0f) << "the fixture turns the start";
  EXPECT_EQ((std::array<float, 4>{start[12], start[13], start[14], start[15]}),
            (std::array<float, 4>{10, 2.25f, -4, 1}));
  expect_identity(product(start, matrix(info + 224)), "start");

  const auto placement = matrix(info + 288);
  EXPECT_EQ((std::array<float, 4>{placement[12], placement[13], placement[14], placement[15]}),
            (std::array<float, 4>{3, 1.25f, 7, 1}));
  expect_identity(product(placement, matrix(info + 352)), "placement");
}

// A course without segments: the progress record's segment and cell words
// stay 0 (the entry before the segment table is not read) and the start
// frame is built from the zero vector, not from the table's first cell.
TEST_F(RaceStartSetupTest, ACourseWithoutSegmentsStartsAtTheZeroVector) {
  put_u32(kGroups - 8, kGates);
  put_u32(kGroups - 4, 77);
  course_layout(base).group_count = 0;
  course_track(base).gate_count = 0;
  sub_82645260(ctx, base);
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(progress(base, i).group[1].get(), 0) << i;
    EXPECT_EQ(progress(base, i).gate[1].get(), 0) << i;
    EXPECT_EQ(progress(base, i).segment[1].get(), -1) << i;
  }
  expect_identity(matrix(kRaceStatus + 160), "start frame");
  expect_identity(matrix(kRaceStatus + 224), "its inverse");
}

// Each display entry is a copy of the racer's rank and progress words; a
// second copy without a race update in between changes nothing.
TEST_F(RaceStartSetupTest, DisplayValuesCopyTheRankAndProgressWords) {
  constexpr uint32_t kFrom[9] = {60, 64, 76, 80, 96, 116, 120, 124, 128};
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t p = kRacerProgress + 288 * i;
    race_status(base).rank[i] = static_cast<int32_t>(3 - i);
    for (uint32_t k = 0; k < 3; ++k) put_u32(p + 196 + 4 * k, 1000 * i + 10 * k + 1);
    put_u32(p + 164, 0x7FA00001 + i);  // a signalling NaN keeps its bits
    for (uint32_t k = 0; k < 9; ++k) put_u32(p + kFrom[k], 100 * i + k);
  }
  guest::fill_guest(base, kRacerDisplays, 0xCD, 4 * 56 + 4);
  ctx.r3 = kRaceStatus;
  sub_82647410(ctx, base);
  for (uint32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const uint32_t d = kRacerDisplays + 56 * i;
    EXPECT_EQ(u32(d), 3 - i);
    for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(u32(d + 4 + 4 * k), 1000 * i + 10 * k + 1);
    EXPECT_EQ(u32(d + 16), 0x7FA00001 + i);
    for (uint32_t k = 0; k < 9; ++k) EXPECT_EQ(u32(d + 20 + 4 * k), 100 * i + k) << k;
  }
  EXPECT_EQ(u32(kRacerDisplays + 4 * 56), 0xCDCDCDCDu) << "four entries only";
  std::vector<uint8_t> first;
  for (uint32_t b = 0; b < 4 * 56; ++b) first.push_back(u8(kRacerDisplays + b));
  ctx.r3 = kRaceStatus;
  sub_82647410(ctx, base);
  for (uint32_t b = 0; b < 4 * 56; ++b) ASSERT_EQ(u8(kRacerDisplays + b), first[b]) << b;
}

}  // namespace
}  // namespace velra::test
