// RopeChainTest: slot 0 with one rope of its own, the rope's points and the
// slot's bone matrices in the test's data area, the ground answered with a
// chosen height, the scene force answered by a fake at its function-table
// entry, and a model whose draws are recorded: every queued draw gives its
// mesh index and world matrix. Each mesh holds one group of work records
// (one by default) on buffers of its own whose builds and releases the
// buffer lock tracker counts; record r has its data at kBuffer + 0x400 r.
#pragma once

#include <cmath>
#include <vector>

#include "render/model_slots/model_part_draw.h"
#include "render/model_slots/model_slot_math_test.h"
#include "render/model_slots/model_slots.h"
#include "render/model_slots/work_record_layout.h"

namespace velra::test {

class RopeChainTest : public ModelSlotMathTest {
 protected:
  static constexpr uint32_t kSlot = 0x83AB85A0;  // slot 0
  static constexpr uint32_t kRope = kSlot + 0xAF60;
  static constexpr uint32_t kPoints = 0x83E00000;
  static constexpr uint32_t kBones = 0x83E10000;
  static constexpr uint32_t kInverseBones = 0x83E11000;
  static constexpr uint32_t kLists = 0x83E12000;
  static constexpr uint32_t kOffsets = 0x83E13000;
  static constexpr uint32_t kPatches = 0x83E14000;
  static constexpr uint32_t kBuffer = 0x83E15000;
  static constexpr uint32_t kModel = 0x83E20000;
  static constexpr uint32_t kMeshTable = 0x83E20400;
  static constexpr uint32_t kMesh = 0x83E21000;    // mesh i at + 0x100 i
  static constexpr uint32_t kGroups = 0x83E60000;  // group of mesh i at + 0x1000 i
  static constexpr uint32_t kOpacityHandler = kCodeBase + 0x80;
  static constexpr uint32_t kPrevious = kRope + 176;
  static constexpr uint32_t kMeshCount = 16;

  struct Draw {
    uint32_t mesh;
    std::vector<float> matrix;
  };

  void SetUp() override {
    ModelSlotMathTest::SetUp();
    guest::fill_guest(base, kSlot, 0, game::model_slots::kSlotSize);
    const float units = static_cast<float>(65536 / (2 * 3.14159265358979323846));
    put_f32(0x823EBD88, units);
    put_f32(0x823EB94C, units);
    put_f32(0x820021E4, 1.0f);
    put_f32(0x823EBBBC, 1000.0f);  // end marker of an offset group
    put_u32(kSlot + 55280, kBones);
    put_u32(kSlot + 55284, kInverseBones);
    put_f32(kSlot + 0xD828, 1.0f);  // frame factor
    put_f32(kSlot + 0xD848, 1.0f);  // gravity factor
    put_u32(kSlot + 0xD7F8, kModel);
    for (uint32_t b = 0; b < 4; ++b) {
      identity(kBones + 64 * b);
      identity(kInverseBones + 64 * b);
    }
    put_u8(kRope + 0, 3);
    put_u32(kRope + 160, kPoints);
    put_u32(kRope + 164, kSlot);
    put_f32(kRope + 112, 100.0f);  // link length
    put_f32(kRope + 124, 1.0f);    // velocity keep
    ground_ = fake_ground(-1000.0f, {0, 1, 0, 0});

    // The model: a header whose mesh directory holds kMeshCount meshes.
    const uint32_t header = kModel + 0x100;
    put_u32(kModel, kModel + 0x10);
    put_u32(kModel + 0x10, header);
    put_u32(header + 36, 0x100);
    put_u32(header + 52, 0x200);
    put_u32(header + 0x100 + 32, kMeshCount);
    put_u32(header + 0x100 + 44, kMeshTable);
    work_records::reset_tracker(ctx, base);
    for (uint32_t i = 0; i < kMeshCount; ++i) {
      const uint32_t mesh = kMesh + 0x100 * i, list = mesh + 0x80;
      put_u32(kMeshTable + 4 * i, mesh);
      put_u32(mesh + 40, list);
      put_u32(list + 20, 1);
      put_u32(list + 32, list + 0x40);
      put_u32(list + 0x40, group(i));
      put_records(i, 1);
    }
    put_u32(game::model_slots::kDrawCommandTable + 4, kOpacityHandler);
    draws_.clear();
    fake(kOpacityHandler, [this](PPCContext& c, uint8_t*) {
      const uint32_t node = static_cast<uint32_t>(c.r3);
      const uint32_t mesh = u32(node + 8), matrix = u32(node + 12);
      Draw d{(mesh - kMesh) / 0x100, {}};
      for (uint32_t i = 0; i < 16; ++i) d.matrix.push_back(f32(matrix + 4 * i));
      draws_.push_back(d);
      c.f1 = 0.0;
    });

    forces_ = 0;
    extra_ = 0;
    force_ = {0, 0, 0, 0};
    fake(0x825C9D08, [this](PPCContext& c, uint8_t*) {
      ++forces_;
      put_v4(static_cast<uint32_t>(c.r3), force_);
    });
  }

