// PatchedDrawTest: a model with two meshes whose groups' buffers lie in the
// fixture's data (so that the mesh record builder yields records on them),
// the slot's two matrix sets, grid and anchored-point records, patch and
// offset lists. The buffer lock tracker counts the builds and releases.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <utility>
#include <vector>

#include "render/model_slots/model_slots_test.h"
#include "render/model_slots/work_record_layout.h"

namespace velra::test {

class PatchedDrawTest : public ModelSlotTest {
 protected:
  using V4 = std::array<float, 4>;
  using Place = std::pair<uint32_t, uint32_t>;  // record index, byte offset

  static constexpr uint32_t kModel = 0x83E00000;
  static constexpr uint32_t kMeshTable = 0x83E00200;
  static constexpr uint32_t kFirstSet = 0x83E20000;
  static constexpr uint32_t kSecondSet = 0x83E22000;
  static constexpr uint32_t kPoints = 0x83E30000;
  static constexpr uint32_t kPatches = 0x83E34000;
  static constexpr uint32_t kOffsets = 0x83E38000;
  static constexpr uint32_t kDesc = 0x83E3C000;
  static constexpr uint32_t kPassIndex = 0x83E3C800;
  static constexpr uint32_t kExtraList = 0x83E3CC00;
  static constexpr uint32_t kBuffers = 0x83E40000;  // record i's buffer at + 0x1000 i
  static constexpr uint32_t kCurrent = 0x834C1230;
  static constexpr uint32_t kCursor0 = 0x833A0C60;
  static constexpr uint32_t kPointScratch = 0x83358C60;
  static constexpr uint32_t kScratchAfterPoints = 0x8335B960;
  static constexpr uint32_t kFrameBase = 0x82B77110;
  static constexpr uint32_t kK0 = 0x823E9434, kEndMarker = 0x823EBBBC;
  static constexpr float kEnd = -999.0f;
  static constexpr uint32_t kUntouched = 0xDEADBEEF;

  void SetUp() override {
    ModelSlotTest::SetUp();
    put_f32(kK0, 0.0f);
    put_f32(kUnit, 1.0f);
    put_f32(kEndMarker, kEnd);
    // Model: word -> word -> B; B + 36 -> the header with two meshes.
    put_u32(kModel, kModel + 0x10);
    put_u32(kModel + 0x10, kModel + 0x100);
    put_u32(kModel + 0x100 + 36, 0x40);
    put_u32(kModel + 0x140 + 32, 2);
    put_u32(kModel + 0x140 + 44, kMeshTable);
    for (uint32_t m = 0; m < 2; ++m) {
      put_u32(kMeshTable + 4 * m, kModel + 0x300 + 0x40 * m);
      put_u32(kModel + 0x300 + 0x40 * m + 40, kModel + 0x400 + 0x40 * m);
      mesh_parts(m, {1, 1});
    }
    slots::ModelSlot& s = slot(0);
    s.model_data[0] = kModel;
    s.bone_matrices = kFirstSet;
    s.inverse_bone_matrices = kSecondSet;
    s.buffer_index_word = kPassIndex;  // index 0
    s.buffer_words[0] = 1;
    s.draw_word = 4;  // the plain draw draws nothing
    clear_buffers();
    put_u32(kCursor0, kUntouched);
    put_u32(kPassIndex, 0);
    reset_counts();
  }

  void clear_buffers() {
    for (uint32_t i = 0; i < 4; ++i)
      for (uint32_t w = 0; w < 0x80; w += 4) put_u32(kBuffers + 0x1000 * i + w, kUntouched);
  }

  // Group i of mesh m (0x1000 bytes).
  static constexpr uint32_t group(uint32_t m, uint32_t i) {
    return kModel + 0x4000 + 0x1000 * (kMostParts * m + i);
  }
  // The records each part (group) of mesh m needs. Record k of the mesh's
  // build lies at kBuffers + 0x1000 k; every binding is double-buffered,
  // with its buffer object in the header's table (sections 64 m + k) for a
  // parity word of 0.
  void mesh_parts(uint32_t m, std::initializer_list<uint32_t> records) {
    ASSERT_LE(records.size(), kMostParts);
    const uint32_t list = kModel + 0x400 + 0x40 * m, parts = kModel + 0x500 + 0x40 * m;
    put_u32(list + 20, static_cast<uint32_t>(records.size()));
    put_u32(list + 32, parts);
    parts_[m].assign(records);
    uint32_t i = 0, first = 0;
    for (uint32_t r : records) {
      put_u32(parts + 4 * i, group(m, i));
      work_records::put_group(base, kModel + 0x100, group(m, i), r, kBuffers + 0x1000 * first,
                              0x1000, 64 * m + first, 3, 0);
      first += r;
      ++i;
    }
  }

