// The entries of the online list window: one entry copied from a record of
// the online session code into the window's block at 0x8341F4F8 (identifier,
// name as UTF-16, one property value and one further word), and the index of
// the marked entry kept. Nothing is written while the block is not in use.
#include "velra_pch.h"

using guest::r32;

namespace {

constexpr uint32_t kOnlineListWindow = 0x8341F4F8;
constexpr uint32_t kEntryCount = 8;
constexpr uint32_t kNameUnits = 16;
constexpr uint32_t kMarkedEntry = 960;  // byte, 0xFF = none
constexpr uint32_t kActive = 961;       // byte

}  // namespace

// Fill entry: r3 = source record (+8 identifier, +20 word, +24 name as a
// multi-byte string, property array), r4 = entry index, r5 = mark flag (low
// byte). Entry 0 clears the mark first; a set flag marks this entry. The name
// is converted into the entry's 16 code units and never past them. An index
// outside the block's eight entries is refused: nothing is written.
PPC_FUNC_IMPL(__imp__sub_824E63E8) {
  const uint32_t source = r32(ctx.r3), index = r32(ctx.r4);
  const bool mark = (ctx.r5 & 0xFF) != 0;
  constexpr uint32_t block = kOnlineListWindow;
  if (guest::load_u8(base, block + kActive) == 0) return;
  if (index >= kEntryCount) return;
  if (index == 0) guest::store_u8(base, block + kMarkedEntry, 0xFF);
  if (mark) guest::store_u8(base, block + kMarkedEntry, static_cast<uint8_t>(index));
  const uint32_t entry = block + 72 + 24 * index;
  guest::store_u32(base, block + 928 + 4 * index, 0);
  guest::store_u32(base, entry, guest::load_u32(base, source + 8));
  ctx.r3 = 0;
  ctx.r4 = 0;
  ctx.r5 = source + 24;
  ctx.r6 = guest::sign_extend(-1);
  ctx.r7 = block + 264 + 32 * index;
  ctx.r8 = kNameUnits;
  sub_82782090(ctx, base);
  ctx.r3 = source;
  ctx.r4 = 1;
  sub_82525408(ctx, base);
  guest::store_u16(base, entry + 4, static_cast<uint16_t>(ctx.r3 & 0xFFFF));
  guest::store_u32(base, entry + 8, guest::load_u32(base, source + 20));
}
