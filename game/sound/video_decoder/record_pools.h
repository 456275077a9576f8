// Fixed pools of guest records on the movie side of the streaming library.
// The movie side never allocates while a movie plays: the player arenas, the
// chunk information records and the settings entries each come from an array
// of eight records in guest data. Every such pool is an area that its start
// clears, an in-use count word, a capacity word, and the record array, whose
// records begin with their in-use word (0 = free). One engine serves them all;
// a pool is a row of addresses.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>

#include "ppc/guest.h"

namespace velra::game::video_decoder {

struct RecordPool {
  uint32_t area;         // guest address of the pool area
  uint32_t area_bytes;   // bytes the pool start clears from the area
  uint32_t count;        // guest address of the s32 count of records in use
  uint32_t capacity;     // guest address of the s32 capacity word
  uint32_t records;      // guest address of record 0
  uint32_t record_size;  // bytes per record; word +0 is the in-use word
  uint32_t slots;        // records the array holds

  constexpr uint32_t record(uint32_t i) const { return records + record_size * i; }
};

// Pool start: clears the area and sets the capacity to the array's size.
inline void reset_pool(uint8_t* base, const RecordPool& pool) {
  guest::fill_guest(base, pool.area, 0, pool.area_bytes);
  guest::store_u32(base, pool.capacity, pool.slots);
}

// The first record in array order whose in-use word is 0 among the first
// `capacity` records, or 0 when the capacity is 0 or negative or all are in
// use. The capacity word is guest data: a value above the array's size never
// sends the scan past the array.
inline uint32_t first_free_record(const uint8_t* base, const RecordPool& pool) {
  const int32_t capacity = static_cast<int32_t>(guest::load_u32(base, pool.capacity));
  const uint32_t limit = capacity <= 0 ? 0u : std::min(static_cast<uint32_t>(capacity), pool.slots);
  for (uint32_t i = 0; i < limit; ++i) {
    if (guest::load_u32(base, pool.record(i)) == 0) return pool.record(i);
  }
  return 0;
}

// Adds delta to the pool's count of records in use.
inline void add_to_count(uint8_t* base, const RecordPool& pool, int32_t delta) {
  guest::store_u32(base, pool.count,
                   guest::load_u32(base, pool.count) + static_cast<uint32_t>(delta));
}

inline int32_t records_in_use(const uint8_t* base, const RecordPool& pool) {
  return static_cast<int32_t>(guest::load_u32(base, pool.count));
}

// Takes the first free record: set_defaults(record) writes its values, the
// count goes up by one and the record is marked in use. Returns the record,
// or 0 (nothing changed) when none is free.
template <typename SetDefaults>
uint32_t take_record(uint8_t* base, const RecordPool& pool, SetDefaults&& set_defaults) {
  const uint32_t record = first_free_record(base, pool);
  if (record == 0) return 0;
  std::forward<SetDefaults>(set_defaults)(record);
  add_to_count(base, pool, 1);
  guest::store_u32(base, record, 1);
  return record;
}

// Gives a record back: its in-use word is cleared and the count goes down by
// one. Record 0 changes nothing.
inline void release_record(uint8_t* base, const RecordPool& pool, uint32_t record) {
  if (record == 0) return;
  guest::store_u32(base, record, 0);
  add_to_count(base, pool, -1);
}

// The three pools of the movie side.
// Player arenas: 156-byte records after a 24-byte header (count, capacity,
// report callback and user word, report count, pool flag); the area is 1,288
// bytes.
constexpr RecordPool kArenaPool{0x83DEE940, 1288, 0x83DEE940, 0x83DEE944, 0x83DEE958, 156, 8};
// Chunk information records: 76 bytes after the count, a spare word and the
// capacity.
constexpr RecordPool kChunkInfoPool{0x83DEE6C0, 620, 0x83DEE6C0, 0x83DEE6C8, 0x83DEE6CC, 76, 8};
// Settings entries: 36 bytes after the count and the capacity.
constexpr RecordPool kSettingsPool{0x83DEE560, 296, 0x83DEE560, 0x83DEE564, 0x83DEE568, 36, 8};

}  // namespace velra::game::video_decoder
