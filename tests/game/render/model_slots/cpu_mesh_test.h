// CpuMeshTest: a slot whose model data word 1 names a model with mesh 1 of
// two work records (record 0 takes float normals, record 1 packed ones) on
// buffers whose builds and releases the buffer lock tracker counts, and
// helpers for the working vertex data.
#pragma once

#include "render/model_slots/work_record_layout.h"
#include "render/model_slots/model_slot_math_test.h"

namespace velra::test {

class CpuMeshTest : public ModelSlotMathTest {
 protected:
  static constexpr uint32_t kSlot = 0x83510000, kData = 0x83530000;
  static constexpr uint32_t kRecord0 = 0x83550000, kRecord1 = 0x83552000;
  static constexpr uint32_t kMesh = 1;

  void SetUp() override {
    ModelSlotMathTest::SetUp();
    put_u32(kSlot + 55288 + 4, kData);
    set_record_count(2);
    work_records::reset_tracker(ctx, base);
  }
  // Model data: mesh 1 with two groups holding `records` work records:
  // record 0 (group 0) on kRecord0, the others (group 1) on kRecord1.
  void set_record_count(uint32_t records) {
    const uint32_t d = kData + 0x100, h = d + 0x40, meshes = h + 0x40, mesh = meshes + 0x10;
    put_u32(kData, kData + 8);
    put_u32(kData + 8, d);
    put_u32(d + 36, 0x40);
    put_u32(h + 32, 2);
    put_u32(h + 44, meshes);
    put_u32(meshes + 4, mesh);
    put_u32(mesh + 40, mesh + 0x40);
    put_u32(mesh + 0x40 + 20, 2);
    put_u32(mesh + 0x40 + 32, mesh + 0x80);
    put_u32(mesh + 0x80, group0());
    put_u32(mesh + 0x84, group1());
    work_records::put_group(base, d, group0(), 1, kRecord0, 0, 1, normal0_ ? 3 : 5, 0);
    work_records::put_group(base, d, group1(), records - 1, kRecord1, 0, 2, 3, 0x002A2190);
  }
  static uint32_t group0() { return kData + 0x4000; }
  static uint32_t group1() { return kData + 0x5000; }
  void set_normal0(uint32_t n) {
    normal0_ = n;
    put_u8(group0() + 0x39, n ? 3 : 5);
  }
  // Builds since the last reset_builds(), and records released.
  int builds() const {
    return work_records::locks(base, work_records::group_buffer(group0())) - builds0_;
  }
  void reset_builds() {
    builds0_ = work_records::locks(base, work_records::group_buffer(group0()));
  }
  int released() const {
    return work_records::unlocks(base, work_records::group_buffer(group0())) +
           work_records::unlocks(base, work_records::group_buffer(group1()));
  }
  V4 xyz(uint32_t a) const { return {f32(a), f32(a + 4), f32(a + 8), 0}; }

  uint32_t normal0_ = 1;
  int builds0_ = 0;
};

}  // namespace velra::test
