// The model data behind mesh work records: a group (one mesh of a model
// part) whose bindings all name one buffer object with the given data, so
// that the record builder yields records with that data address, with or
// without a parity word (the group is double-buffered: section `section`
// of the header's table names the same buffer object). The buffer lock
// tracker counts the builds (locks) and releases of each buffer object.
#pragma once

#include <cstdint>

#include "guest.h"
#include "velra_pch.h"

namespace velra::test::work_records {

constexpr uint32_t kTracker = 0x83C9B828;

// A fresh tracker with every lock record free. One frame stage is not
// enough: the tracker remembers the buffers locked exactly once in the frame
// before (they skip the spare count on their next lock), and that memory
// outlives two frames.
inline void reset_tracker(PPCContext& ctx, uint8_t* base) {
  for (int frame = 0; frame < 3; ++frame) {
    ctx.r3 = kTracker;
    sub_8262D0F8(ctx, base);
  }
}

// The buffer object of binding j of a group.
constexpr uint32_t group_buffer(uint32_t group, uint32_t j = 0) { return group + 0x800 + 0x20 * j; }

// Group at `group` (0x1000 bytes) of the model header d: `bindings`
// bindings, binding j on a buffer object of its own with data at data +
// stride x j and the binding word given; element 0 has the usage and
// format given. For a build with a
// parity word of 0, binding j takes section 0x100 + section + j of the
// header's table, which names the same buffer object.
inline void put_group(uint8_t* base, uint32_t d, uint32_t group, uint32_t bindings, uint32_t data,
                      uint32_t stride, uint32_t section, uint8_t usage, uint32_t format,
                      uint32_t binding_word = 0) {
  constexpr uint32_t kFirstSection = 0x100;
  const uint32_t list = group + 0x80;
  guest::store_u32(base, d + 0x14, 0x2000);  // buffer-index block
  guest::store_u32(base, d + 0x2000 + 0x20, kFirstSection);
  guest::store_u32(base, group, list);
  guest::store_u32(base, group + 4, bindings);
  guest::store_u32(base, group + 0x10, 1);
  guest::store_u32(base, group + 0x34, format);
  guest::store_u8(base, group + 0x39, usage);
  guest::store_u32(base, group + 0x20, 1);
  for (uint32_t j = 0; j < bindings; ++j) {
    const uint32_t object = group_buffer(group, j);
    guest::store_u32(base, list + 16 * j, section + j);
    guest::store_u32(base, list + 16 * j + 4, binding_word);
    guest::store_u32(base, list + 16 * j + 8, object);
    guest::store_u32(base, d + 0x24 + 16 * (kFirstSection + section + j), object - 12 - d);
    guest::store_u32(base, object + 0x18, data + stride * j);
    guest::store_u32(base, object + 0x1C, 0x1000);
  }
}

// The tracker's lock record of a buffer object, or 0.
inline uint32_t lock_record(const uint8_t* base, uint32_t object) {
  for (const uint32_t list : {kTracker + 8224, kTracker + 10276}) {
    const uint32_t n = guest::load_u32(base, list + 2048);
    for (uint32_t k = 0; k < n && k < 512; ++k) {
      const uint32_t r = guest::load_u32(base, list + 4 * k);
      if (guest::load_u32(base, r) == object) return r;
    }
  }
  return 0;
}
// Builds that locked the buffer, and releases that gave it back (its first
// lock holds a spare count).
inline int locks(const uint8_t* base, uint32_t object) {
  const uint32_t r = lock_record(base, object);
  return r ? static_cast<int>(guest::load_u32(base, r + 8)) : 0;
}
inline int unlocks(const uint8_t* base, uint32_t object) {
  const uint32_t r = lock_record(base, object);
  return r ? 1 + locks(base, object) - static_cast<int>(guest::load_u32(base, r + 4)) : 0;
}

// Over a group: the builds (locks of record 0's buffer), and the records
// released (of its first `records` bindings).
inline int group_builds(const uint8_t* base, uint32_t group) {
  return locks(base, group_buffer(group));
}
inline int group_released(const uint8_t* base, uint32_t group, uint32_t records) {
  int n = 0;
  for (uint32_t j = 0; j < records && j < 32; ++j) n += unlocks(base, group_buffer(group, j));
  return n;
}

}  // namespace velra::test::work_records
