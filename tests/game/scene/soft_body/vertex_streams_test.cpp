// Point write-back into the vertex streams: transform blocks choose the bone
// (-2 restores the unit's own), output blocks write positions through the
// inverse of bone x instance and normals through the inverse of the bone
// (negated on request, plain or packed), mark their mesh record and release
// their views with the count they were given.
#include <bit>

#include "scene/soft_body/soft_body_exchange_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kModelData = 0x83E0A000;
constexpr uint32_t kMeshRecords[2] = {0x83E0A300, 0x83E0A400};
constexpr uint32_t kChain = 0x83E09000;  // 0x40 bytes a block
constexpr uint32_t kPayloads = 0x83E09400;
constexpr uint32_t kSecond = 0x5678;
constexpr uint32_t kPacking = 0x822A7880;
constexpr uint32_t kLevel = 0x823EB7BC;

using Triple = std::array<float, 3>;

class SoftBodyWriteBackTest : public SoftBodyExchangeTest {
 protected:
  void SetUp() override {
    SoftBodyExchangeTest::SetUp();
    put_u32(kParams + 48, 1);
    put_u32(kParams + 60, sb::kParamChainStreams);
    // Bone 0 turns a quarter about z and moves by 100 along x; bone 1 moves
    // by 200 along y.
    put_matrix(kPalette, {{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {100, 0, 0, 1}}});
    put_matrix(kPalette + 64, translation(0, 200, 0));
    put_vec(point(0), {1, 2, 3, 1});
    put_vec(point(0) + 32, {0.125f, -0.25f, 1, 0});
    put_vec(point(1), {4, 5, 6, 1});
    put_vec(point(1) + 32, {1, 0, 0, 0});
    // Model data -> X -> Y; the mesh table at Y + 0x100 holds 2 records.
    put_u32(kModelData, kModelData + 0x10);
    put_u32(kModelData + 0x10, kModelData + 0x100);
    put_u32(kModelData + 0x100 + 52, 0x100);
    const uint32_t table = kModelData + 0x200;
    put_u32(table + 32, 2);
    put_u32(table + 44, 0x40);
    put_u32(table + 0x40, kMeshRecords[0]);
    put_u32(table + 0x44, kMeshRecords[1]);
    put_f32(kLevel, 3.5f);
    put_f32(kPacking, 100.0f);
    put_u32(kPacking + 4, 0x0003FF0A);  // shift 10, mask 0x3FF
    put_u32(kPacking + 8, 0x1FFFFF14);  // shift 20, mask 0x1FFFFF
    put_f32(kPacking + 12, 50.0f);
    normals = {{1, 0}, {1, 1}};  // record 0 plain normals, record 1 packed
    for (uint32_t r = 0; r < 5; ++r)
      for (uint32_t off = 0; off < 0x100; off += 4) put_f32(data(r) + off, -1);
  }

  static uint32_t block(uint32_t i) { return kChain + 0x40 * i; }
  void put_block(uint32_t i, uint32_t kind, uint32_t stream, std::vector<uint32_t> payload,
                 uint32_t options = 0, int32_t bone = 0, bool last = false) {
    put_u32(block(i) + 20, kind);
    put_u32(block(i) + 24, stream);
    put_u32(block(i) + 28, kPayloads + 0x40 * i);
    for (uint32_t k = 0; k < payload.size(); ++k) put_u32(kPayloads + 0x40 * i + 4 * k, payload[k]);
    put_u32(block(i) + 40, last ? 0 : block(i + 1));
    put_u32(block(i) + 44, options);
    put_u32(block(i) + 48, static_cast<uint32_t>(bone));
  }

  // r3 = unit, r4 = model data, r5 = palette, the matrix from r6 on (its last
  // 24 bytes at the caller's +88), the second model word at the caller's +116.
  void write_back(uint32_t model, const Mat4& instance) {
    const uint32_t sp = guest::r32(ctx.r1);
    for (uint32_t k = 0; k < 8; ++k) {
      const uint64_t word =
          (uint64_t{std::bit_cast<uint32_t>(instance.m[k / 2][(k % 2) * 2])} << 32) |
          std::bit_cast<uint32_t>(instance.m[k / 2][(k % 2) * 2 + 1]);
      if (k < 5) {
        ctx.gpr(static_cast<int>(6 + k)) = word;
      } else {
        guest::store_u64(base, sp + 88 + 8 * (k - 5), word);
      }
    }
    guest::store_u32(base, sp + 116, kSecond);
    ctx.r3 = kUnit;
    ctx.r4 = model;
    ctx.r5 = kPalette;
    sub_824974F8(ctx, base);
  }
};

