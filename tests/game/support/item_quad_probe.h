// For tests of code that submits display items: a UI draw list with room, so
// that the item submitters link their item quad commands, which the tests
// then read back.
#pragma once

#include <cstdint>
#include <vector>

#include "guest.h"
#include "ppc/ppc_context.h"

namespace velra::test {

// Sets up the UI draw list at 0x82BFC858 with 64 layers, 512 link nodes and a
// 48 KiB command area in 0x83EE8000..0x83EFFFFF.
inline void set_up_item_quad_probe_list(uint8_t* base) {
  constexpr uint32_t kList = 0x82BFC858;
  constexpr uint32_t kHeads = 0x83EE8000, kTails = 0x83EE8200, kPool = 0x83EE8400;
  constexpr uint32_t kArea = 0x83EF4000;
  constexpr uint32_t kLayers = 64;
  const uint32_t words[9] = {kHeads, kTails, kPool, kArea, kLayers, 512, 0xC000, kPool, kArea};
  for (uint32_t i = 0; i < 9; ++i) guest::store_u32(base, kList + 4 * i, words[i]);
  for (uint32_t l = 0; l < kLayers; ++l) {
    guest::store_u64(base, kHeads + 8 * l, 0);
    guest::store_u32(base, kTails + 4 * l, kHeads + 8 * l);
  }
  // Unit screen factors: item quad positions stay in virtual-screen units.
  for (uint32_t i = 0; i < 4; ++i) guest::store_f32(base, 0x82BF6D80 + 4 * i, 1.0f);
  // A presentation block that keeps colours and sizes (colour, alpha and
  // the two scale factors 1), so that presented items are seen as they are.
  for (uint32_t i = 4; i < 8; ++i) guest::store_f32(base, 0x8340F320 + 4 * i, 1.0f);
}

// Turns the item quad commands that the item submitters write into the probe
// list back into the calls of the submitters, so that call logs written for
// the submitters keep their meaning. Each new command is reported as an item
// submit (r3 = a copy of the item rebuilt from the command, r5 = the command
// kind) in the order written. The rebuilt item holds what the command keeps:
// the frame, the position in virtual-screen units (the probe list sets the
// screen factors to 1), the layer it was linked in, the mirror, depth and
// blend flags, the colours and, where the frame has a size, the scales. Its
// anchor byte is not kept and reads 0. An item with nothing visible leaves
// its quad unlinked at the next free command; it is reported as well. Commands of items drawn
// through the presentation block are reported alike: their position, layer and colour are the
// presented ones.
class ItemSubmitProbe {
 public:
  static constexpr uint32_t kItemSubmit = 0x824DF090;
  static constexpr uint32_t kRebuiltItems = 0x83EE7000;  // 64 items of 64 bytes, reused
  static constexpr uint32_t kList = 0x82BFC858;          // the UI draw list, wherever set up

  // Calls `report(kItemSubmit, view)` for each item quad command linked
  // since the previous drain (from the start of the list's command area).
  template <typename Report>
  void drain(uint8_t* base, Report&& report) {
    const uint32_t end = guest::load_u32(base, kList + 32);
    if (next_ == 0 || next_ > end) next_ = guest::load_u32(base, kList + 12);
    auto report_at = [&](uint32_t at) {
      const uint8_t kind = guest::load_u8(base, at);
      if (kind != 16 && kind != 17) return;
      const uint32_t item = kRebuiltItems + 64 * (count_++ % 64);
      rebuild(base, at, item);
      PPCContext view{};
      view.r3 = item;
      view.r5 = kind;
      report(kItemSubmit, view);
    };
    while (next_ < end) {
      const uint32_t at = next_;
      const uint16_t size = guest::load_u16(base, at + 2);
      if (size == 0) break;
      next_ += size;
      report_at(at);
    }
    // A quad of an item with nothing visible is written at the next free
    // command but not linked: reported too (layer 0xFF), then its kind byte
    // is cleared so that it is reported once.
    if (next_ == end && end != 0 && guest::load_u16(base, end + 2) != 0) {
      report_at(end);
      guest::store_u8(base, end, 0);
    }
  }

 private:
  static void rebuild(uint8_t* base, uint32_t at, uint32_t item) {
    for (uint32_t i = 0; i < 64; i += 4) guest::store_u32(base, item + i, 0);
    const uint8_t head_flags = guest::load_u8(base, at + 1);
    const uint16_t size = guest::load_u16(base, at + 2);
    const uint8_t quad_flags = guest::load_u8(base, at + 24);
    const uint32_t frame = guest::load_u32(base, at + 32);
    const bool corners = (size - 44) % 16 == 12;  // three more colours
    uint8_t flags = 0;
    if (head_flags & 0x04) flags |= 0x01;
    if (head_flags & 0x02) flags |= 0x02;
    if (corners) flags |= 0x20;
    if (quad_flags & 0x10) flags |= 0x40;
    if (quad_flags & 0x40) flags |= 0x80;
    guest::store_u16(base, item, 52);
    guest::store_u32(base, item + 4, frame);
    guest::store_f32(base, item + 12, guest::load_f32(base, at + 4));
    guest::store_f32(base, item + 16, guest::load_f32(base, at + 8));
    guest::store_u8(base, item + 20, static_cast<uint8_t>(layer_of(base, at)));
    guest::store_u8(base, item + 22,
                    static_cast<uint8_t>((guest::load_u32(base, at + 20) << 4) |
                                         ((quad_flags & 0x08) ? 1 : 0)));
    guest::store_u8(base, item + 23, flags);
    const uint32_t bank = guest::load_u32(base, 0x82C04090 + 4 * (frame >> 16));
    const uint32_t record = bank + 12 * (frame & 0xFFFF);
    const auto w = static_cast<float>(int32_t(int16_t(guest::load_u16(base, record + 4))) -
                                      int32_t(int16_t(guest::load_u16(base, record))));
    const auto h = static_cast<float>(int32_t(int16_t(guest::load_u16(base, record + 6))) -
                                      int32_t(int16_t(guest::load_u16(base, record + 2))));
    guest::store_f32(base, item + 24, w != 0 ? guest::load_f32(base, at + 12) / w : 0.0f);
    guest::store_f32(base, item + 28, h != 0 ? guest::load_f32(base, at + 16) / h : 0.0f);
    for (uint32_t i = 0; i < (corners ? 4u : 1u); ++i)
      guest::store_u32(base, item + 36 + 4 * i, guest::load_u32(base, at + 40 + 4 * i));
  }
  static uint32_t layer_of(const uint8_t* base, uint32_t command) {
    const uint32_t heads = guest::load_u32(base, kList);
    const uint32_t layers = guest::load_u32(base, kList + 16);
    for (uint32_t l = 0; l < layers && l < 256; ++l)
      for (uint32_t node = guest::load_u32(base, heads + 8 * l); node != 0;
           node = guest::load_u32(base, node))
        if (guest::load_u32(base, node + 4) == command) return l;
    return 0xFF;
  }

  uint32_t next_ = 0;
  uint32_t count_ = 0;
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
