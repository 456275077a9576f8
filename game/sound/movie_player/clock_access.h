// Small reads and calls the decoder instance's clock and presentation routines
// share: the instance's words and option words, the decoder module lock and
// the fraction comparison.
#pragma once

#include <cstdint>

#include "ppc/guest.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/movie_player/decoder_lock.h"
#include "sound/movie_player/instance_check.h"
#include "velra_pch.h"

namespace velra::game::movie_player {

inline void set_instance_word(uint8_t* base, uint32_t instance, uint32_t offset, int32_t value) {
  guest::store_u32(base, instance + offset, static_cast<uint32_t>(value));
}
// Adds delta to the word with the guest's 32-bit wrap.
inline void add_instance_word(uint8_t* base, uint32_t instance, uint32_t offset, int32_t delta) {
  guest::store_u32(base, instance + offset,
                   guest::load_u32(base, instance + offset) + static_cast<uint32_t>(delta));
}
inline int32_t module_word(const uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(guest::load_u32(base, address));
}

// Products and sums of the guest's 32-bit words wrap.
inline int32_t mul32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
inline int32_t add32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// 1 when the time a / b is not later than c / d (c * b >= a * d, exact).
inline bool not_later(PPCContext& ctx, uint8_t* base, int32_t a, int32_t b, int32_t c, int32_t d) {
  ctx.r3 = guest::sign_extend(a);
  ctx.r4 = guest::sign_extend(b);
  ctx.r5 = guest::sign_extend(c);
  ctx.r6 = guest::sign_extend(d);
  sub_829CDC18(ctx, base);
  return guest::r32(ctx.r3) != 0;
}

}  // namespace velra::game::movie_player
