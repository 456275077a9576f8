// Text argument records of the online message lines: up to two entries of a
// short wide code string and a text id, written out through the message
// formatter that fits the entries' count and code lengths.
#include "velra_pch.h"

namespace {

struct TextArgumentEntry {
  uint32_t code = 0;  // address of the zero-terminated wide code string
  uint32_t id = 0;    // text id of the current language
  uint32_t length = 0;
};

TextArgumentEntry entry(PPCContext& ctx, uint8_t* base, uint32_t address) {
  TextArgumentEntry e;
  e.code = guest::load_u32(base, address);
  e.id = guest::load_u32(base, address + 4);
  ctx.r3 = e.code;
  sub_829EBCF0(ctx, base);
  e.length = guest::r32(ctx.r3);
  return e;
}
uint16_t code_char(uint8_t* base, const TextArgumentEntry& e, uint32_t i) {
  return guest::load_u16(base, e.code + 2 * i);
}

}  // namespace

// Writes the text of argument record r3 into the wide buffer r4 (r5 = a
// flag that does not change the text). One entry with a code of one or two
// characters, or two entries whose first code has one character and whose
// second has one or two, go to their formatter; any other record (a count of
// 3 included: the record has no word for a third entry) leaves the text
// empty.
PPC_FUNC_IMPL(__imp__sub_82563490) {
  const uint32_t record = guest::r32(ctx.r3), out = guest::r32(ctx.r4);
  guest::store_u16(base, out, 0);
  const uint32_t count = guest::load_u32(base, record + 12);
  if (count != 1 && count != 2) return;
  const TextArgumentEntry first = entry(ctx, base, guest::load_u32(base, record + 4));
  if (count == 1) {
    if (first.length == 1) {
      ctx.r3 = out;
      ctx.r4 = code_char(base, first, 0);
      ctx.r5 = first.id;
      sub_824D7828(ctx, base);
    } else if (first.length == 2) {
      ctx.r3 = out;
      ctx.r4 = code_char(base, first, 0);
      ctx.r5 = code_char(base, first, 1);
      ctx.r6 = first.id;
      sub_824D79B0(ctx, base);
    }
    return;
  }
  if (first.length != 1) return;
  const TextArgumentEntry second = entry(ctx, base, guest::load_u32(base, record + 8));
  if (second.length == 1) {
    ctx.r3 = out;
    ctx.r4 = code_char(base, first, 0);
    ctx.r5 = first.id;
    ctx.r6 = code_char(base, second, 0);
    ctx.r7 = second.id;
    sub_824D78C8(ctx, base);
  } else if (second.length == 2) {
    ctx.r3 = out;
    ctx.r4 = code_char(base, first, 0);
    ctx.r5 = first.id;
    ctx.r6 = code_char(base, second, 0);
    ctx.r7 = code_char(base, second, 1);
    ctx.r8 = second.id;
    sub_824D7A58(ctx, base);
  }
}
