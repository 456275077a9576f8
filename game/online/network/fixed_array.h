// The network layer's fixed-capacity inline array: up to N plain records of
// type T stored in place, followed by a big-endian u32 count. The owner puts
// its own fields right after the count; no heap storage is involved. The
// search results, the lobby's list of found sessions, the short id, address,
// property and context lists and the voice record's talker and byte buffers
// are all this one container.
//
// A count word above N (a damaged or foreign record) is read as N by every
// operation, so nothing outside the storage is read or written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ppc/ppc_context.h"
#include "ppc/ppc_memory.h"

namespace velra::game::online {

// Erase of slots first..last-1 over raw storage: the tail (slots last..count-1)
// moves down to slot first with an overlap-safe copy bounded by the
// (capacity - first) slots there are room for, and the count drops by
// last - first. Ranges outside 0..count change nothing.
inline void fixed_array_erase_bytes(uint8_t* storage, guest::be<uint32_t>& count_word,
                                    size_t element_size, uint32_t capacity, uint32_t first,
                                    uint32_t last) {
  const uint32_t count = count_word < capacity ? uint32_t{count_word} : capacity;
  if (first > last || last > count) return;
  const size_t room = (capacity - first) * element_size;
  const size_t length = (count - last) * element_size;
  if (length != 0 && length <= room)
    std::memmove(storage + first * element_size, storage + last * element_size, length);
  count_word = count - (last - first);
}

template <typename T, uint32_t N>
struct FixedArray {
  T items[N];
  guest::be<uint32_t> count;

  static constexpr uint32_t capacity = N;

  uint32_t size() const { return count < N ? uint32_t{count} : N; }
  bool full() const { return size() == N; }
  T& operator[](uint32_t i) { return items[i]; }
  const T& operator[](uint32_t i) const { return items[i]; }
  T* begin() { return items; }
  T* end() { return items + size(); }
  const T* begin() const { return items; }
  const T* end() const { return items + size(); }

  // Copies the value into slot `count`; a full array silently keeps what it has.
  bool append(const T& value) {
    const uint32_t n = size();
    if (n >= N) return false;
    items[n] = value;
    count = n + 1;
    return true;
  }

  void erase(uint32_t first, uint32_t last) {
    fixed_array_erase_bytes(reinterpret_cast<uint8_t*>(items), count, sizeof(T), N, first, last);
  }
  void erase(uint32_t i) { erase(i, i + 1); }

  // erase(0, count): nothing moves and the count becomes 0; an empty array is
  // not touched at all.
  void clear() {
    if (count != 0) erase(0, size());
  }
};

// The stand-alone clear routines of the instances: each is a row of
// fixed_array_clears.csv, r3 = the array's storage.
struct FixedArrayClearRow {
  uint32_t element_size = 0;
  uint32_t capacity = 0;
};

void fixed_array_clear(PPCContext& ctx, uint8_t* base, const FixedArrayClearRow& row);

}  // namespace velra::game::online
