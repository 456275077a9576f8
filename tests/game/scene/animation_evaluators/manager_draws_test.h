// ManagerDrawFixture: an animation manager over the draw objects of
// ObjectDrawFixture. Its node matrix method (+28) answers `node_matrix` from
// a buffer of its own, the node placement (+32) records the matrix it is
// given and answers `placement`, the group matrix (+36) answers
// `group_matrix`; every call is recorded.
#pragma once

#include <bit>
#include <vector>

#include "animation_manager_layout.h"
#include "object_draws_test.h"

namespace velra::test {

// One of the two forms of a manager draw, for tables over both.
struct ManagerDrawVariant {
  const char* name;
  void (*fn)(PPCContext&, uint8_t*);
  bool second_form;  // the chained draw step, or the camera-publishing list draw
};

class ManagerDrawFixture : public ObjectDrawFixture {
 protected:
  static constexpr uint32_t kManager = 0x83E20000;
  static constexpr uint32_t kManagerTable = 0x83E20040;
  static constexpr uint32_t kParameters = 0x83E20080;
  static constexpr uint32_t kHeader = 0x83E200C0;
  static constexpr uint32_t kGroups = 0x83E20100;  // 12 bytes each
  static constexpr uint32_t kRest = 0x83E20400;    // 96 bytes each
  static constexpr uint32_t kPose = 0x83E20600;    // 80 bytes each
  static constexpr uint32_t kNodeMatrix = 0x83E20800;
  static constexpr uint32_t kTrackWords = 0x83E20900;
  static constexpr uint32_t kTracks = 0x83E20940;  // 16 bytes each
  static constexpr uint32_t kPartTransforms = 0x83E20C00;
  static constexpr uint32_t kKeyOffsets = 0x83E21000;     // 0x100 per track
  static constexpr uint32_t kTargetIndices = 0x83E22000;  // 0x40 per track
  static constexpr uint32_t kEntries = 0x83E23000;
  static constexpr uint32_t kDescriptors = 0x83E23100;
  static constexpr uint32_t kLists = 0x83E24000;  // 0x400 per part

  struct ManagerCall {
    uint32_t slot, r5;
    double f1, f2;
    Matrix matrix;  // the matrix given to the node placement
  };

  void SetUp() override {
    ObjectDrawFixture::SetUp();
    put_u32(kManager, kManagerTable);
    for (uint32_t slot : {28u, 32u, 36u}) {
      const uint32_t code = next_fake();
      put_u32(kManagerTable + slot, code);
      fake(code, [this, slot](PPCContext& c, uint8_t* b) {
        ManagerCall call{slot, guest::r32(c.r5), c.f1, c.f2, {}};
        if (slot == 32) {
          for (uint32_t k = 0; k < 8; ++k) {
            const uint64_t d =
                k < 5 ? (&c.r6)[k] : guest::load_u64(b, guest::r32(c.r1) + 88 + 8 * (k - 5));
            call.matrix[2 * k] = std::bit_cast<float>(static_cast<uint32_t>(d >> 32));
            call.matrix[2 * k + 1] = std::bit_cast<float>(static_cast<uint32_t>(d));
          }
        }
        const Matrix& m = slot == 28 ? node_matrix : slot == 32 ? placement : group_matrix;
        const uint32_t out = slot == 28 ? kNodeMatrix : guest::r32(c.r3);
        for (uint32_t i = 0; i < 16; ++i) guest::store_f32(b, out + 4 * i, m[i]);
        c.r3 = out;
        manager_calls.push_back(call);
      });
    }
    put_u32(kManager + 8, kRest);
    put_u32(kManager + 12, kPose);
    put_u32(kManager + 20, kHeader);
    put_u32(kManager + 24, kParameters);
    put_u32(kHeader + 8, kGroups);
    put_f32(kParameters + 28, 0.25f);  // phase step
    put_f32(kManager + 28, 1.0f);      // phase
  }

  static constexpr AnimationManagerLayout kLayout{
      kManager,    kHeader, kGroups,     kRest,          kPartTransforms,
      kTrackWords, kTracks, kKeyOffsets, kTargetIndices, kObject};
  void nodes(uint32_t n) { lay_out_nodes(base, kLayout, n); }
  void group(uint32_t g, std::vector<std::vector<uint32_t>> targets) {
    lay_out_group(base, kLayout, g, targets, track_count);
  }
  // Node i attached to draw object `index` of the fixture's objects.
  void attach(uint32_t i, uint32_t index, uint32_t mode) {
    put_u32(kRest + 96 * i + 80, index);
    put_u32(kRest + 96 * i + 84, mode);
    put_u32(kRest + 96 * i + 88, kObject);
  }
  void put_matrix(uint32_t a, const Matrix& m) {
    for (uint32_t i = 0; i < 16; ++i) put_f32(a + 4 * i, m[i]);
  }
  std::vector<ManagerCall> calls_to(uint32_t slot) const {
    std::vector<ManagerCall> out;
    for (const auto& c : manager_calls)
      if (c.slot == slot) out.push_back(c);
    return out;
  }

  uint32_t track_count = 0;
  Matrix node_matrix = kIdentity, placement = kIdentity, group_matrix = kIdentity;
  std::vector<ManagerCall> manager_calls;
};

}  // namespace velra::test
