// BoundedEntryArray: a fixed array of 4-byte entries in guest memory, filled
// front to back during a frame and rewound as a whole. The render queue at
// 0x83DC8780 holds six of them; the queue owns their storage and rewinds them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"

namespace velra::game::online {

struct BoundedEntryArray {
  guest::be<uint32_t> begin;     // +0 entry storage, 0 while none is allocated
  guest::be<uint32_t> capacity;  // +4 entries the storage holds
  guest::be<uint32_t> next;      // +8 next free entry; begin after a rewind
  guest::be<uint32_t> requests;  // +12 requests since the rewind, granted or refused
};
static_assert(offsetof(BoundedEntryArray, capacity) == 4);
static_assert(offsetof(BoundedEntryArray, next) == 8);
static_assert(offsetof(BoundedEntryArray, requests) == 12);
static_assert(sizeof(BoundedEntryArray) == 16);

}  // namespace velra::game::online
