// Mesh work records: one record per binding of each mesh of a model part,
// with the buffer's writable data address, and the parity choice of
// double-buffered meshes.
#include "render/models/geometry_jobs_test.h"

namespace velra::test {
namespace {

class MeshWorkRecordTest : public GeometryJobTest {
 protected:
  static constexpr uint32_t kRecords = kFree;
  uint32_t build(uint32_t part, uint32_t parity = 0, uint32_t current = 1) {
    ctx.r3 = kRecords;
    ctx.r4 = kModel;
    ctx.r5 = part;
    ctx.r6 = parity;
    ctx.r7 = current;
    sub_824B5608(ctx, base);
    return r32(ctx.r3);
  }
  uint32_t record(uint32_t i, uint32_t word) const { return u32(kRecords + 40 * i + word); }
  void element(uint32_t mesh, uint32_t e, uint8_t usage, uint32_t format) {
    put_u32(mesh + 0x10, e + 1);
    put_u32(mesh + 0x30 + 12 * e + 4, format);
    put_u8(mesh + 0x30 + 12 * e + 9, usage);
  }
};

TEST_F(MeshWorkRecordTest, OneRecordPerBindingMeshByMeshWithTheBufferData) {
  add_part({{1}});
  const auto meshes = add_part({{2}, {1}});
  element(meshes[0], 0, 3, 0x11);  // a normal, not packed
  element(meshes[1], 0, 5, 0x002A2190);
  element(meshes[1], 1, 3, 0x002A2190);  // packed normal ends the scan
  EXPECT_EQ(build(1), 3u);
  const uint32_t second_binding = u32(u32(meshes[0]) + 16 + 8);
  EXPECT_EQ(record(1, 0), second_binding);
  EXPECT_EQ(record(1, 4), buffer_data(second_binding)) << "the buffer's own data, made writable";
  EXPECT_EQ(record(1, 8), 0x400u) << "size bits 2-25";
  EXPECT_EQ(record(1, 12), 0x101u);
  const struct {
    uint32_t r, mesh, meshes, binding, bindings, normal, packed;
  } rows[] = {{0, 0, 2, 0, 2, 1, 0}, {1, 0, 2, 1, 2, 1, 0}, {2, 1, 2, 0, 1, 1, 1}};
  for (const auto& row : rows) {
    EXPECT_EQ(record(row.r, 16), row.mesh);
    EXPECT_EQ(record(row.r, 20), row.meshes);
    EXPECT_EQ(record(row.r, 24), row.binding);
    EXPECT_EQ(record(row.r, 28), row.bindings);
    EXPECT_EQ(record(row.r, 32), row.normal) << row.r;
    EXPECT_EQ(record(row.r, 36), row.packed) << row.r;
  }
  EXPECT_EQ(build(2), 0u) << "a part index beyond the parts";
}

TEST_F(MeshWorkRecordTest, ParityChoosesTheSectionOfADoubleBufferedMesh) {
  const auto meshes = add_part({{1, true}, {2}});
  const uint32_t parity = kFree + 0x6000;
  // Buffer-index block with its first double-buffered section 3; sections 3
  // to 6 lie at header offsets 0x1000 + 0x40 k.
  put_u32(kHeader + 0x14, 0x200);
  put_u32(kHeader + 0x200 + 0x20, 3);
  put_u32(u32(meshes[0]), 1);  // binding index 1: sections 4 and 5
  for (uint32_t k = 3; k < 7; ++k) {
    put_u32(kHeader + 0x24 + 16 * k, 0x1000 + 0x40 * k);
    put_u32(kHeader + 0x1000 + 0x40 * k + 12 + 0x18, 0x83E70000 + 0x100 * k);
  }
  const struct {
    uint32_t parity, current, section;
  } rows[] = {{0, 1, 4}, {1, 1, 5}, {0, 0, 5}, {1, 0, 4}};
  for (const auto& row : rows) {
    put_u32(parity, row.parity);
    ASSERT_EQ(build(0, parity, row.current), 3u);
    const uint32_t chosen = kHeader + 0x1000 + 0x40 * row.section + 12;
    EXPECT_EQ(record(0, 0), chosen) << row.parity << row.current;
    EXPECT_EQ(record(0, 4), 0x83E70000 + 0x100 * row.section);
    EXPECT_EQ(u32(u32(meshes[0]) + 8), chosen) << "written back for the next draw";
    for (uint32_t r = 1; r < 3; ++r) {
      EXPECT_EQ(record(r, 0), 0u) << "a single-set mesh gives placeholders";
      EXPECT_EQ(record(r, 4), 0u);
      EXPECT_EQ(record(r, 24), r - 1);
    }
  }
}

TEST_F(MeshWorkRecordTest, ReleaseGivesEveryHeldBufferBack) {
  constexpr uint32_t kTracker = 0x83C9B828;
  ctx.r3 = kTracker;
  sub_8262D0F8(ctx, base);  // a fresh tracker with every lock record free
  const auto meshes = add_part({{2}});
  const uint32_t n = build(0);
  const uint32_t in_use = kTracker + 8224;  // entries, count behind them
  ASSERT_EQ(u32(in_use + 4 * 512), 2u);
  auto locks = [&] {
    return u32(u32(in_use) + 4) + u32(u32(in_use + 4) + 4);  // lock counts of both records
  };
  const uint32_t held = locks();
  put_u32(kRecords + 40 * 2, 0);  // a placeholder behind them is passed over
  for (const int32_t count : {0, -1}) {
    ctx.r3 = kRecords;
    ctx.r4 = static_cast<uint32_t>(count);
    sub_824B5A40(ctx, base);
    EXPECT_EQ(locks(), held);
  }
  ctx.r3 = kRecords;
  ctx.r4 = n + 1;
  sub_824B5A40(ctx, base);
  EXPECT_EQ(locks(), held - 2) << "one unlock per record";
  EXPECT_EQ(record(0, 0), u32(u32(meshes[0]) + 8)) << "records are not cleared";
}

}  // namespace
}  // namespace velra::test
