// The network layer's narrow TextString (28 bytes: +4 16 inline bytes or the
// heap text, +20 length, +24 capacity, 15 inline), the guest library's narrow
// string: its construction from a zero-terminated text and the two
// assignments it rests on, with the library's growth and its length and
// range errors.
#include <string>

#include "online/library_string.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::online;
using guest::r32;

// A heap block of `characters` bytes from the library's operator new.
void allocate_bytes(PPCContext& ctx, uint8_t* base, uint32_t characters) {
  ctx.r3 = characters;
  sub_829A5078(ctx, base);
}

constexpr LibraryStringForm kNarrow{1, 15, 0xFFFFFFFE, allocate_bytes};

// Makes the string hold exactly `text`, growing it as the library does.
void assign_bytes(PPCContext& ctx, uint8_t* base, uint32_t string, const std::string& text) {
  const auto count = static_cast<uint32_t>(text.size());
  if (!library_string_grow(ctx, base, kNarrow, string, count)) return;
  guest::copy_to_guest(base, library_string_data(base, kNarrow, string), text.data(), count);
  library_string_set_length(base, kNarrow, string, count);
}

std::string read_bytes(const uint8_t* base, uint32_t at, uint32_t count) {
  std::string out(count, '\0');
  for (uint32_t i = 0; i < count; ++i) out[i] = static_cast<char>(guest::load_u8(base, at + i));
  return out;
}

}  // namespace

// Construct from text: r3 = string storage, r4 = zero-terminated text. The
// string starts empty (length 0, capacity 15) and gets the text's bytes
// (sub_8252D508). r3 = the string.
PPC_FUNC_IMPL(__imp__sub_8252D3B0) {
  const uint32_t string = r32(ctx.r3), text = r32(ctx.r4);
  library_string_make_empty(base, kNarrow, string);
  uint32_t length = 0;
  while (guest::load_u8(base, text + length) != 0) ++length;
  guest::Frame frame(ctx, base, 96);
  ctx.r3 = string;
  ctx.r4 = text;
  ctx.r5 = length;
  sub_8252D508(ctx, base);
  ctx.r3 = string;
}

// Assign bytes: r3 = string, r4 = text, r5 = length. More than 15 bytes move
// the text to the heap; bytes inside the string's own text go through the
// part assignment of the string itself; a length past the largest raises the
// length error. r3 = the string.
PPC_FUNC_IMPL(__imp__sub_8252D508) {
  const uint32_t string = r32(ctx.r3), source = r32(ctx.r4), count = r32(ctx.r5);
  guest::Frame frame(ctx, base, 96);
  if (library_string_inside(base, kNarrow, string, source)) {
    ctx.r3 = string;
    ctx.r4 = string;
    ctx.r5 = source - library_string_data(base, kNarrow, string);
    ctx.r6 = count;
    sub_8252C770(ctx, base);
    return;
  }
  if (count > kNarrow.max_length) {
    library_string_length_error(ctx, base);
    return;
  }
  assign_bytes(ctx, base, string, read_bytes(base, source, count));
  ctx.r3 = string;
}

// Assign a part: r3 = destination, r4 = source string, r5 = position, r6 =
// count (-1 = all). A position past the source's length raises the range
// error; a string assigned from itself keeps only that part. r3 = the
// destination.
PPC_FUNC_IMPL(__imp__sub_8252C770) {
  const uint32_t string = r32(ctx.r3), source = r32(ctx.r4), position = r32(ctx.r5);
  uint32_t count = r32(ctx.r6);
  if (!library_string_clip(ctx, base, library_string_length(base, source), position, count)) {
    return;
  }
  if (string == source) {
    library_string_erase(base, kNarrow, string, position + count, 0xFFFFFFFFu);
    library_string_erase(base, kNarrow, string, 0, position);
  } else {
    const std::string text =
        read_bytes(base, library_string_data(base, kNarrow, source) + position, count);
    guest::Frame frame(ctx, base, 96);
    assign_bytes(ctx, base, string, text);
  }
  ctx.r3 = string;
}
