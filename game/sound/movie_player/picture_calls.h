// Small helpers of the video component's picture routines: the store and
// option words of an instance, entry addresses and the error recorder (the
// decoder module lock is decoder_lock.h).
#pragma once

#include <cstdint>

#include "sound/movie_player/movie_player_records.h"
#include "sound/movie_player/decoder_lock.h"
#include "sound/movie_player/instance_check.h"
#include "sound/movie_player/picture_store_records.h"
#include "velra_pch.h"

namespace velra::game::movie_player::pictures {

inline uint32_t word(const uint8_t* base, uint32_t address) {
  return guest::load_u32(base, address);
}
inline int32_t sword(const uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(guest::load_u32(base, address));
}
inline void put(uint8_t* base, uint32_t address, uint32_t value) {
  guest::store_u32(base, address, value);
}

inline uint32_t store_of(const uint8_t* base, uint32_t instance) {
  return word(base, instance + MoviePlayer::kPictureStore);
}
inline uint32_t entry_at(uint32_t store, uint32_t i) {
  return store + PictureStore::kEntries + PictureBuffer::kSize * i;
}
inline uint32_t slot_at(uint32_t instance, uint32_t i) {
  return instance + FrameSlot::kFirst + FrameSlot::kSize * i;
}
// Entries the table uses: its count (+376), never more than the sixteen records.
inline uint32_t table_count(const uint8_t* base, uint32_t store) {
  const int32_t count = sword(base, store + PictureStore::kTableCount);
  if (count <= 0) return 0;
  return count > static_cast<int32_t>(PictureStore::kEntryCount) ? PictureStore::kEntryCount
                                                                 : static_cast<uint32_t>(count);
}

// Display order: true when the entry b comes before a, its first differing
// key of +72, +144, +140, +196 being smaller (compared signed).
inline bool comes_before(const uint8_t* base, uint32_t a, uint32_t b) {
  for (uint32_t key : {PictureBuffer::kSequence, PictureBuffer::kKey1, PictureBuffer::kKey2,
                       PictureBuffer::kKey3}) {
    const int32_t ka = sword(base, a + key);
    const int32_t kb = sword(base, b + key);
    if (ka != kb) return kb < ka;
  }
  return false;
}

inline int32_t coding_type(const uint8_t* base, uint32_t store) {
  return sword(base, store + PictureStore::kHeader + HeaderResults::kCodingType);
}

// Calls fn with r3 = a, r4 = b (the other argument registers as they are)
// and answers its r3.
inline uint32_t call2(PPCContext& ctx, uint8_t* base, PPCFunc* fn, uint32_t a, uint32_t b) {
  ctx.r3 = a;
  ctx.r4 = b;
  fn(ctx, base);
  return guest::r32(ctx.r3);
}

// Records code for the instance (0 = the module's record); answers code.
inline uint32_t record_error(PPCContext& ctx, uint8_t* base, uint32_t instance, uint32_t code) {
  ctx.r3 = instance;
  ctx.r4 = code;
  sub_829D0B90(ctx, base);
  return code;
}

}  // namespace velra::game::movie_player::pictures
