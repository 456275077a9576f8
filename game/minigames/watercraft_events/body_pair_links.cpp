// Links between two registered bodies of the race physics: a linked pair
// gets its pair block cleared and entered in the pair table, and each body's
// bit set in the other's link mask, so that the contact pass handles it.
// The pair table has 16 rows of 16 entries and the contact pass looks at the
// first 16 registry entries, so a link index from 16 on is refused like one
// outside the registry: it would write past the table.
#include "velra_pch.h"

namespace {

constexpr uint32_t kRegistryEntries = 0x82B4857C;  // address of the 12-byte entries
constexpr uint32_t kRegistryCount = 0x82B48584;
constexpr uint32_t kPairTable = 0x834F0990;  // 16 x 16 addresses of pair blocks
constexpr int32_t kPairRows = 16;
constexpr uint32_t kLinkIndex = 244;  // in a body
constexpr uint32_t kEntrySize = 12;
constexpr uint32_t kLinkMask = 4;  // in an entry

void set_link_bit(uint8_t* base, uint32_t entries, int32_t entry, int32_t bit) {
  const uint32_t word = entries + kEntrySize * static_cast<uint32_t>(entry) + kLinkMask +
                        4 * static_cast<uint32_t>(bit >> 5);
  guest::store_u32(base, word, guest::load_u32(base, word) | (1u << (bit & 31)));
}

}  // namespace

// r3 = body A, r4 = body B, r5 = the pair block (20 bytes).
PPC_FUNC_IMPL(__imp__sub_826526B0) {
  const uint32_t block = guest::r32(ctx.r5);
  const auto a = static_cast<int32_t>(guest::load_u32(base, guest::r32(ctx.r3) + kLinkIndex));
  const auto b = static_cast<int32_t>(guest::load_u32(base, guest::r32(ctx.r4) + kLinkIndex));
  const auto count = static_cast<int32_t>(guest::load_u32(base, kRegistryCount));
  const auto usable = [&](int32_t i) {
    return i >= 0 && int64_t{i} <= int64_t{count} - 1 && i < kPairRows;
  };
  if (!usable(a) || !usable(b) || a == b) return;
  guest::fill_guest(base, block, 0, 20);
  guest::store_u32(base, kPairTable + 4 * static_cast<uint32_t>(kPairRows * a + b), block);
  const uint32_t entries = guest::load_u32(base, kRegistryEntries);
  set_link_bit(base, entries, a, b);
  set_link_bit(base, entries, b, a);
}
