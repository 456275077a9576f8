// The guest library's wide string as the text entry and the kana session use
// it: inline up to 7 characters, a heap buffer of capacity + 1 characters
// from capacity 8 on, always zero-terminated. The routines behave as the
// library's wide string does, its length and range errors included.
#include "online/lobby_screens/wide_text.h"

#include <algorithm>
#include <vector>

#include "online/library_string.h"
#include "velra_pch.h"

namespace velra::game::online {

namespace {

constexpr uint32_t kStorage = 4;
constexpr uint32_t kNoCount = 0xFFFFFFFF;

WideTextString& text_at(uint8_t* base, uint32_t string) {
  return guest::at<WideTextString>(base, string);
}

// A character buffer of the wide string's own allocator.
void allocate_units(PPCContext& ctx, uint8_t* base, uint32_t characters) {
  ctx.r4 = characters;
  sub_825595D8(ctx, base);
}

constexpr LibraryStringForm kWide{2, kWideInlineCapacity, kWideMaxLength, allocate_units};

void raise_length_error(PPCContext& ctx, uint8_t* base) { library_string_length_error(ctx, base); }
void raise_range_error(PPCContext& ctx, uint8_t* base) { library_string_range_error(ctx, base); }

void reallocate(PPCContext& ctx, uint8_t* base, uint32_t string, uint32_t requested,
                uint32_t keep) {
  library_string_reallocate(ctx, base, kWide, string, requested, keep);
}

bool grow(PPCContext& ctx, uint8_t* base, uint32_t string, uint32_t length) {
  return library_string_grow(ctx, base, kWide, string, length);
}

void set_length(uint8_t* base, uint32_t string, uint32_t length) {
  library_string_set_length(base, kWide, string, length);
}

void store_units(uint8_t* base, uint32_t at, std::u16string_view units) {
  for (size_t i = 0; i < units.size(); ++i)
    guest::store_u16(base, at + 2 * static_cast<uint32_t>(i), units[i]);
}

std::u16string read_units(uint8_t* base, uint32_t at, uint32_t count) {
  std::u16string out(count, u'\0');
  for (uint32_t i = 0; i < count; ++i)
    out[i] = static_cast<char16_t>(guest::load_u16(base, at + 2 * i));
  return out;
}

// Inserts `units` at `position` (at most the length): the tail moves up.
void insert_units(PPCContext& ctx, uint8_t* base, uint32_t string, uint32_t position,
                  std::u16string_view units) {
  const uint32_t length = text_at(base, string).length;
  const auto count = static_cast<uint32_t>(units.size());
  if (count > kWideMaxLength - length) {
    raise_length_error(ctx, base);
    return;
  }
  if (count == 0 || !grow(ctx, base, string, length + count)) return;
  const uint32_t data = wide_text_data(base, string);
  guest::copy_guest(base, data + 2 * (position + count), data + 2 * position,
                    2 * (length - position));
  store_units(base, data + 2 * position, units);
  set_length(base, string, length + count);
}

}  // namespace

uint32_t wide_text_data(uint8_t* base, uint32_t string) {
  return library_string_data(base, kWide, string);
}

std::u16string wide_text_units(uint8_t* base, uint32_t string) {
  return read_units(base, wide_text_data(base, string), text_at(base, string).length);
}

void wide_text_clear(uint8_t* base, uint32_t string) { library_string_clear(base, kWide, string); }

void wide_text_erase(uint8_t* base, uint32_t string, uint32_t position, uint32_t count) {
  library_string_erase(base, kWide, string, position, count);
}

void wide_text_append(PPCContext& ctx, uint8_t* base, uint32_t string, uint32_t source,
                      uint32_t count) {
  if (count == 0) return;
  insert_units(ctx, base, string, text_at(base, string).length, read_units(base, source, count));
}

void wide_text_assign_units(PPCContext& ctx, uint8_t* base, uint32_t string,
                            std::u16string_view units) {
  const auto count = static_cast<uint32_t>(units.size());
  if (!grow(ctx, base, string, count)) return;
  store_units(base, wide_text_data(base, string), units);
  set_length(base, string, count);
}

void wide_text_make_empty(uint8_t* base, uint32_t string) {
  library_string_make_empty(base, kWide, string);
}

void wide_text_release(PPCContext& ctx, uint8_t* base, uint32_t string) {
  ctx.r3 = string;
  sub_82558638(ctx, base);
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

using namespace velra::game::online;
using guest::r32;

namespace {

bool clip(PPCContext& ctx, uint8_t* base, uint32_t length, uint32_t position, uint32_t& count) {
  return library_string_clip(ctx, base, length, position, count);
}

bool inside(uint8_t* base, uint32_t string, uint32_t at) {
  return library_string_inside(base, kWide, string, at);
}

}  // namespace

// Release: r3 = string. The heap buffer is freed; the string is left empty
// and inline (length 0, capacity 7).
PPC_FUNC_IMPL(__imp__sub_82558638) {
  const uint32_t string = r32(ctx.r3);
  if (text_at(base, string).capacity > kWideInlineCapacity) {
    guest::Frame frame(ctx, base, 96);
    ctx.r3 = guest::load_u32(base, string + kStorage);
    sub_829EE200(ctx, base);
  }
  wide_text_make_empty(base, string);
}

// Erase: r3 = string, r4 = position, r5 = count (-1 to the end). A position
// past the length raises the range error. r3 = the string.
PPC_FUNC_IMPL(__imp__sub_82558790) {
  const uint32_t string = r32(ctx.r3);
  const uint32_t position = r32(ctx.r4);
  uint32_t count = r32(ctx.r5);
  if (!clip(ctx, base, text_at(base, string).length, position, count)) return;
  wide_text_erase(base, string, position, count);
  ctx.r3 = string;
}

// Clear: r3 = string; length 0, the capacity kept. r3 = the string.
PPC_FUNC_IMPL(__imp__sub_82558860) { wide_text_clear(base, r32(ctx.r3)); }

// Insert: r3 = string, r4 = position, r5 = source string, r6 = offset in the
// source, r7 = count (-1 = all). Positions past either length raise the range
// error; a string may insert from itself. r3 = the string.
PPC_FUNC_IMPL(__imp__sub_825589C8) {
  const uint32_t string = r32(ctx.r3), position = r32(ctx.r4), source = r32(ctx.r5);
  const uint32_t offset = r32(ctx.r6);
  uint32_t count = r32(ctx.r7);
  if (position > text_at(base, string).length) {
    raise_range_error(ctx, base);
    return;
  }
  if (!clip(ctx, base, text_at(base, source).length, offset, count)) return;
  // The source is read before the string moves, so inserting a string into
  // itself inserts its old characters.
  const std::u16string units = read_units(base, wide_text_data(base, source) + 2 * offset, count);
  guest::Frame frame(ctx, base, 96);
  insert_units(ctx, base, string, position, units);
  ctx.r3 = string;
}

// Grow: r3 = string, r4 = new length, r5 = 0. r3 = 1 when the length is not 0.
PPC_FUNC_IMPL(__imp__sub_82558E40) {
  const uint32_t string = r32(ctx.r3), length = r32(ctx.r4);
  const bool nonzero = grow(ctx, base, string, length);
  ctx.r3 = nonzero ? 1 : 0;
}

// Reallocate: r3 = string, r4 = requested capacity, r5 = characters to keep.
PPC_FUNC_IMPL(__imp__sub_82559478) { reallocate(ctx, base, r32(ctx.r3), r32(ctx.r4), r32(ctx.r5)); }

// Character buffer: r4 = character count; r3 = a heap block of 2 bytes per
// character. A count whose size does not fit 32 bits is asked for as the
// largest block, which the heap refuses: the allocation failure is raised.
PPC_FUNC_IMPL(__imp__sub_825595D8) {
  const uint64_t bytes = 2ull * r32(ctx.r4);
  ctx.r3 = bytes > 0xFFFFFFFFull ? 0xFFFFFFFFull : bytes;
  sub_829A5078(ctx, base);
}

// Insert one character: r3 = string, r4 = position, r6 = the character.
// Range error past the length, length error at the largest length. r3 = the
// string.
PPC_FUNC_IMPL(__imp__sub_82558688) {
  const uint32_t string = r32(ctx.r3), position = r32(ctx.r4);
  const auto unit = static_cast<char16_t>(ctx.r6 & 0xFFFF);
  if (position > text_at(base, string).length) {
    raise_range_error(ctx, base);
    return;
  }
  guest::Frame frame(ctx, base, 96);
  insert_units(ctx, base, string, position, std::u16string_view(&unit, 1));
  ctx.r3 = string;
}

// Append characters: r3 = string, r4 = characters, r5 = count. r3 = the
// string.
PPC_FUNC_IMPL(__imp__sub_825590E0) {
  const uint32_t string = r32(ctx.r3), source = r32(ctx.r4), count = r32(ctx.r5);
  if (count > kWideMaxLength - std::min(kWideMaxLength, uint32_t{text_at(base, string).length})) {
    raise_length_error(ctx, base);
    return;
  }
  guest::Frame frame(ctx, base, 96);
  wide_text_append(ctx, base, string, source, count);
  ctx.r3 = string;
}

// Append characters: r3 = string, r4 = characters, r6 = count. Characters
// inside the string's own text are appended from the string itself.
PPC_FUNC_IMPL(__imp__sub_82558BA0) {
  const uint32_t string = r32(ctx.r3), source = r32(ctx.r4), count = r32(ctx.r6);
  guest::Frame frame(ctx, base, 96);
  if (inside(base, string, source)) {
    ctx.r3 = string;
    ctx.r4 = text_at(base, string).length;
    ctx.r5 = string;
    ctx.r6 = (source - wide_text_data(base, string)) / 2;
    ctx.r7 = count;
    sub_825589C8(ctx, base);
    return;
  }
  ctx.r3 = string;
  ctx.r4 = source;
  ctx.r5 = count;
  sub_825590E0(ctx, base);
}

// Assign a part: r3 = destination, r4 = source string, r5 = position, r6 =
// count (-1 = to the end). A position past the source's length raises the
// range error; a string assigned from itself keeps only that part. r3 = the
// destination.
PPC_FUNC_IMPL(__imp__sub_82559248) {
  const uint32_t string = r32(ctx.r3), source = r32(ctx.r4), position = r32(ctx.r5);
  uint32_t count = r32(ctx.r6);
  if (!clip(ctx, base, text_at(base, source).length, position, count)) return;
  if (string == source) {
    wide_text_erase(base, string, position + count, kNoCount);
    wide_text_erase(base, string, 0, position);
  } else {
    const std::u16string units =
        read_units(base, wide_text_data(base, source) + 2 * position, count);
    guest::Frame frame(ctx, base, 96);
    wide_text_assign_units(ctx, base, string, units);
  }
  ctx.r3 = string;
}

// Assign characters: r3 = string, r4 = characters, r5 = count. Characters
// inside the string's own text go through the part assignment of the string
// itself. r3 = the string.
PPC_FUNC_IMPL(__imp__sub_82559350) {
  const uint32_t string = r32(ctx.r3), source = r32(ctx.r4), count = r32(ctx.r5);
  guest::Frame frame(ctx, base, 96);
  if (inside(base, string, source)) {
    ctx.r3 = string;
    ctx.r4 = string;
    ctx.r5 = (source - wide_text_data(base, string)) / 2;
    ctx.r6 = count;
    sub_82559248(ctx, base);
    return;
  }
  if (count > kWideMaxLength) {
    raise_length_error(ctx, base);
    return;
  }
  wide_text_assign_units(ctx, base, string, read_units(base, source, count));
  ctx.r3 = string;
}

// Checked position: r3 = result pair, r4 = character address, r5 = string.
// The pair gets {string, address}; a missing string or address, or one
// outside the characters and their terminator, is the library's fatal check.
PPC_FUNC_IMPL(__imp__sub_82559568) {
  const uint32_t pair = r32(ctx.r3), at = r32(ctx.r4), string = r32(ctx.r5);
  bool valid = string != 0 && at != 0;
  if (valid) {
    const uint32_t data = wide_text_data(base, string);
    valid = at >= data && at <= data + 2 * text_at(base, string).length;
  }
  if (!valid) guest::trap(ctx, 22);
  guest::store_u32(base, pair, string);
  guest::store_u32(base, pair + 4, at);
  ctx.r3 = pair;
}
