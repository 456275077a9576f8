// The guest library's wide string as the text entry and the kana session use
// it: inline up to 7 characters, a heap buffer of capacity + 1 characters
// from capacity 8 on.
#include "online/lobby_screens/wide_text.h"

#include <algorithm>

#include "velra_pch.h"

namespace velra::game::online {

namespace {
constexpr uint32_t kStorage = 4;
}

uint32_t wide_text_data(uint8_t* base, uint32_t string) {
  const auto& s = guest::at<WideTextString>(base, string);
  return s.capacity > kWideInlineCapacity ? guest::load_u32(base, string + kStorage)
                                          : string + kStorage;
}

void wide_text_clear(uint8_t* base, uint32_t string) {
  guest::at<WideTextString>(base, string).length = 0;
  guest::store_u16(base, wide_text_data(base, string), 0);
}

void wide_text_erase(uint8_t* base, uint32_t string, uint32_t position, uint32_t count) {
  auto& s = guest::at<WideTextString>(base, string);
  const uint32_t length = s.length;
  if (position >= length) return;
  count = std::min(count, length - position);
  const uint32_t data = wide_text_data(base, string);
  // The tail moves down with its terminator.
  for (uint32_t i = position; i + count <= length; ++i)
    guest::store_u16(base, data + 2 * i, guest::load_u16(base, data + 2 * (i + count)));
  s.length = length - count;
}

void wide_text_append(PPCContext& ctx, uint8_t* base, uint32_t string, uint32_t source,
                      uint32_t count) {
  if (count == 0) return;
  const uint32_t length = guest::at<WideTextString>(base, string).length;
  const uint32_t capacity = guest::at<WideTextString>(base, string).capacity;
  const uint32_t needed = length + count;
  if (needed > capacity) {
    // Growth as the library does it: the request rounded up to 8n - 1, at
    // least half as much again as before.
    const uint32_t grown = std::max(needed | 7u, capacity + capacity / 2);
    guest::Frame frame(ctx, base, 96);
    ctx.r3 = 2 * (grown + 1);
    sub_829A5078(ctx, base);
    const uint32_t buffer = guest::r32(ctx.r3);
    const uint32_t old = wide_text_data(base, string);
    for (uint32_t i = 0; i < length; ++i)
      guest::store_u16(base, buffer + 2 * i, guest::load_u16(base, old + 2 * i));
    if (capacity > kWideInlineCapacity) {
      ctx.r3 = old;
      sub_829EE200(ctx, base);
    }
    guest::store_u32(base, string + kStorage, buffer);
    guest::at<WideTextString>(base, string).capacity = grown;
  }
  const uint32_t data = wide_text_data(base, string);
  for (uint32_t i = 0; i < count; ++i)
    guest::store_u16(base, data + 2 * (length + i), guest::load_u16(base, source + 2 * i));
  guest::store_u16(base, data + 2 * needed, 0);
  guest::at<WideTextString>(base, string).length = needed;
}

void append_composition_clauses(PPCContext& ctx, uint8_t* base, uint32_t string,
                                uint32_t composition) {
  const uint32_t clauses = guest::load_u32(base, composition + offsetof(KanaComposition, clauses));
  const uint32_t text = composition + offsetof(KanaComposition, text);
  uint32_t at = 0;
  for (uint32_t i = 0; i < clauses && at < kCompositionCapacity; ++i) {
    uint32_t length = 0;
    while (at + length < kCompositionCapacity &&
           guest::load_u16(base, text + 2 * (at + length)) != 0)
      ++length;
    wide_text_append(ctx, base, string, text + 2 * at, length);
    at += length + 1;
  }
}

}  // namespace velra::game::online
