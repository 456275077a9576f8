// Start-up of the 2D drawing layer, once per process: the guard words behind
// the command areas, the 2D memory area and its sub-areas, the two resident
// texture slots, the text metrics and layout floats taken from the resident
// sprite tables, the character-to-glyph-cell table and the slot variants
// chosen from the save data.
#include "ui/drawing_2d/draw_list.h"
#include "ui/drawing_2d/resource_slots.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::drawing_2d;
using guest::r32;

// Nonzero until start-up has run; the start routine clears it and leaves at once when it reads 0.
constexpr uint32_t kStartPending = 0x82E71A00;
constexpr uint32_t kGuardWord = 0x12345678;
constexpr uint32_t kGlyphLookup = 0x82BF6DB0;  // function: (character, 0) -> sprite id
constexpr uint32_t kTextMetrics = 0x833BE2D0;
// One 16-bit cell per character code, so the table takes 131,072 bytes and is indexed by the code
// directly, with no range check.
constexpr uint32_t kGlyphCells = 0x833EF048;  // 65,536 cell words
constexpr uint32_t kReplacementCell = 0x8340F244;
constexpr uint32_t kSaveData = 0x82E95C64;
constexpr uint32_t kScaleSetting = 0x834A3250;
constexpr uint32_t kLanguageWithVariant = 8;
constexpr uint32_t kReadWrite = 4;

constexpr uint32_t kLayoutWide = 0x82D79E2C;
constexpr uint32_t kLayoutC = 0x821CD504;
constexpr uint32_t kLayoutD = 0x823BD028;

// Width and height of a sprite id (table in the high half, entry in the low).
int32_t sprite_width(const uint8_t* base, uint32_t id) {
  // Entries are 12 bytes, with signed 16-bit edges at +0 and +4 whose difference is the width. Id
  // 395 is entry 395 of table 0, at byte 4740; id 0xB0000 is entry 0 of table 11.
  const uint32_t e = guest::load_u32(base, kSpriteBanks + 4 * (id >> 16)) + 12 * (id & 0xFFFF);
  return int32_t(int16_t(guest::load_u16(base, e + 4))) - int16_t(guest::load_u16(base, e));
}
int32_t sprite_height(const uint8_t* base, uint32_t id) {
  const uint32_t e = guest::load_u32(base, kSpriteBanks + 4 * (id >> 16)) + 12 * (id & 0xFFFF);
  return int32_t(int16_t(guest::load_u16(base, e + 6))) - int16_t(guest::load_u16(base, e + 2));
}

void call_slot(PPCContext& ctx, uint8_t* base, PPCFunc* fn, uint32_t slot, uint32_t second) {
  ctx.r3 = slot;
  ctx.r4 = second;
  fn(ctx, base);
}

// Fills five 12-byte records: a zero word, two halfwords and a height word. The widths and some
// heights are measured from sprites, so the sprite banks must be filled before this runs.
void write_text_metrics(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = '0';
  ctx.r4 = 0;
  guest::call_indirect(ctx, base, guest::load_u32(base, kGlyphLookup));
  // The lookup returns its sprite id in r3, which is copied out here because the context registers
  // are shared by every guest call.
  const uint32_t zero_glyph = r32(ctx.r3);
  const uint32_t m = kTextMetrics;
  auto w = [&](uint32_t id) { return static_cast<uint16_t>(sprite_width(base, id)); };
  auto h = [&](uint32_t id) { return static_cast<uint32_t>(sprite_height(base, id)); };
  const uint32_t icon = 11u << 16;
  guest::store_u32(base, m + 0, 0);
  guest::store_u16(base, m + 4, 12);
  guest::store_u16(base, m + 6, w(zero_glyph));
  guest::store_u32(base, m + 8, 32);
  guest::store_u32(base, m + 12, 0);
  guest::store_u16(base, m + 16, 32);
  guest::store_u16(base, m + 18, w(42));
  guest::store_u32(base, m + 20, 32);
  guest::store_u32(base, m + 24, 0);
  guest::store_u16(base, m + 28, 32);
  guest::store_u16(base, m + 30, w(395));
  guest::store_u32(base, m + 32, h(395));
  guest::store_u32(base, m + 36, 0);
  // Unlike the other records, this one takes the measured width for both halfwords.
  guest::store_u16(base, m + 40, w(icon));
  guest::store_u16(base, m + 42, w(icon));
  guest::store_u32(base, m + 44, h(icon));
  guest::store_u32(base, m + 48, 0);
  guest::store_u16(base, m + 52, 12);
  guest::store_u16(base, m + 54, w(588));
  guest::store_u32(base, m + 56, h(588));
}

