// TaggedBlock: the common header of the data blocks of the game's packed
// resources. A block carries an 8-character tag and self-relative offsets
// that its preparation turns into guest addresses once per load.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::render_helpers {

using guest::be;

// The marker byte of a block of this kind and the one version it knows.
constexpr uint8_t kTaggedBlockMarker = 0xFF;
constexpr uint8_t kTaggedBlockVersion = 1;
// Characters of the tag compared at most.
constexpr uint32_t kTaggedBlockTagLength = 8;

struct TaggedBlock {
  char tag[8];               // +0 compared up to a 0 byte
  uint8_t marker;            // +8 kTaggedBlockMarker
  uint8_t prepared;          // +9 1 once the offsets are addresses
  uint8_t version;           // +10 kTaggedBlockVersion
  uint8_t pad11[9];          //
  be<uint32_t> entry_count;  // +20 u32 entries of the offset table
  uint8_t pad24[8];          //
  be<uint32_t> entry_table;  // +32 offset of the table, then its address
  be<uint32_t> optional_a;   // +36 offset or 0 (none), then an address
  be<uint32_t> optional_b;   // +40 the same
};
static_assert(offsetof(TaggedBlock, marker) == 8);
static_assert(offsetof(TaggedBlock, prepared) == 9);
static_assert(offsetof(TaggedBlock, version) == 10);
static_assert(offsetof(TaggedBlock, entry_count) == 20);
static_assert(offsetof(TaggedBlock, entry_table) == 32);
static_assert(offsetof(TaggedBlock, optional_b) == 40);
static_assert(sizeof(TaggedBlock) == 44);

}  // namespace velra::game::render_helpers
