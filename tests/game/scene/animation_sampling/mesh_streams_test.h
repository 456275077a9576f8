// A loaded model with deformable meshes for the vertex-stream tests: its
// packed data block (directory, object table, meshes, parts, stream records
// and buffer headers) in fixture memory and every vertex buffer on its own
// page of a virtual allocation that rests at protection 0x402.
#pragma once

#include <array>
#include <vector>

#include "game_test.h"
#include "orun/kernel/kernel_state.h"
#include "scene/animation_sampling/mesh_streams.h"

namespace velra::test {

class MeshStreamsFixture : public virtual GameTest {
 protected:
  static constexpr uint32_t kSlot = 5;
  static constexpr uint32_t kHandle = 0x83E0F000, kHolder = 0x83E0F010;
  static constexpr uint32_t kBlock = 0x83E00000;
  static constexpr uint32_t kDirectory = kBlock + 0x800, kTable = kBlock + 0x900;
  static constexpr uint32_t kObjectList = kBlock + 0xA00;
  static constexpr uint32_t kFirst = 2;  // entry of vertex buffer 0
  static constexpr uint32_t kPages = 48;
  static constexpr uint32_t kPage = 0x1000;

  void SetUp() override {
    GameTest::SetUp();
    data_ = kernel
                .AllocateVirtual(0, kPages * kPage, orun::kMemCommit | orun::kMemReserve,
                                 game::animation_sampling::kProtectResting)
                .address;
    ASSERT_NE(data_, 0u);
    put_u32(game::animation_sampling::kLoadedModelTable + 4 * kSlot, kHandle);
    put_u32(kHandle, kHolder);
    put_u32(kHolder, kBlock);
    put_u32(kBlock + 20, kDirectory - kBlock);
    put_u32(kDirectory + 32, kFirst);
    put_u32(kBlock + 36, kTable - kBlock);
    put_u32(kTable + 44, kObjectList);
  }
  void TearDown() override {
    kernel.FreeVirtual(data_);
    GameTest::TearDown();
  }

  // Adds a mesh with one part per entry of `counts` (its vertex count); the
  // base vertex i of a part's stream is at (100 s + i, 2 i, -i) for stream
  // number s, and both copies hold the byte 0xAB everywhere. The mesh index.
  uint32_t add_mesh(const std::vector<uint32_t>& counts, uint32_t stride = 16) {
    const uint32_t mesh = meshes_++;
    put_u32(kTable + 32, meshes_);
    const uint32_t object = kBlock + 0x1000 + 0x100 * mesh, list = object + 0x40;
    put_u32(kObjectList + 4 * mesh, object);
    put_u32(object + 40, list);
    put_u32(list + 20, static_cast<uint32_t>(counts.size()));
    put_u32(list + 32, list + 0x40);
    for (uint32_t p = 0; p < counts.size(); ++p) {
      const uint32_t part = kBlock + 0x4000 + 0x40 * parts_, stream = part + 0x20;
      const uint32_t number = 3 * streams_.size();
      put_u32(list + 0x40 + 4 * p, part);
      put_u32(part, stream);
      put_u32(part + 20, counts[p]);
      put_u32(stream, number);
      put_u32(stream + 4, stride);
      streams_.push_back(stream);
      ++parts_;
      for (int copy = -1; copy < 2; ++copy) {
        const uint32_t k = kFirst + number + static_cast<uint32_t>(copy + 1);
        const uint32_t offset = 0x8000 + 0x40 * k;
        const uint32_t data = data_ + kPage * (number + static_cast<uint32_t>(copy + 1));
        put_u32(kBlock + 20 + 16 * k, offset);
        put_u32(kBlock + offset + 12 + 24, data | 3);  // the low bits are not address
        put_u32(kBlock + offset + 12 + 28, 0xFC000003u | (counts[p] * stride + 16));
        guest::fill_guest(base, data, 0xAB, kPage);
        if (copy < 0) {
          const float s = static_cast<float>(streams_.size() - 1);
          for (uint32_t i = 0; i < counts[p]; ++i) {
            const float f = static_cast<float>(i);
            set_position(data + i * stride, {100 * s + f, 2 * f, -f});
          }
        }
      }
    }
    return mesh;
  }
  // Stream record of the n-th part added.
  uint32_t stream(uint32_t n) const { return streams_[n]; }
  // Header and data address of the base buffer (copy -1) or a copy of stream n.
  uint32_t header(uint32_t n, int copy) const {
    const uint32_t k = kFirst + 3 * n + static_cast<uint32_t>(copy + 1);
    return kBlock + u32(kBlock + 20 + 16 * k) + 12;
  }
  uint32_t data(uint32_t n, int copy) const { return data_ + kPage * (3 * n + copy + 1); }
  uint32_t protection(uint32_t address) const { return kernel.QueryProtection(address); }

  void set_position(uint32_t at, std::array<float, 3> p) {
    for (int i = 0; i < 3; ++i) put_f32(at + 4 * i, p[i]);
  }
  std::array<float, 3> position(uint32_t at) const { return {f32(at), f32(at + 4), f32(at + 8)}; }

  void set_event(uint32_t active, uint32_t number) {
    put_u32(game::animation_sampling::kEventActive, active);
    put_u32(game::animation_sampling::kCurrentEvent, number);
  }

  orun::KernelState& kernel = orun::CurrentKernelState();
  uint32_t data_ = 0;
  uint32_t meshes_ = 0, parts_ = 0;
  std::vector<uint32_t> streams_;
};

}  // namespace velra::test