  // Builds of mesh m's records, and of both meshes; records given back.
  int builds(uint32_t m) const { return work_records::group_builds(base, group(m, 0)); }
  int builds() const { return builds(0) + builds(1); }
  int released() const {
    int n = 0;
    for (uint32_t m = 0; m < 2; ++m) {
      for (uint32_t i = 0; i < parts_[m].size(); ++i)
        n += work_records::group_released(base, group(m, i), parts_[m][i]);
    }
    return n;
  }
  uint32_t records(uint32_t m) const {
    uint32_t n = 0;
    for (uint32_t r : parts_[m]) n += r;
    return n;
  }
  // A draw that must build its records built mesh 1's once and gave every
  // one back; one that must not built and released nothing.
  void expect_built_and_released(bool built) const {
    EXPECT_EQ(builds(0), 0);
    EXPECT_EQ(builds(1), built ? 1 : 0);
    EXPECT_EQ(released(), built ? static_cast<int>(records(1)) : 0);
  }
  // Counts from a fresh tracker. Each reset is a frame stage, which keeps
  // the buffers locked once in the frame before in one of two history rows
  // (their next lock then takes no spare count); three leave both rows empty.
  void reset_counts() { work_records::reset_tracker(ctx, base); }

  // A matrix with `s` on the diagonal and row 3 = (t, 1).
  void put_matrix(uint32_t m, float s, V4 t) {
    for (uint32_t i = 0; i < 16; ++i) put_f32(m + 4 * i, i % 5 == 0 ? s : 0.0f);
    put_v4(m + 48, {t[0], t[1], t[2], 1.0f});
  }
  void put_v4(uint32_t a, V4 v) {
    for (uint32_t l = 0; l < 4; ++l) put_f32(a + 4 * l, v[l]);
  }
  V4 v4(uint32_t a) const { return {f32(a), f32(a + 4), f32(a + 8), f32(a + 12)}; }

  // Patch groups, each a list of places, then the list's end word.
  void patches(std::initializer_list<std::initializer_list<Place>> groups,
               uint32_t list = kPatches) {
    for (const auto& group : groups) {
      uint32_t left = static_cast<uint32_t>(group.size());
      for (const auto& [record, offset] : group)
        put_u32(list, record << 24 | offset | (--left != 0 ? 1u : 0u)), list += 4;
    }
    put_u32(list, 0xFFFFFFFF);
  }
  // Offset groups, one per point, each closed by the end entry.
  void offsets(std::initializer_list<std::initializer_list<V4>> groups, uint32_t list = kOffsets) {
    for (const auto& group : groups) {
      for (const V4& o : group) put_v4(list, o), list += 16;
      put_v4(list, {kEnd, 0.0f, 0.0f, 0.0f}), list += 16;
    }
  }

  uint32_t place(Place p) const { return kBuffers + 0x1000 * p.first + p.second; }
  void expect_written(Place p, V4 v) {
    EXPECT_FLOAT_EQ(f32(place(p)), v[0]);
    EXPECT_FLOAT_EQ(f32(place(p) + 4), v[1]);
    EXPECT_FLOAT_EQ(f32(place(p) + 8), v[2]);
    EXPECT_EQ(u32(place(p) + 12), kUntouched) << "the fourth word is never written";
  }
  void expect_unwritten(Place p) {
    for (uint32_t w = 0; w < 16; w += 4) EXPECT_EQ(u32(place(p) + w), kUntouched);
  }

  // Grid i of slot 0: rows x cols points at kPoints (point k = points[k]),
  // mesh 1, second-set matrix `bone`.
  uint32_t grid(uint32_t i, uint8_t rows, uint8_t cols, std::vector<V4> points = {},
                uint8_t bone = 3) {
    auto& g = slot(0).point_grids[i];
    g.matrix_index = bone;
    g.mesh_word = 0x0801;
    g.rows = rows;
    g.cols = cols;
    g.patch_list = kPatches;
    g.points = kPoints;
    g.owner = slot_address(0);
    g.model_index = 0;
    for (uint32_t k = 0; k < points.size(); ++k) put_v4(kPoints + 64 * k, points[k]);
    return slot_address(0) + offsetof(slots::ModelSlot, point_grids) + sizeof(slots::PointGrid) * i;
  }

  // Anchored set 0 of slot 0: n points at kPoints, its description at kDesc
  // (mesh 1, second-set matrix `bone`).
  uint32_t anchored_set(uint16_t n, std::vector<V4> points = {}, uint32_t offset_list = 0,
                        uint8_t bone = 128) {
    put_u8(kDesc + 0, bone);
    put_u16(kDesc + 2, 0x1001);
    put_u32(kDesc + 32, offset_list);
    put_u32(kDesc + 36, kPatches);
    auto& a = slot(0).anchored_sets[0];
    a.point_count = n;
    a.desc = kDesc;
    a.points = kPoints;
    a.owner = slot_address(0);
    a.model_index = 0;
    for (uint32_t k = 0; k < points.size(); ++k) put_v4(kPoints + 64 * k, points[k]);
    return slot_address(0) + offsetof(slots::ModelSlot, anchored_sets);
  }

  template <typename F>
  void draw(F routine, uint32_t record) {
    ctx.r3 = record;
    ctx.r4 = 0;
    routine(ctx, base);
  }

  // s * p + t, the fixture's matrices applied to a point.
  static V4 mapped(float s, V4 t, V4 p) {
    return {s * p[0] + t[0], s * p[1] + t[1], s * p[2] + t[2], 1};
  }
  static V4 plus(V4 a, V4 b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2], a[3] + b[3]}; }

  static constexpr uint32_t kMostParts = 4;
  std::array<std::vector<uint32_t>, 2> parts_;
};

}  // namespace velra::test
