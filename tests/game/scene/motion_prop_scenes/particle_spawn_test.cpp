// The particle spawn of the second group's particle objects: the order of
// its six draws and the record it hands to the object's add method.
#include <bit>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;

// Runs one spawn with both random routines faked, so that each number in the resulting 120-byte
// record can be traced to the draw and constants behind it. The spawn makes three bounded draws,
// then three unit draws, builds the record and passes its address to slot 7 of the spawner's
// table. The fake there copies the record, and the checks afterwards work on that copy.
constexpr uint32_t kSpawner = 0x83E60000;
constexpr uint32_t kSpawnerTable = 0x83E60100;
constexpr uint32_t kSpawnAt = 0x83E60200;
constexpr uint32_t kSpawnAdd = 0x82500400;

class ParticleSpawnTest : public GameTest {};

TEST_F(ParticleSpawnTest, SixDrawsInOrderFillTheRecordHandedToTheAddMethod) {
  const std::pair<uint32_t, float> constants[] = {
      {0x821CD50C, 4.0f},  {0x821CB0B4, 2.0f}, {0x821CE114, 0.5f},
      {0x821CD7A4, 0.25f}, {0x82064494, 8.0f}, {0x82064468, 1.0f},
      {0x82200B94, 3.0f},  {0x823E9434, 0.0f}, {0x82063DE0, 1.0f},
  };
  for (const auto& [address, value] : constants) put_f32(address, value);
  std::vector<std::string> draws;
  float bounded = 0.0f, unit = 0.0f;
  // r3 carries the address of the bound, which tells the draws apart. The results count up, so a
  // swapped pair of draws would change the record.
  fake(0x8273F890, [&](PPCContext& x, uint8_t*) {
    draws.push_back(fmt::format("bounded {:08X}", r32(x.r3)));
    x.f1 = bounded += 1.0f;  // 1, 2, 3
  });
  fake(0x8273F948, [&](PPCContext& x, uint8_t*) {
    draws.push_back("unit");
    // Eighths are exact in binary, so the sums below can be compared without a tolerance.
    x.f1 = unit += 0.125f;  // 0.125, 0.25, 0.375
  });
  std::vector<uint8_t> record;
  fake(kSpawnAdd, [&](PPCContext& x, uint8_t*) {
    EXPECT_EQ(r32(x.r3), kSpawner);
    // Copied during the call, since the spawn owns the record and its memory may be reused once it
    // returns.
    record = bytes(r32(x.r4), 120);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(f32(r32(x.r4) + 4 * i), 10.0f + i);
  });
  put_u32(kSpawner, kSpawnerTable);
  put_u32(kSpawnerTable + 28, kSpawnAdd);
  // The largest unsigned word, chosen to test the conversion to float at +96.
  put_u32(kSpawner + 80, 0xFFFFFFFF);
  for (uint32_t i = 0; i < 4; ++i) put_f32(kSpawnAt + 4 * i, 10.0f + i);
  ctx.r3 = kSpawner;
  ctx.r4 = kSpawnAt;
  sub_825D94F0(ctx, base);

  EXPECT_EQ(draws, (std::vector<std::string>{"bounded 821CD50C", "bounded 821CB0B4",
                                             "bounded 821CD50C", "unit", "unit", "unit"}));
  ASSERT_EQ(record.size(), 120u);
  // Guest memory is big-endian, so the first byte is the highest.
  auto word = [&](uint32_t offset) {
    return uint32_t{record[offset]} << 24 | uint32_t{record[offset + 1]} << 16 |
           uint32_t{record[offset + 2]} << 8 | record[offset + 3];
  };
  auto real = [&](uint32_t offset) { return std::bit_cast<float>(word(offset)); };
  // x from the third draw, y from the second, z from the first.
  EXPECT_EQ(real(32), 3.0f - 0.5f);
  EXPECT_EQ(real(36), 2.0f + 2.0f);
  EXPECT_EQ(real(40), 1.0f - 0.5f);
  EXPECT_EQ(real(44), 0.0f);
  for (uint32_t offset = 48; offset < 64; offset += 4) EXPECT_EQ(word(offset), 0u);
  // 0.25 x 8 + 1 = 3, although this field comes before the one filled by the first unit draw.
  EXPECT_EQ(real(64), 0.25f * 8.0f + 1.0f);    // second unit draw
  EXPECT_EQ(real(68), 0.125f * 8.0f + 0.25f);  // first unit draw
  EXPECT_EQ(real(72), 1.0f);
  // One draw, 0.375 x 3 + 1 = 2.125, fills both +84 and +88.
  EXPECT_EQ(real(84), 0.375f * 3.0f + 1.0f);
  EXPECT_EQ(real(88), real(84));
  // 4294967295 does not fit a float's 24-bit significand and rounds up to 2^32. Read as signed,
  // the word would have given -1.
  EXPECT_EQ(real(96), 4294967296.0f);
  EXPECT_EQ(word(104), 1u);
  for (uint32_t offset : {76u, 80u, 92u, 100u}) EXPECT_EQ(real(offset), 0.0f);
  for (uint32_t offset : {108u, 112u, 116u}) EXPECT_EQ(word(offset), 0u);
}

}  // namespace
}  // namespace velra::test
