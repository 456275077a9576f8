// Ball event lists that make each event's sound show by its number: the list
// of every event 0 to 63 is a lone ending entry whose effect pattern code is
// the event number, so the sound of event e starts vibration pattern e, which
// shows as a channel playing id e (every pattern is made playable). The
// ball's sound is switched on.
#pragma once

#include <cstdint>

#include "guest.h"
#include "vibration_probe.h"

namespace velra::test {

inline void mark_ball_events(uint8_t* base) {
  constexpr uint32_t kEventLists = 0x82AED57C, kMarkLists = 0x82C70000;
  for (uint32_t e = 0; e < 64; ++e) {
    const uint32_t at = kMarkLists + 12 * e;
    guest::store_u32(base, kEventLists + 4 * e, at);
    guest::store_u16(base, at + 6, static_cast<uint16_t>(0x100 + e));  // sound id
    guest::store_u16(base, at + 10, static_cast<uint16_t>(e));         // pattern code
  }
  guest::store_u8(base, 0x83950563, 1);
  make_vibration_patterns(base);
}

}  // namespace velra::test
