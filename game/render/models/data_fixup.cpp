// Pointer fix-up of loaded data blocks: a block keeps its internal references
// as byte offsets from its start and begins with a list of 8-byte entries
// (kind byte, record offset) ended by kind 255. The fix-up turns each named
// record's offset words into guest addresses in place, by the record's kind.
// A word is relocated against the block's base b only when it is not 0 and
// lies below b; 0 stays a null reference and a word at or above b is taken
// to be an address already, so a second pass over the same block changes
// nothing.
#include <array>

#include "velra_pch.h"

using guest::r32;

namespace {

constexpr uint32_t kFixupBase = 0x83358658;   // the block being fixed up
constexpr uint32_t kRecordName = 0x822A7890;  // name of the kind-1 records with a word +124
constexpr uint8_t kListEnd = 255, kSameKind = 254;
constexpr uint32_t kEmptyEntry = 0xFFFFFFFFu;

uint32_t relocated(const uint8_t* base, uint32_t x) {
  const uint32_t b = guest::load_u32(base, kFixupBase);
  return x != 0 && x < b ? x + b : x;
}

// Relocates the word at `at` in place; returns its new value.
uint32_t relocate(uint8_t* base, uint32_t at) {
  const uint32_t x = relocated(base, guest::load_u32(base, at));
  guest::store_u32(base, at, x);
  return x;
}

// The offset words of one record kind, relocated in order (count words, 4
// bytes apart, from +first), and the word whose value names a sub-record (0:
// none). Kinds 1 and 16 relocate further words as well (fix_record).
struct KindWords {
  uint8_t kind;
  uint8_t first, count;
  uint8_t sub_record;
};
constexpr std::array<KindWords, 10> kKindWords{{
    {1, 72, 7, 92},
    {2, 56, 10, 80},
    {4, 56, 11, 80},
    {5, 28, 6, 40},
    {7, 4, 6, 0},
    {12, 64, 1, 0},
    {15, 104, 4, 120},
    {16, 56, 10, 80},
    {250, 8, 1, 0},
    {251, 4, 1, 4},
}};

void relocate_words(uint8_t* base, uint32_t record, uint32_t first, uint32_t count) {
  for (uint32_t k = 0; k < count; ++k) relocate(base, record + first + 4 * k);
}

bool same_name(const uint8_t* base, uint32_t a, uint32_t b) {
  for (;; ++a, ++b) {
    const uint8_t c = guest::load_u8(base, a);
    if (c != guest::load_u8(base, b)) return false;
    if (c == 0) return true;
  }
}

void fix_record(PPCContext& ctx, uint8_t* base, uint8_t kind, uint32_t r) {
  const KindWords* words = nullptr;
  for (const KindWords& k : kKindWords) {
    if (k.kind == kind) words = &k;
  }
  if (words == nullptr) return;
  relocate_words(base, r, words->first, words->count);
  if (kind == 1 && same_name(base, r + 100, kRecordName)) relocate(base, r + 124);
  if (kind == 16) {
    if (const uint32_t list = relocate(base, r + 96); list != 0) {
      for (uint32_t e = list; guest::load_u8(base, e) != 0xFF; e += 16) {
        const uint8_t type = guest::load_u8(base, e);
        if (type == 0 || type == 2) relocate(base, e + 12);
      }
    }
    relocate(base, r + 100);
  }
  if (words->sub_record != 0) {
    uint32_t sub = guest::load_u32(base, r + words->sub_record);
    // Kind 15 leaves its word +120 as it is; an offset there still names
    // its sub-record by the address it stands for.
    if (kind == 15) sub = relocated(base, sub);
    ctx.r3 = sub;
    sub_82485D80(ctx, base);
  }
  if (kind == 1) {
    if (const uint32_t block = guest::load_u32(base, r + 96); block != 0) {
      relocate_words(base, block, 0, 5);
      ctx.r3 = guest::load_u32(base, block + 16);
      sub_82485D80(ctx, base);
    }
  }
}

}  // namespace

// Fix-up of a loaded block: r3 = the block. Stores it as the fix-up base,
// then walks the entry list: each entry's record offset is relocated in
// place and the record fixed up by the kind in effect (an entry of kind 254
// keeps the previous entry's kind; 254 with -1 is an empty entry and is
// skipped). An entry that names no record (0) is passed over.
PPC_FUNC_IMPL(__imp__sub_82485640) {
  const uint32_t block = r32(ctx.r3);
  guest::store_u32(base, kFixupBase, block);
  uint8_t kind = 0;
  for (uint32_t e = block;; e += 8) {
    const uint8_t k = guest::load_u8(base, e);
    if (k == kListEnd) break;
    if (k == kSameKind && guest::load_u32(base, e + 4) == kEmptyEntry) continue;
    if (k != kSameKind) kind = k;
    const uint32_t record = relocate(base, e + 4);
    if (record == 0) continue;
    ctx.r3 = kind;
    ctx.r4 = record;
    sub_824856E0(ctx, base);
  }
}

// Fix-up of one record: r3 = its kind (low 8 bits), r4 = the record. Kinds
// without offset words do nothing.
PPC_FUNC_IMPL(__imp__sub_824856E0) {
  const uint8_t kind = static_cast<uint8_t>(ctx.r3);
  const uint32_t r = r32(ctx.r4);
  ctx.r3 = r;
  switch (kind) {
    case 1: sub_82485E20(ctx, base); return;
    case 2: sub_82486010(ctx, base); return;
    case 4: sub_824862F8(ctx, base); return;
    case 16: sub_82486140(ctx, base); return;
    default: fix_record(ctx, base, kind, r); return;
  }
}

// Sub-record fix-up: r3 = the sub-record or 0; its words +4 to +20 are
// relocated.
PPC_FUNC_IMPL(__imp__sub_82485D80) {
  const uint32_t r = r32(ctx.r3);
  if (r != 0) relocate_words(base, r, 4, 5);
}

// Kind 1: words +72 to +96, the word +124 of a record named as the stored
// name, the sub-record at +92 and the five-word block at +96 with its
// sub-record at +16.
PPC_FUNC_IMPL(__imp__sub_82485E20) { fix_record(ctx, base, 1, r32(ctx.r3)); }
// Kind 2: the ten words +56 to +92 and the sub-record at +80.
PPC_FUNC_IMPL(__imp__sub_82486010) { fix_record(ctx, base, 2, r32(ctx.r3)); }
// Kind 4: the eleven words +56 to +96 and the sub-record at +80.
PPC_FUNC_IMPL(__imp__sub_824862F8) { fix_record(ctx, base, 4, r32(ctx.r3)); }
// Kind 16: the ten words +56 to +92, the entry list at +96 (the word +12 of
// its entries of type 0 and 2, until type 255), the word +100 and the
// sub-record at +80.
PPC_FUNC_IMPL(__imp__sub_82486140) { fix_record(ctx, base, 16, r32(ctx.r3)); }