TEST_F(SoftBodyWriteBackTest, TransformBlocksChooseTheBoneAndMinusTwoRestoresTheUnitsOwn) {
  put_u32(kUnit + 48, kChain);
  put_block(0, sb::kTransformBlock, 0, {}, 0, 0);
  put_block(1, 7, 0, {0x80000001u, 0x00, 0xFFFFFFFFu}, 1);
  put_block(2, sb::kTransformBlock, 0, {}, 0, -2);
  put_block(3, 7, 5, {0x40, (4u << 24) | 0x10, (1u << 24) | 0x80, 0xFFFFFFFFu}, 0, 0, true);
  write_back(kModelData, translation(0, 0, 5));

  // Bone 0: point 1 through the inverse of (turn + 100 x) then 5 z, its
  // normal through the inverse turn, negated.
  EXPECT_EQ(triple(data(0)), (Triple{5, 96, 1}));
  EXPECT_EQ(triple(data(0) + 12), (Triple{0, 1, 0}));
  // Bone -2 is bone 1 again: point 0 (no selecting word) moved back by
  // (0, 200, 5); its normal unturned, plain and packed.
  EXPECT_EQ(triple(data(0) + 0x40), (Triple{1, -198, -2}));
  EXPECT_EQ(triple(data(0) + 0x4C), (Triple{0.125f, -0.25f, 1}));
  EXPECT_EQ(triple(data(1) + 0x80), (Triple{1, -198, -2}));
  // x 12.5 -> 12 (ties to even), y -25 << 10, z 50 << 20, merged.
  EXPECT_EQ(u32(data(1) + 0x8C), 0x033F9C0Cu);
  EXPECT_EQ(f32(data(1) + 0x90), -1.0f) << "one packed word only";
  EXPECT_EQ(triple(data(4) + 0x10), (Triple{-1, -1, -1})) << "record 4 was not filled";

  // Stream 0 marks its mesh record; stream 5 lies beyond the table.
  EXPECT_EQ(f32(kMeshRecords[0] + 108), 3.5f);
  EXPECT_EQ(vec(kMeshRecords[0] + 128), (std::array<float, 4>{3.5f, 3.5f, 3.5f, 0}));
  EXPECT_EQ(u32(kMeshRecords[1] + 108), 0u);

  ASSERT_EQ(opens.size(), 2u);
  ASSERT_EQ(closes.size(), 2u);
  const uint32_t selectors[] = {0, 5};
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(opens[i].model, kModelData);
    EXPECT_EQ(opens[i].selector, selectors[i]);
    EXPECT_EQ(opens[i].second, kSecond);
    EXPECT_EQ(opens[i].mode, 1u);
    EXPECT_EQ(closes[i].records, opens[i].records);
    EXPECT_EQ(closes[i].count, filled);
  }
}

TEST_F(SoftBodyWriteBackTest, FrozenOrStreamlessUnitsWriteNothing) {
  put_u32(kUnit + 48, kChain);
  put_block(0, sb::kTransformBlock, 0, {}, 0, 0);
  put_block(1, 7, 0, {0x00, 0xFFFFFFFFu}, 0, 0, true);
  struct Case {
    const char* name;
    uint32_t flags, model;
  } cases[] = {
      {"frozen", sb::kParamFrozen | sb::kParamChainStreams, kModelData},
      {"no stream bit", 0, kModelData},
      {"no model data", sb::kParamChainStreams, 0},
  };
  for (const auto& c : cases) {
    put_u32(kParams + 60, c.flags);
    write_back(c.model, translation(0, 0, 5));
    EXPECT_TRUE(opens.empty()) << c.name;
    EXPECT_EQ(f32(data(0)), -1.0f) << c.name;
    EXPECT_EQ(u32(kMeshRecords[0] + 108), 0u) << c.name;
  }

  put_u32(kParams + 60, sb::kParamChainStreams);
  put_block(1, 7, 0, {0xFFFFFFFFu}, 0, 0, true);
  write_back(kModelData, translation(0, 0, 5));
  EXPECT_EQ(opens.size(), 1u) << "an empty list opens and closes";
  EXPECT_EQ(closes.size(), 1u);
  EXPECT_EQ(f32(kMeshRecords[0] + 108), 3.5f);
  EXPECT_EQ(f32(data(0)), -1.0f);
}

}  // namespace
}  // namespace velra::test
