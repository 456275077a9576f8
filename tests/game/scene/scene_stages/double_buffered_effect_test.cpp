// The double-buffered scene effect update: which half each stage gets, the
// flip of the +36 index, the model section handed on, and the flags.
#include <array>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kRecord = 0x83E00000;
constexpr uint32_t kHolder = 0x83E00100, kModel = 0x83E00200, kClass = 0x83E00300;
constexpr uint32_t kDataCell = 0x83E00400, kDataWord = 0x83E00500;
constexpr uint32_t kBundle = 0x83E01000;
constexpr uint32_t kModelMethod = 0x82A79400;
// The record as a parted model: a header with empty child lists, a motion
// state with an all-zero pose and placement, and four buffers.
constexpr uint32_t kHeader = 0x83E00600, kChildCounts = 0x83E00700, kMotion = 0x83E00800;
constexpr uint32_t kBuffers = 0x83E02000;
constexpr float kUntouched = -5.0f;

struct StageCall {
  uint32_t address;
  std::array<uint32_t, 6> r;  // r3 to r8
};

class DoubleBufferedEffectTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    recorded = &calls;
    // The pass-2 pairs stage is faked to record what the update hands it.
    fake(
        0x825C61C8, +[](PPCContext& c, uint8_t*) {
          recorded->push_back({0x825C61C8,
                               {static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4),
                                static_cast<uint32_t>(c.r5), static_cast<uint32_t>(c.r6),
                                static_cast<uint32_t>(c.r7), static_cast<uint32_t>(c.r8)}});
        });
    put_u32(kRecord + 4, kHolder);
    put_u32(kHolder, kModel);
    put_u32(kModel, kClass);
    put_u32(kClass + 4, kModelMethod);
    fake(
        kModelMethod, +[](PPCContext& c, uint8_t*) { c.r3 = kDataCell; });
    put_u32(kDataCell, kDataWord);
    put_u32(kDataWord, kBundle);
    // Directory (entry 0) at bundle + 12 + 0x100 with four entries.
    put_u32(kBundle + 20, 0x100);
    put_u32(kBundle + 12 + 0x100 + 4, 4);
    put_u32(kBundle + 68, 0x200);  // entry 3's data
    put_u32(kRecord + 0, kHeader);
    put_u32(kRecord + 12, kMotion);
    put_u32(kHeader + 56, kChildCounts);
    put_u32(kMotion + 4, kMotion + 0x100);
    for (uint32_t w = 0; w < 4; ++w) put_u32(kRecord + 16 + 4 * w, buffer(w));
  }
  static uint32_t buffer(uint32_t w) { return kBuffers + 0x100 * w; }
  void mark_buffers() {
    for (uint32_t w = 0; w < 4; ++w) put_f32(buffer(w), kUntouched);
  }
  void TearDown() override {
    recorded = nullptr;
    GameTest::TearDown();
  }
  void set_section_tag(uint32_t tag) { put_u32(kBundle + 12 + 0x100 + 32 + 12, tag); }
  void update(uint32_t flip) {
    calls.clear();
    ctx.r3 = kRecord;
    ctx.r4 = 0x55;
    ctx.r5 = flip;
    ctx.r6 = 0x66;
    ctx.r7 = 0x77;
    sub_825C3FA8(ctx, base);
  }
  std::vector<StageCall> calls;
  static inline std::vector<StageCall>* recorded = nullptr;
};

TEST_F(DoubleBufferedEffectTest, EachUpdateRunsBothStagesOnOneHalfAndAFlipMovesOn) {
  constexpr uint32_t kSection = kBundle + 12 + 0x200;
  set_section_tag(16);
  const struct {
    uint32_t flip, fixed, flip_before;
    uint32_t half, flip_after;
  } rows[] = {
      {1, 1, 0, 0, 1},
      {1, 1, 1, 1, 0},  // flipping: the +36 half, then toggled
      {0, 1, 0, 1, 0},
      {0, 0, 1, 0, 1},  // not flipping: the +32 half, +36 kept
  };
  for (const auto& row : rows) {
    put_u32(kRecord + 32, row.fixed);
    put_u32(kRecord + 36, row.flip_before);
    put_u32(kRecord + 64, 0);
    mark_buffers();
    update(row.flip);
    const uint32_t first = buffer(row.half), second = buffer(2 + row.half);
    // The root pose fills the half's pass-1 buffer only.
    EXPECT_NE(f32(first), kUntouched) << row.flip << row.flip_before;
    EXPECT_EQ(f32(buffer(1 - row.half)), kUntouched);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].address, 0x825C61C8u);
    EXPECT_EQ(calls[0].r, (std::array<uint32_t, 6>{kRecord, first, 0x55, kSection, second, 0x77}));
    EXPECT_EQ(u32(kRecord + 36), row.flip_after);
    EXPECT_EQ(u32(kRecord + 40), 0x66u);
    EXPECT_EQ(u32(kRecord + 64), 1u);
  }
  // Two flipping updates in a row work on alternate halves.
  put_u32(kRecord + 36, 0);
  update(1);
  const uint32_t a = calls[0].r[1];
  update(1);
  EXPECT_NE(calls[0].r[1], a);
}

TEST_F(DoubleBufferedEffectTest, AModelWithoutSectionSixteenGivesTheStagesZero) {
  set_section_tag(15);
  update(0);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].r[3], 0u);
}

}  // namespace
}  // namespace velra::test
