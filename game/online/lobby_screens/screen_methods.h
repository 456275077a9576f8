// The one-line methods of the online screens and their nodes (flag setters,
// word getters, fixed answers, caption descriptions, forwarding methods),
// each a row of screen_methods.csv over one engine.
#pragma once

#include <cstdint>

#include "ppc/guest.h"

namespace velra::game::online {

enum class ScreenMethod : uint32_t {
  set_byte,         // byte r3 + offset = value
  load_word,        // r3 = word r3 + offset
  member,           // r3 = r3 + offset (the address of an embedded member)
  constant,         // r3 = value
  answer_word,      // word at r4 = value, r3 = result
  describe_word,    // word at r3 = word r4 + offset (r3 kept)
  describe_value,   // word at r3 = value (r3 kept)
  forward,          // slot `offset` of r3, registers as they are
  forward_with_r4,  // slot `offset` of r3 with r4 = value
  call_word,        // the routine at word r3 + offset, registers as they are
};

struct ScreenMethodRow {
  ScreenMethod kind = ScreenMethod::constant;
  uint32_t offset = 0;
  uint32_t value = 0;
  uint32_t result = 0;
};

void screen_method(PPCContext& ctx, uint8_t* base, const ScreenMethodRow& row);

}  // namespace velra::game::online
