// The container library's 28-byte text string, as the name lists and the
// error reports of the location scenes keep it: +4 a 16-byte inline buffer
// or, from capacity 16 on, the address of the heap text; +20 length; +24
// capacity (15 for the inline form). An empty string has length 0, capacity
// 15 and a zero first byte.
#pragma once

#include <cstdint>

#include "velra_pch.h"

namespace velra::game::location_scenes {

constexpr uint32_t kTextStringSize = 28;
constexpr uint32_t kTextBuffer = 4;
constexpr uint32_t kTextLength = 20;
constexpr uint32_t kTextCapacity = 24;
constexpr uint32_t kInlineCapacity = 15;

// The text of a string: its inline buffer or its heap text.
inline uint32_t text_of(const uint8_t* base, uint32_t string) {
  return guest::load_u32(base, string + kTextCapacity) > kInlineCapacity
             ? guest::load_u32(base, string + kTextBuffer)
             : string + kTextBuffer;
}

inline void make_empty_text(uint8_t* base, uint32_t string) {
  guest::store_u32(base, string + kTextCapacity, kInlineCapacity);
  guest::store_u32(base, string + kTextLength, 0);
  guest::store_u8(base, string + kTextBuffer, 0);
}

// Gives the string the `length` bytes at `text`. The text stays where it is
// while it fits the capacity (it may lie in the string itself); a longer one
// gets heap text of capacity 16n - 1, and the old heap text is released
// after the copy.
inline void assign_text(PPCContext& ctx, uint8_t* base, uint32_t string, uint32_t text,
                        uint32_t length) {
  const uint32_t capacity = guest::load_u32(base, string + kTextCapacity);
  uint32_t buffer = text_of(base, string);
  if (length > capacity) {
    const uint32_t grown = length | kInlineCapacity;
    ctx.r3 = grown + 1;
    sub_829A5078(ctx, base);
    const uint32_t fresh = guest::r32(ctx.r3);
    guest::copy_guest(base, fresh, text, length);
    if (capacity > kInlineCapacity) {
      ctx.r3 = buffer;
      sub_829EE200(ctx, base);
    }
    buffer = fresh;
    guest::store_u32(base, string + kTextBuffer, fresh);
    guest::store_u32(base, string + kTextCapacity, grown);
  } else if (buffer != text) {
    guest::copy_guest(base, buffer, text, length);
  }
  guest::store_u8(base, buffer + length, 0);
  guest::store_u32(base, string + kTextLength, length);
}

// Constructs a string in raw storage from the `length` bytes at `text`.
inline void construct_text(PPCContext& ctx, uint8_t* base, uint32_t string, uint32_t text,
                           uint32_t length) {
  make_empty_text(base, string);
  assign_text(ctx, base, string, text, length);
}

// Releases a heap text and leaves the string empty.
inline void destroy_text(PPCContext& ctx, uint8_t* base, uint32_t string) {
  if (guest::load_u32(base, string + kTextCapacity) > kInlineCapacity) {
    ctx.r3 = guest::load_u32(base, string + kTextBuffer);
    sub_829EE200(ctx, base);
  }
  make_empty_text(base, string);
}

}  // namespace velra::game::location_scenes
