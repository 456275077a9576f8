// Small calls of the stream layer into the library's services: a diagnostic
// through the message hook and the critical-section wrappers, with the
// registers set the way the guest code sets them.
#pragma once

#include <cstdint>

#include "ppc/guest.h"
#include "velra_pch.h"

namespace velra::game::stream_layer {

// Adds delta to the big-endian guest word at address as one atomic
// read-modify-write and answers the new value.
inline int32_t atomic_add(uint8_t* base, uint32_t address, int32_t delta) {
  auto* word = reinterpret_cast<uint32_t*>(guest::host_ptr(base, address));
  uint32_t seen = __atomic_load_n(word, __ATOMIC_SEQ_CST);
  for (;;) {
    const auto value = static_cast<int32_t>(__builtin_bswap32(seen)) + delta;
    const uint32_t wanted = __builtin_bswap32(static_cast<uint32_t>(value));
    if (__atomic_compare_exchange_n(word, &seen, wanted, false, __ATOMIC_SEQ_CST,
                                    __ATOMIC_SEQ_CST)) {
      return value;
    }
  }
}

// Posts the fixed text at guest address text through the message hook.
inline void post_message(PPCContext& ctx, uint8_t* base, uint32_t text) {
  ctx.r3 = text;
  sub_829A8918(ctx, base);
}

// Enters the critical section at section: 0, or -1 after a diagnostic for 0.
inline int32_t enter_section(PPCContext& ctx, uint8_t* base, uint32_t section) {
  ctx.r3 = section;
  sub_829B6048(ctx, base);
  return static_cast<int32_t>(ctx.r3);
}

inline int32_t leave_section(PPCContext& ctx, uint8_t* base, uint32_t section) {
  ctx.r3 = section;
  sub_829B60E0(ctx, base);
  return static_cast<int32_t>(ctx.r3);
}

// Makes a critical section in size bytes at memory: its address, or 0.
inline uint32_t make_section(PPCContext& ctx, uint8_t* base, uint32_t memory, uint32_t size) {
  ctx.r3 = memory;
  ctx.r4 = size;
  sub_829B5ED8(ctx, base);
  return guest::r32(ctx.r3);
}

inline void dispose_section(PPCContext& ctx, uint8_t* base, uint32_t section) {
  ctx.r3 = section;
  sub_829B5FB8(ctx, base);
}

// Enters (leaves) the section whose address is in the word lock_word,
// posting text when that fails.
inline void enter_module_lock(PPCContext& ctx, uint8_t* base, uint32_t lock_word, uint32_t text) {
  if (enter_section(ctx, base, guest::load_u32(base, lock_word)) == -1) {
    post_message(ctx, base, text);
  }
}
inline void leave_module_lock(PPCContext& ctx, uint8_t* base, uint32_t lock_word, uint32_t text) {
  if (leave_section(ctx, base, guest::load_u32(base, lock_word)) == -1) {
    post_message(ctx, base, text);
  }
}

}  // namespace velra::game::stream_layer