void write_layout_floats(uint8_t* base) {
  // These two values are copied as raw words, so their bit patterns arrive unchanged; only the two
  // sprite heights below go through float arithmetic.
  const uint32_t wide = guest::load_u32(base, kLayoutWide);
  const uint32_t zero = guest::load_u32(base, kZeroValue);
  for (uint32_t a : {0x833BE30Cu, 0x833EE6E0u, 0x8340F354u}) guest::store_u32(base, a, wide);
  for (uint32_t a : {0x833EE6DCu, 0x833DE528u, 0x833EE6D8u}) guest::store_u32(base, a, zero);
  const float c = guest::load_f32(base, kLayoutC), d = guest::load_f32(base, kLayoutD);
  guest::store_f32(base, 0x8340F2A8, static_cast<float>(sprite_height(base, 5)) - d);
  guest::store_f32(base, 0x8340F240, (static_cast<float>(sprite_height(base, 118)) - c) - d);
}

// Asks sub_824E31B8 for the place of each 16-bit character and packs it into one word: column in
// bits 15-11, row in bits 10-6, page in bits 5-0. Pixel position (64, 96) on page 3 gives column
// 2, row 3 and the word 0x10C3.
void build_glyph_cells(PPCContext& ctx, uint8_t* base) {
  guest::Frame frame(ctx, base, 32);
  const uint32_t cell = frame.local(0);
  // Cleared once, not per character: a field the call leaves unwritten keeps the value from the
  // character before.
  guest::fill_guest(base, cell, 0, 16);
  for (uint32_t c = 0; c < 0x10000; ++c) {
    ctx.r3 = c;
    ctx.r4 = cell;
    sub_824E31B8(ctx, base);
    const int32_t x = int16_t(guest::load_u16(base, cell + 8)) / 32;
    const int32_t y = int16_t(guest::load_u16(base, cell + 10)) / 32;
    const uint32_t page = guest::load_u32(base, cell + 4);
    guest::store_u16(
        base, kGlyphCells + 2 * c,
        static_cast<uint16_t>((uint32_t(x) & 31) << 11 | (uint32_t(y) & 31) << 6 | (page & 63)));
  }
  // Must follow the loop, since it copies the finished cell of U+FFFD, the Unicode replacement
  // character.
  guest::store_u16(base, kReplacementCell, guest::load_u16(base, kGlyphCells + 2 * 0xFFFD));
}

}  // namespace

