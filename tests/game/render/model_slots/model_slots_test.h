// ModelSlotTest: the slot table in guest memory, an arena and an element
// stream the tests lay out.
#pragma once

#include <initializer_list>
#include <utility>

#include "game_test.h"
#include "render/model_slots/model_slots.h"

namespace velra::test {

namespace slots = velra::game::model_slots;

class ModelSlotTest : public GameTest {
 protected:
  static constexpr uint32_t kArena = 0x40100000;
  static constexpr uint32_t kStream = 0x40010000;
  static constexpr uint32_t kDescriptions = 0x40020000;
  static constexpr uint32_t kPartTag = 0x822A7890;
  static constexpr uint32_t kUnit = 0x82063DE0;

  uint32_t slot_address(uint32_t n) const { return slots::slot_address(n); }
  slots::ModelSlot& slot(uint32_t n) { return guest::at<slots::ModelSlot>(base, slot_address(n)); }

  // Writes the stream of {type, description} elements and its end.
  void stream(std::initializer_list<std::pair<uint8_t, uint32_t>> elements) {
    uint32_t at = kStream;
    for (const auto& [type, description] : elements) {
      put_u8(at, type);
      put_u32(at + 4, description);
      at += 8;
    }
    put_u8(at, 0xFF);
  }

  // A part description with n nodes at kDescriptions + 0x200 * i.
  uint32_t part_description(uint32_t i, uint8_t nodes) {
    const uint32_t e = kDescriptions + 0x200 * i;
    put_u8(e, nodes);
    return e;
  }

  uint32_t build(uint32_t n, uint32_t stream_address = kStream) {
    ctx.r3 = n;
    ctx.r4 = stream_address;
    ctx.r5 = kArena;
    sub_82472280(ctx, base);
    return r32(ctx.r3);
  }

  uint32_t append(uint32_t n, uint32_t stream_address = kStream) {
    ctx.r3 = n;
    ctx.r4 = stream_address;
    sub_82472BA8(ctx, base);
    return r32(ctx.r3);
  }

  static uint32_t r32(uint64_t v) { return static_cast<uint32_t>(v); }
};

}  // namespace velra::test
