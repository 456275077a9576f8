// A loaded model in asset slot 3 for the tests of the part buffer road: its
// model data with the buffer directory (first slot X = 2) and one part
// directory whose part 0 has the elements added by add_element; element e
// has relative slot r = 1 + 3e, so its rest buffer is slot 2 + 3e and its
// write buffers the two after it. Every buffer's data lies on its own page
// of a virtual allocation that rests at protection 0x402.
#pragma once

#include <array>
#include <vector>

#include "game_test.h"
#include "orun/kernel/kernel_state.h"
#include "scene/animation_evaluators/part_buffers.h"

namespace velra::test {

// Aligned as its virtual base (the register context is 16-byte aligned), so
// that as a base of a test with a second fixture it is placed aligned.
class alignas(16) PartBufferRoadFixture : public virtual GameTest {
 protected:
  static constexpr uint32_t kSlot = 3;
  static constexpr uint32_t kHandle = 0x83E30000, kObject = 0x83E30010;
  static constexpr uint32_t kData = 0x83E31000;
  static constexpr uint32_t kPart = kData + 0x400, kList = kData + 0x480;
  static constexpr uint32_t kFirstSlot = 2, kStride = 16;
  static constexpr uint32_t kPage = 0x1000, kPages = 12;

  void SetUp() override {
    GameTest::SetUp();
    place_model();
  }
  void TearDown() override {
    kernel.FreeVirtual(pages_);
    GameTest::TearDown();
  }

  void place_model() {
    pages_ = kernel.AllocateVirtual(0, kPages * kPage, orun::kMemCommit | orun::kMemReserve, 0x402)
                 .address;
    ASSERT_NE(pages_, 0u);
    put_u32(game::animation_evaluators::kAssetSlotTable + 4 * kSlot, kHandle);
    put_u32(kHandle, kObject);
    put_u32(kObject, kData);
    put_u32(kData + 20, 0x100);
    put_u32(kData + 0x100 + 32, kFirstSlot);
    put_u32(kData + 36, 0x200);
    put_u32(kData + 0x200 + 32, 1);  // one part
    put_u32(kData + 0x200 + 44, kData + 0x300);
    put_u32(kData + 0x300, kPart);
    put_u32(kPart + 40, kList);
    put_u32(kList + 32, kData + 0x500);
  }

  // Adds an element of `count` vertices; rest vertex j is at rest(e, j) and
  // every byte of the write buffers is 0xAB. The element's number.
  uint32_t add_element(uint32_t count) {
    const uint32_t e = elements_++;
    put_u32(kList + 20, elements_);
    put_u32(kData + 0x500 + 4 * e, element(e));
    put_u32(element(e), geometry(e));
    put_u32(element(e) + 20, count);
    put_u32(geometry(e), 1 + 3 * e);
    put_u32(geometry(e) + 4, kStride);
    for (uint32_t copy = 0; copy < 3; ++copy) {
      const uint32_t n = kFirstSlot + 3 * e + copy;
      put_u32(kData + 16 * n + 36, 0x1000 + 0x40 * n);
      put_u32(header(e, copy) + 24, data(e, copy) | 3);  // the low bits are not address
      put_u32(header(e, copy) + 28, 0xFC000003u | (count * kStride));
      put_u32(header(e, copy) + 20, 0xFFFF0000u);  // nothing pending
      guest::fill_guest(base, data(e, copy), 0xAB, kPage);
    }
    for (uint32_t j = 0; j < count; ++j) set_vertex(data(e, 0) + j * kStride, rest(e, j));
    return e;
  }
  static std::array<float, 3> rest(uint32_t e, uint32_t j) {
    return {static_cast<float>(j), 1.0f + static_cast<float>(e), 0.5f};
  }
  static uint32_t element(uint32_t e) { return kData + 0x600 + 0x40 * e; }
  static uint32_t geometry(uint32_t e) { return kData + 0x800 + 0x20 * e; }
  // Header and data of the rest buffer (copy 0) and the write buffers
  // (copies 1 and 2) of element e.
  static uint32_t header(uint32_t e, uint32_t copy) {
    return kData + 0x1000 + 0x40 * (kFirstSlot + 3 * e + copy) + 12;
  }
  uint32_t data(uint32_t e, uint32_t copy) const { return pages_ + kPage * (3 * e + copy); }
  uint32_t protection(uint32_t address) const { return kernel.QueryProtection(address); }

  void set_vertex(uint32_t at, std::array<float, 3> p) {
    for (uint32_t i = 0; i < 3; ++i) put_f32(at + 4 * i, p[i]);
  }
  std::array<float, 3> vertex(uint32_t at) const { return {f32(at), f32(at + 4), f32(at + 8)}; }
  // The write-backs of the cache logged since the last clear.
  static std::vector<std::vector<uint64_t>> write_backs() {
    std::vector<std::vector<uint64_t>> out;
    for (const auto& r : platform::d3d::CallLog().records("WriteBackCache")) out.push_back(r.args);
    return out;
  }
  // The cached address of vertex data in fixture allocations (below
  // 0xE0000000).
  static uint32_t cached(uint32_t data) { return (data & 0x1FFFFFFFu) + 0xC0000000u; }

  orun::KernelState& kernel = orun::CurrentKernelState();
  uint32_t pages_ = 0;
  uint32_t elements_ = 0;
};

}  // namespace velra::test
