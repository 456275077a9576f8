// The per-girl bit tables of the vacation game state: the two state bits of
// every girl in each item-state word, the girls' collection byte and 64-bit
// collection word of their profiles, and the 312 flags of each girl's flag
// set. One bounded helper addresses a bit of any of them, so that no girl
// outside the table's girls and no bit past a table's range ever reaches guest memory.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/records/game_state_block.h"
#include "velra_pch.h"

namespace velra::game::vacation {

// Girl g's bits of one table: bit n of girl g is bit (g x stride + n) of a
// sequence of big-endian fields of `width` bytes from guest address `first`
// (bit 0 the lowest bit of the first field); a girl owns `bits` bits.
struct GirlBitTable {
  uint32_t first;
  uint32_t stride;  // in bits
  uint32_t width;   // bytes of one field: 1, 4 or 8
  uint32_t bits;
  uint32_t girls = records::kGirlCount;  // girls 0 to girls - 1 have bits
};

// One bit in guest memory; mask 0 when the girl or the bit is out of range.
struct GirlBit {
  uint32_t byte;
  uint8_t mask;
};

constexpr GirlBit girl_bit(const GirlBitTable& t, uint32_t girl, uint32_t n) {
  if (girl >= t.girls || n >= t.bits) return {0, 0};
  const uint32_t p = girl * t.stride + n;
  const uint32_t field_bits = 8 * t.width;
  const uint32_t b = p % field_bits;
  return {t.first + (p / field_bits) * t.width + (t.width - 1 - b / 8),
          static_cast<uint8_t>(1u << (b % 8))};
}
inline uint8_t test_bit(const uint8_t* base, const GirlBitTable& t, uint32_t girl, uint32_t n) {
  const GirlBit bit = girl_bit(t, girl, n);
  return bit.mask == 0 ? 0 : guest::load_u8(base, bit.byte) & bit.mask;
}
inline void set_bit(uint8_t* base, const GirlBitTable& t, uint32_t girl, uint32_t n) {
  const GirlBit bit = girl_bit(t, girl, n);
  if (bit.mask != 0) guest::store_u8(base, bit.byte, guest::load_u8(base, bit.byte) | bit.mask);
}
inline void clear_bit(uint8_t* base, const GirlBitTable& t, uint32_t girl, uint32_t n) {
  const GirlBit bit = girl_bit(t, girl, n);
  if (bit.mask != 0)
    guest::store_u8(base, bit.byte, guest::load_u8(base, bit.byte) & ~bit.mask & 0xFF);
}

constexpr uint32_t kProfileBits = 8 * records::kGirlProfileSize;

// Girl g's seen (n = 0) and owned (n = 1) bits in the state word at `word`:
// the 32-bit word holds two bits for each of the characters 0 to 15, so the
// item states stay within it for every character that has bits.
constexpr uint32_t kItemStateCharacters = 16;
constexpr GirlBitTable item_state_bits(uint32_t word) {
  return {word, 2, 4, 2, kItemStateCharacters};
}
// The collection byte (+288) and the type-17 collection word (+296) of the profiles.
constexpr GirlBitTable kCollectionByte{
    records::profile_field_address(offsetof(records::GirlProfile, collection), 0), kProfileBits, 1,
    8};
constexpr GirlBitTable kType17Bits{
    records::profile_field_address(offsetof(records::GirlProfile, type17_bits), 0), kProfileBits, 8,
    64};
// Flags 0 to 311 of the 40-byte flag sets, least significant bit first.
constexpr GirlBitTable kGirlFlags{
    records::state_field(offsetof(records::GameStateBlock, flag_sets)), 320, 1, 312};

// The item-state table: its address is the word at 0x82E53FE4.
constexpr uint32_t kItemStateTable = 0x82E53FE4;
constexpr uint32_t kSeenBit = 0, kOwnedBit = 1;
inline uint32_t item_state_word(const uint8_t* base, uint32_t item) {
  return guest::load_u32(base, kItemStateTable) + 4 * item;
}

// A girl argument (low byte of r); 255 stands for the current girl.
inline uint32_t girl_or_current(PPCContext& ctx, uint8_t* base, uint64_t r) {
  const uint32_t girl = guest::r32(r) & 0xFF;
  if (girl != records::kCurrentGirlArgument) return girl;
  sub_826CA8B0(ctx, base);
  return guest::r32(ctx.r3) & 0xFF;
}

}  // namespace velra::game::vacation