  // Mesh i's group: `records` bindings, each on a buffer object of its own
  // (binding r with data at kBuffer + 0x400 r), double-buffered through
  // sections of its own of the header's table.
  static uint32_t group(uint32_t mesh) { return kGroups + 0x1000 * mesh; }
  void put_records(uint32_t mesh, uint32_t records) {
    work_records::put_group(base, kModel + 0x100, group(mesh), records, kBuffer, 0x400,
                            0x100 + 0x40 * mesh, 0, 0);
    records_[mesh] = records;
  }
  // Builds of mesh i's records (of all meshes), and its records released.
  int builds(uint32_t mesh) const { return work_records::group_builds(base, group(mesh)); }
  int builds() const {
    int n = 0;
    for (uint32_t i = 0; i < kMeshCount; ++i) n += builds(i);
    return n;
  }
  int released(uint32_t mesh) const {
    return work_records::group_released(base, group(mesh), records_[mesh]);
  }
  int released() const {
    int n = 0;
    for (uint32_t i = 0; i < kMeshCount; ++i) n += released(i);
    return n;
  }

  void identity(uint32_t m) {
    for (uint32_t i = 0; i < 16; ++i) put_f32(m + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
  }
  static uint32_t point(uint32_t i) { return kPoints + 64 * i; }
  // End k of the rope: matrix index, local point and lean.
  void end(uint32_t k, uint8_t bone, V4 p, V4 lean = {0, 0, 0, 0}) {
    const uint32_t a = kRope + 8 + 52 * k;
    put_u8(a, bone);
    for (uint32_t l = 0; l < 3; ++l) {
      put_f32(a + 4 + 4 * l, p[l]);
      put_f32(a + 20 + 4 * l, lean[l]);
    }
  }
  void parts(std::initializer_list<uint16_t> words) {
    uint32_t at = kLists;
    for (uint16_t w : words) put_u16(at, w), at += 2;
    put_u32(kRope + 144, kLists);
  }
  void step(uint32_t w, uint32_t reset = 0, uint32_t freeze = 0, uint32_t pass_word = 1) {
    ctx.r3 = kRope;
    ctx.r4 = 2;
    ctx.r5 = freeze;
    ctx.r6 = pass_word;
    ctx.r7 = reset;
    ctx.r8 = w;
    sub_82484140(ctx, base);
  }
  // Points laid by hand: position, previous position, velocity.
  void lay(uint32_t i, V4 p, V4 q, V4 v) {
    put_v4(point(i), p);
    put_v4(point(i) + 48, q);
    put_v4(point(i) + 32, v);
  }
  V4 row(uint32_t m, uint32_t r) const { return v4(m + 16 * r); }

  const int* ground_ = nullptr;
  std::vector<Draw> draws_;
  V4 force_{};
  int forces_ = 0, extra_ = 0;
  uint32_t records_[kMeshCount] = {};
};

}  // namespace velra::test
