// DeformRenderTest: the deformed-mesh draw's state words over the scene draw
// object fixture's model (its cell is the current draw object handle), a
// matrix table, the draw matrix, and views of the scratch ring's entries.
#pragma once

#include <vector>

#include "scene/animation_evaluators/draw_objects_test.h"

namespace velra::test {

class DeformRenderTest : public DrawObjectFixture {
 protected:
  static constexpr uint32_t kCommandBytes = 0x83E70000;
  static constexpr uint32_t kMatrixTable = 0x83E71000;  // 16 entries of 64 bytes
  static constexpr uint32_t kDrawMatrix = 0x83E72000;

  void SetUp() override {
    DrawObjectFixture::SetUp();
    put_u32(0x833A16DC, kModelWord);
    put_u32(0x833A16D4, kMatrixTable);
    put_u32(0x833A16D0, kDrawMatrix);
    put_f32(0x820BD90C, 0.5f);  // the share of the turn
    put_u32(0x833A10C8, 0x5150);
    put_f32(0x833A10CC, 0.0f);  // equal to K0: no fade
  }
  void restart_ring() {
    auto& ring = game::kScratchRing(base);
    ring.next = ring.begin;
    ring.last = 0;
  }
  // The objects allocated from the ring since its restart, oldest first.
  std::vector<uint32_t> ring_objects() {
    std::vector<uint32_t> out;
    const auto& ring = game::kScratchRing(base);
    if (ring.next == ring.begin) return out;
    for (uint32_t block = ring.begin; block != 0 && out.size() < 64; block = u32(block))
      out.push_back(block + game::kScratchHeaderSize);
    return out;
  }
  // The ring objects whose first word is an interface table of this draw.
  std::vector<uint32_t> entries_of(uint32_t table) {
    std::vector<uint32_t> out;
    for (uint32_t o : ring_objects())
      if (u32(o) == table) out.push_back(o);
    return out;
  }
  uint32_t run(PPCFunc* handler, uint8_t code, uint8_t a, uint8_t b, uint8_t c = 0) {
    put_bytes(kCommandBytes, {code, a, b, c});
    ctx.r3 = kCommandBytes;
    handler(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
};

}  // namespace velra::test
