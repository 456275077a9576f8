// The variant sets of the prop scenes (every material's three textures
// resolved from the index table, the set handed over, variant A shown), the
// view-draw entry and the empty methods.
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kPropVariantObject = 0x83E71000;
constexpr uint32_t kPropVariantHolder = 0x83E71100;
constexpr uint32_t kPropVariantImage = 0x83E80000;

// One scene's variant data: the index table has three words per record (12 bytes), and a record is
// 16 bytes, three texture pointers and a word that must survive.
struct PropVariantRow {
  const char* name;
  PPCFunc* fn;
  uint32_t index_table;
  uint32_t records;
  uint32_t count;
};
const PropVariantRow kPropVariantRows[] = {
    {"B", sub_82602F58, 0x82B7B048, 0x83985810, 27},
    {"F", sub_82605F88, 0x82B7A9A8, 0x83985D18, 24},
    {"D", sub_82603990, 0x82B7AD00, 0x839859C0, 26},
    {"E", sub_826042B8, 0x82B7ABA0, 0x83985B60, 27},
};

class PropSceneVariantsTest : public GameTest {};

TEST_F(PropSceneVariantsTest, EveryRecordResolvesThreeTexturesAndShowsVariantA) {
  // Holder -> word -> image; directory at image + 0x100 with first texture 2;
  // texture v lies at image + 12 + 0x10 (v + 1).
  put_u32(kPropVariantHolder, kPropVariantHolder + 0x10);
  put_u32(kPropVariantHolder + 0x10, kPropVariantImage);
  // The directory's offset is relative to the image, and the index of its first texture is at +24
  // of the directory.
  put_u32(kPropVariantImage + 20, 0x100);
  put_u32(kPropVariantImage + 0x100 + 24, 2);
  // Variant index v is entry v + 2, because the first texture is 2. A hundred entries cover the
  // largest index used, 3 * 27 - 1 = 80. They run across the directory's range but miss its word
  // at 0x118.
  for (uint32_t v = 0; v < 100; ++v) put_u32(kPropVariantImage + 16 * (v + 2) + 20, 0x10 * (v + 1));
  std::vector<uint32_t> swaps;
  // Each call replaces the texture in r4 with the one in r5, so a record adds four values: B, A,
  // C, A.
  fake(0x825AD060, [&](PPCContext& c, uint8_t*) {
    swaps.push_back(static_cast<uint32_t>(c.r4));
    swaps.push_back(static_cast<uint32_t>(c.r5));
  });
  auto texture = [](uint32_t v) { return kPropVariantImage + 12 + 0x10 * (v + 1); };
  for (const auto& row : kPropVariantRows) {
    SCOPED_TRACE(row.name);
    swaps.clear();
    for (uint32_t i = 0; i < row.count; ++i) {
      // Gives every slot its own index, such as 3, 4 and 5 for record 1, so a mixed-up row or
      // column shows.
      for (uint32_t s = 0; s < 3; ++s) put_u32(row.index_table + 12 * i + 4 * s, 3 * i + s);
      put_u32(row.records + 16 * i + 12, 0xABCD);
    }
    put_u32(kPropVariantObject + 40, kPropVariantHolder);
    // Starts on variant 2, so the zero expected later proves that the reset to A was written.
    put_u32(kPropVariantObject + 60, 2);
    ctx.r3 = kPropVariantObject;
    row.fn(ctx, base);
    for (uint32_t i = 0; i < row.count; ++i) {
      for (uint32_t s = 0; s < 3; ++s)
        EXPECT_EQ(u32(row.records + 16 * i + 4 * s), texture(3 * i + s)) << i << " " << s;
      EXPECT_EQ(u32(row.records + 16 * i + 12), 0xABCDu) << i;
    }
    // The set block at +48 holds the object itself, the records, their count and the variant
    // shown.
    EXPECT_EQ(u32(kPropVariantObject + 48), kPropVariantObject);
    EXPECT_EQ(u32(kPropVariantObject + 52), row.records);
    EXPECT_EQ(u32(kPropVariantObject + 56), row.count);
    EXPECT_EQ(u32(kPropVariantObject + 60), 0u);
    // B then C of each record is replaced by its A.
    ASSERT_EQ(swaps.size(), 4 * row.count);
    // Only the last record's swaps are compared; with 27 records they start at value 104 and
    // replace textures 79 and 80 with 78.
    const uint32_t last = row.count - 1;
    EXPECT_EQ(swaps[4 * last + 0], texture(3 * last + 1));
    EXPECT_EQ(swaps[4 * last + 1], texture(3 * last));
    EXPECT_EQ(swaps[4 * last + 2], texture(3 * last + 2));
    EXPECT_EQ(swaps[4 * last + 3], texture(3 * last));
  }
}

TEST_F(PropSceneVariantsTest, ViewDrawEntryPassesItsRegistersOnAndEmptyMethodsTouchNothing) {
  uint32_t seen_r3 = 0, seen_r4 = 0;
  fake(0x82605C38, [&](PPCContext& c, uint8_t*) {
    seen_r3 = static_cast<uint32_t>(c.r3);
    seen_r4 = static_cast<uint32_t>(c.r4);
  });
  ctx.r3 = kPropVariantObject;
  ctx.r4 = 6;
  sub_82604968(ctx, base);
  EXPECT_EQ(seen_r3, kPropVariantObject);
  EXPECT_EQ(seen_r4, 6u);
  // These methods must leave the argument registers and the object's first word exactly as they
  // were.
  for (PPCFunc* empty : {sub_826027A8, sub_82602E38, sub_82605F80}) {
    put_u32(kPropVariantObject, 0x12345678);
    ctx.r3 = kPropVariantObject;
    ctx.f1 = 2.5;
    empty(ctx, base);
    EXPECT_EQ(ctx.r3, kPropVariantObject);
    EXPECT_EQ(ctx.f1, 2.5);
    EXPECT_EQ(u32(kPropVariantObject), 0x12345678u);
  }
}

TEST_F(PropSceneVariantsTest, VariantStepsTakeTheirConstantInViewModesZeroAndTwo) {
  struct Case {
    const char* name;
    PPCFunc* fn;
    uint32_t constant;
  };
  const Case cases[] = {{"B", sub_82602D08, 0x823EBF58}, {"E", sub_82604180, 0x823EBF4C}};
  put_f32(0x823E9434, 0.0f);
  // A start value that neither constant matches, so the first check fails if the step is not
  // called.
  double rate = -1;
  uint32_t set = 0;
  int64_t r4 = 0, r5 = 0;
  fake(0x825AD290, [&](PPCContext& c, uint8_t*) {
    rate = c.f1;
    set = static_cast<uint32_t>(c.r3);
    r4 = static_cast<int64_t>(c.r4), r5 = static_cast<int64_t>(c.r5);
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_f32(c.constant, 0.75f);
    for (uint32_t mode = 0; mode < 4; ++mode) {
      put_u32(0x82E2DDD8, mode);
      ctx.r3 = kPropVariantObject;
      c.fn(ctx, base);
      // Even modes take the scene's constant, odd ones the zero constant. The expected rate
      // changes at each step, so a missed call would leave the old value and be noticed.
      EXPECT_EQ(rate, mode % 2 == 0 ? 0.75 : 0.0) << mode;
      EXPECT_EQ(set, kPropVariantObject + 48);
      // Compared as 64-bit values: both registers must hold a sign-extended -1, not just
      // 0xFFFFFFFF.
      EXPECT_EQ(r4, -1);
      EXPECT_EQ(r5, -1);
    }
  }
}

}  // namespace
}  // namespace velra::test
