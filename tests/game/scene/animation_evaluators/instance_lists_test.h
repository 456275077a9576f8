// InstanceListFixture: the draw object of DrawObjectFixture, a double- and
// a triple-buffered instance matrix list, an animation arena whose stream
// memory lies in a virtual allocation (so that page protections can be
// read back), and list methods: the list's own block getters, slot clear and
// append, and a count getter that answers `counts_answer` (or the slot's
// count) and records the protection of the stream being packed.
#pragma once

#include <functional>

#include "draw_objects_test.h"
#include "orun/kernel/kernel_state.h"
#include "scene/animation_evaluators/instance_lists.h"

namespace velra::test {

class InstanceListFixture : public DrawObjectFixture {
 protected:
  static constexpr uint32_t kList = 0x83E10000, kTriple = 0x83E10100;
  static constexpr uint32_t kListMethods = 0x83E10400, kTripleMethods = 0x83E10500;
  static constexpr uint32_t kTripleHeaderBlock = 80, kTripleHeaderTable = 176;
  static constexpr uint32_t kArena = 0x83E10600, kArenaMethods = 0x83E10700;
  static constexpr uint32_t kGeneral = 0x83E40000;
  static constexpr uint32_t kMatrices = 0x83E11000, kFloats = 0x83E12000;
  static constexpr uint32_t kPages = 16, kPage = 0x1000;

  void SetUp() override {
    DrawObjectFixture::SetUp();
    streams_ =
        kernel.AllocateVirtual(0, kPages * kPage, orun::kMemCommit | orun::kMemReserve, 0x402)
            .address;
    ASSERT_NE(streams_, 0u);
    put_u32(kListMethods + 0, 0x825AD850);
    put_u32(kListMethods + 4, 0x825AD858);
    put_u32(kListMethods + 48, 0x825AD8C0);
    put_u32(kListMethods + 56, 0x825AD8F0);
    const uint32_t count = next_fake();
    put_u32(kListMethods + 40, count);
    fake(count, [this](PPCContext& c, uint8_t* b) {
      const uint32_t list = guest::r32(c.r3), slot = guest::r32(c.r4);
      count_slots.push_back(slot);
      if (packing_target) protections.push_back(kernel.QueryProtection(packing_target(list)));
      c.r3 =
          counts_answer >= 0 ? uint32_t(counts_answer) : guest::load_u32(b, list + 132 + 4 * slot);
    });
    put_u32(kList, kListMethods);
    // The triple-buffered list's header block and table lie at +80 and +176.
    put_u32(kTriple, kTripleMethods);
    put_u32(kTripleMethods + 40, count);
    for (const uint32_t slot : {0u, 1u}) {
      const uint32_t getter = next_fake();
      put_u32(kTripleMethods + 4 * slot, getter);
      fake(getter, [slot](PPCContext& c, uint8_t*) {
        c.r3 = guest::r32(c.r3) + (slot == 0 ? kTripleHeaderBlock : kTripleHeaderTable);
      });
    }

    put_u32(kArena, kArenaMethods);
    put_u32(kArena + 16, kGeneral);
    put_u32(kArena + 20, streams_ + 0x10);  // not on a page boundary
    const uint32_t take = next_fake(), advance = next_fake();
    put_u32(kArenaMethods + 4, take);
    put_u32(kArenaMethods + 8, advance);
    fake(
        take, +[](PPCContext& c, uint8_t* b) {
          const uint32_t arena = guest::r32(c.r3);
          const uint32_t block = guest::load_u32(b, arena + 16);
          guest::store_u32(b, arena + 16, block + guest::r32(c.r4));
          c.r3 = block;
        });
    fake(
        advance, +[](PPCContext& c, uint8_t* b) {
          const uint32_t arena = guest::r32(c.r3);
          guest::store_u32(b, arena + 20, guest::load_u32(b, arena + 20) + guest::r32(c.r4));
        });
  }
  void TearDown() override {
    kernel.FreeVirtual(streams_);
    DrawObjectFixture::TearDown();
  }

  // The element word +48 of the part's first element: 1 gives stream kind 2.
  void element_kind(uint32_t word) { put_u32(kElements + 48, word); }
  uint32_t protection(uint32_t address) const { return kernel.QueryProtection(address); }

  orun::KernelState& kernel = orun::CurrentKernelState();
  uint32_t streams_ = 0;
  int64_t counts_answer = -1;
  // While set, the count getter records the protection of this list's target.
  std::function<uint32_t(uint32_t)> packing_target;
  std::vector<uint32_t> count_slots, protections;
};

}  // namespace velra::test
