// For tests of code that submits display items: a UI draw list with room, so
// that the item submitters reach the item quad builder, whose call (r4 = the
// item, as the caller handed it or as the presentation copy) an unbuilt
// observer can then watch.
#pragma once

#include <cstdint>
#include <vector>

#include "guest.h"
#include "ppc/ppc_context.h"

namespace velra::test {

constexpr uint32_t kItemQuadProbeBuilder = 0x824E3548;    // r4 = item
constexpr uint32_t kItemQuadProbeTransform = 0x824E32F8;  // r4 = caller's item

// Sets up the UI draw list at 0x82BFC858 with 16 layers, 512 link nodes and a
// 48 KiB command area in 0x83EE8000..0x83EFFFFF.
inline void set_up_item_quad_probe_list(uint8_t* base) {
  constexpr uint32_t kList = 0x82BFC858;
  constexpr uint32_t kHeads = 0x83EE8000, kTails = 0x83EE8100, kPool = 0x83EE8200;
  constexpr uint32_t kArea = 0x83EF4000;
  constexpr uint32_t kLayers = 16;
  const uint32_t words[9] = {kHeads, kTails, kPool, kArea, kLayers, 512, 0xC000, kPool, kArea};
  for (uint32_t i = 0; i < 9; ++i) guest::store_u32(base, kList + 4 * i, words[i]);
  for (uint32_t l = 0; l < kLayers; ++l) {
    guest::store_u64(base, kHeads + 8 * l, 0);
    guest::store_u32(base, kTails + 4 * l, kHeads + 8 * l);
  }
}

// Reads the calls that the item submitters make of the two unbuilt routines
// as the submitter calls that reached them, so that call logs written for the
// submitters keep their meaning: the builder's call is the item submit
// (r3 = the item, r5 = kind, r6 = texture offset), the transform's the
// presented submit (r3 = the item); the builder call that follows a transform
// belongs to that submit and is not reported again.
class ItemSubmitProbe {
 public:
  static constexpr uint32_t kItemSubmit = 0x824DF090;
  static constexpr uint32_t kPresentedSubmit = 0x824DF1C8;

  // The submitter's address and its view of the call, or 0 for any other call.
  uint32_t submitter(uint32_t address, const PPCContext& c, PPCContext& view) {
    if (address == kItemQuadProbeTransform) {
      after_transform_ = true;
      view = c;
      view.r3 = c.r4;
      return kPresentedSubmit;
    }
    if (address != kItemQuadProbeBuilder) return 0;
    if (after_transform_) {
      after_transform_ = false;
      return kSkipped;
    }
    view = c;
    view.r3 = c.r4;
    view.r4 = 0;
    view.r5 = c.r6;
    view.r6 = c.r7;
    return kItemSubmit;
  }
  // The builder call of a presented submit.
  static constexpr uint32_t kSkipped = 1;

 private:
  bool after_transform_ = false;
};

// Every command written into the probe list, in submission order.
inline std::vector<uint32_t> item_quad_probe_commands(const uint8_t* base) {
  std::vector<uint32_t> out;
  const uint32_t end = guest::load_u32(base, 0x82BFC858 + 32);
  for (uint32_t at = 0x83EF4000; at < end; at += guest::load_u16(base, at + 2)) {
    out.push_back(at);
    if (guest::load_u16(base, at + 2) == 0) break;
  }
  return out;
}

// The commands linked in `layer` of the probe list, in order.
inline std::vector<uint32_t> item_quad_probe_layer(const uint8_t* base, uint32_t layer) {
  std::vector<uint32_t> out;
  for (uint32_t node = guest::load_u32(base, 0x83EE8000 + 8 * layer); node != 0;
       node = guest::load_u32(base, node))
    out.push_back(guest::load_u32(base, node + 4));
  return out;
}

}  // namespace velra::test