// Starts the 2D layer; later calls do nothing.
PPC_FUNC_IMPL(__imp__sub_824DE7D0) {
  if (guest::load_u32(base, kStartPending) == 0) return;
  // Cleared before the work starts, so a call made during start-up also returns at once.
  guest::store_u32(base, kStartPending, 0);

  for (uint32_t list_address : {kUiDrawList, kSecondDrawList}) {
    const Draw2DList& list = draw_list(base, list_address);
    // The guard word goes just past the capacity, so each area needs four more bytes than it
    // states. The signed test skips a list with no capacity.
    if (static_cast<int32_t>(uint32_t(list.area_capacity)) > 0)
      guest::store_u32(base, list.area + list.area_capacity, kGuardWord);
  }

  auto& area = guest::at<Resource2DArea>(base, kResource2DArea);
  // One block is requested for all the sub-areas together, then divided among them in order.
  uint32_t total = 0;
  for (const auto& pair : area.pairs) total += pair.size;
  area.total = total;
  ctx.r3 = total;
  ctx.r4 = 0xFFFFFFFF;
  ctx.r5 = 4096;
  ctx.r6 = kReadWrite;
  sub_827824C8(ctx, base);
  const uint32_t start = r32(ctx.r3);
  area.pairs[0].start = start;
  if (start != 0) {
    uint32_t next = start + area.pairs[0].size;
    // An empty sub-area gets start 0 and takes no space: sizes 100, 0, 50 give start, 0, start +
    // 100.
    for (int k = 1; k < 8; ++k) {
      const uint32_t size = area.pairs[k].size;
      area.pairs[k].start = size == 0 ? 0 : next;
      next += size;
    }
  }

  sub_82780C50(ctx, base);
  const uint32_t language = r32(ctx.r3);
  Resource2DSlotInfo& first = slot_info(base, 0);
  const uint32_t variants = first.variant_count;
  // 0xFFFF marks a slot without variants. Language 8 takes variant 1 only if the slot has at least
  // two, otherwise variant 0.
  first.variant = variants == 0                                         ? 0xFFFF
                  : (language == kLanguageWithVariant && variants >= 2) ? 1
                                                                        : 0;

  // The slot number is also the sub-area number: slot 0 takes its content from pair 0, slot 1 from
  // pair 1. The content address is recorded before the calls that work on it.
  for (uint32_t k = 0; k < 2; ++k) {
    call_slot(ctx, base, sub_824DBF68, k, 0);
    const uint32_t content = area.pairs[k].start;
    slot_record(base, k).content = content;
    ctx.r3 = content;
    ctx.r4 = k;
    sub_824DC0C0(ctx, base);
    call_slot(ctx, base, sub_824DBDA0, k, content);
    call_slot(ctx, base, sub_824DC1C8, k, 0);
  }
  for (uint32_t k = 2; k < kResource2DSlotCount; ++k) call_slot(ctx, base, sub_824DBF68, k, 0);

  // The metrics and layout floats measure sprites, so they come after the resident slots are set
  // up.
  write_text_metrics(ctx, base);
  sub_824DED90(ctx, base);
  write_layout_floats(base);
  build_glyph_cells(ctx, base);
  sub_824E4680(ctx, base);
  sub_824DE6F8(ctx, base);
}

// Chooses the variants of slots 25 and 23 from the save data's byte +4 (no
// save data reads as 0). A byte beyond the nine-entry table counts as 0.
PPC_FUNC_IMPL(__imp__sub_824DE6F8) {
  static constexpr uint32_t kValues[9] = {0, 0, 1, 2, 3, 4, 0, 0, 5};
  const uint32_t save = guest::load_u32(base, kSaveData);
  const uint32_t index = save == 0 ? 0 : guest::load_u8(base, save + 4);
  const uint32_t value = index < 9 ? kValues[index] : 0;
  // Limits the wanted variant to the slot's last one. With no variants the limit is -1, stored as
  // 0xFFFF, the same mark start-up gives slot 0.
  auto choose = [&](uint32_t slot, uint32_t wanted) {
    Resource2DSlotInfo& info = slot_info(base, slot);
    const auto last = static_cast<int32_t>(uint32_t(info.variant_count)) - 1;
    info.variant = static_cast<uint16_t>(std::min<int32_t>(static_cast<int32_t>(wanted), last));
  };
  // Slot 25 has a pair of variants per value, and the setting's low bit picks one of the pair.
  // Save byte 4 gives value 3, so variant 6 or 7 here and 3 for slot 23, before the limit.
  choose(25, 2 * value + (guest::load_u32(base, kScaleSetting) & 1));
  choose(23, value);
}

// Two empty routines of the layer, reached through function pointers.
PPC_FUNC_IMPL(__imp__sub_824DE690) {}
PPC_FUNC_IMPL(__imp__sub_824DE6F0) {}
