// The stable sort of the 48-byte statistics rows of a user-list result, by
// rank (unsigned; an unranked row, rank 0, sorts as 0xFFFFFFFF, so last).
// It is the buffered merge sort of the guest's standard library: runs of 32
// rows sorted by insertion, merged in passes through a temporary buffer, and
// merged in place with rotations where the buffer is too small. Every step is
// its own routine over guest row ranges [first, last); rows of equal key keep
// their order.
//
// The temporary buffer descriptor: +0 its own +4 (the iterator's handle),
// +4 buffer address (0 until the sort allocates it), +8 append position, +12
// rows appended, +16 capacity in rows. The caller frees the buffer at +4.
#include <initializer_list>

#include "online/lobby_screens/statistics_screen.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

constexpr uint32_t kRow = kStatsRowSize;
constexpr uint32_t kInsertionRun = 32;
constexpr uint32_t kBufferBegin = 4, kBufferNext = 8, kBufferRows = 12, kBufferCapacity = 16;

using Routine = void (*)(PPCContext&, uint8_t*);

uint32_t key(const uint8_t* base, uint32_t row) {
  const uint32_t rank = guest::load_u32(base, row + kStatsRowRank);
  return rank == 0 ? 0xFFFFFFFFu : rank;
}

uint32_t rows_between(uint32_t first, uint32_t last) { return (last - first) / kRow; }

// Calls a step with the given argument registers; r3 comes back.
uint32_t step(PPCContext& ctx, uint8_t* base, Routine routine,
              std::initializer_list<uint32_t> args) {
  uint64_t* regs[] = {&ctx.r3, &ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7, &ctx.r8};
  size_t i = 0;
  for (uint32_t a : args) *regs[i++] = a;
  routine(ctx, base);
  return guest::r32(ctx.r3);
}

void swap_rows(uint8_t* base, uint32_t a, uint32_t b) {
  for (uint32_t k = 0; k < kRow; k += 8) {
    const uint64_t x = guest::load_u64(base, a + k);
    guest::store_u64(base, a + k, guest::load_u64(base, b + k));
    guest::store_u64(base, b + k, x);
  }
}

void reverse_rows(uint8_t* base, uint32_t first, uint32_t last) {
  while (first != last && first != (last -= kRow)) {
    swap_rows(base, first, last);
    first += kRow;
  }
}

// First row of [first, last) whose key is not below k / is above k.
uint32_t lower_bound(const uint8_t* base, uint32_t first, uint32_t last, uint32_t k) {
  uint32_t n = rows_between(first, last);
  while (n > 0) {
    const uint32_t half = n / 2, mid = first + kRow * half;
    if (key(base, mid) < k) {
      first = mid + kRow;
      n -= half + 1;
    } else {
      n = half;
    }
  }
  return first;
}
uint32_t upper_bound(const uint8_t* base, uint32_t first, uint32_t last, uint32_t k) {
  uint32_t n = rows_between(first, last);
  while (n > 0) {
    const uint32_t half = n / 2, mid = first + kRow * half;
    if (!(k < key(base, mid))) {
      first = mid + kRow;
      n -= half + 1;
    } else {
      n = half;
    }
  }
  return first;
}

uint32_t buffer_capacity(const uint8_t* base, uint32_t descriptor) {
  return guest::load_u32(base, descriptor + kBufferBegin) == 0
             ? 0
             : guest::load_u32(base, descriptor + kBufferCapacity);
}

// The rows [first, last) appended to the emptied temporary buffer; the
// buffer's first row is returned.
uint32_t fill_buffer(PPCContext& ctx, uint8_t* base, uint32_t descriptor, uint32_t first,
                     uint32_t last) {
  const uint32_t begin = guest::load_u32(base, descriptor + kBufferBegin);
  guest::store_u32(base, descriptor + kBufferNext, begin);
  guest::store_u32(base, descriptor + kBufferRows, 0);
  for (uint32_t row = first; row != last; row += kRow)
    step(ctx, base, sub_825662A8, {descriptor, row});
  return begin;
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game::online;

// Stable sort of rows [r3, r4), r5 = their count, r6 = temporary-buffer
// descriptor. The buffer of +16 rows is allocated on the first call (none
// when it cannot be: every merge then works in place). Up to 32 rows are
// sorted by insertion; more are split at (count + 1) / 2, each half sorted
// (through the buffer when it holds a half, else by this sort again) and the
// halves merged.
PPC_FUNC_IMPL(__imp__sub_82565438) {
  const uint32_t first = guest::r32(ctx.r3), last = guest::r32(ctx.r4);
  const uint32_t count = guest::r32(ctx.r5), descriptor = guest::r32(ctx.r6);
  const uint32_t capacity = guest::load_u32(base, descriptor + kBufferCapacity);
  if (guest::load_u32(base, descriptor + kBufferBegin) == 0 && capacity != 0 &&
      capacity <= 0xFFFFFFFFu / kRow) {
    const uint32_t buffer = step(ctx, base, sub_829EEC10, {kRow * capacity, 0});
    guest::store_u32(base, descriptor + kBufferBegin, buffer);
    guest::store_u32(base, descriptor + kBufferNext, buffer);
    guest::store_u32(base, descriptor + kBufferRows, 0);
  }
  if (count <= kInsertionRun) {
    step(ctx, base, sub_82565BA8, {first, last});
    return;
  }
  const uint32_t count1 = (count + 1) / 2, count2 = count - count1;
  const uint32_t mid = first + kRow * count1;
  if (count1 <= buffer_capacity(base, descriptor)) {
    step(ctx, base, sub_825655E8, {first, mid, count1, descriptor});
    step(ctx, base, sub_825655E8, {mid, last, count2, descriptor});
  } else {
    step(ctx, base, sub_82565438, {first, mid, count1, descriptor});
    step(ctx, base, sub_82565438, {mid, last, count2, descriptor});
  }
  step(ctx, base, sub_82566010, {first, mid, last, count1, count2, descriptor});
}

// Buffered merge sort of rows [r3, r4), r5 = count (at most the buffer's
// capacity), r6 = descriptor: insertion sorts of 32-row runs, then merge
// passes of doubling runs into the buffer and back.
PPC_FUNC_IMPL(__imp__sub_825655E8) {
  const uint32_t first = guest::r32(ctx.r3), last = guest::r32(ctx.r4);
  const uint32_t count = guest::r32(ctx.r5), descriptor = guest::r32(ctx.r6);
  uint32_t run = first;
  for (uint32_t left = count; left >= kInsertionRun; left -= kInsertionRun) {
    step(ctx, base, sub_82565BA8, {run, run + kRow * kInsertionRun});
    run += kRow * kInsertionRun;
  }
  step(ctx, base, sub_82565BA8, {run, last});
  if (count > buffer_capacity(base, descriptor)) return;  // no room to merge through
  const uint32_t buffer = guest::load_u32(base, descriptor + kBufferBegin);
  for (uint32_t chunk = kInsertionRun; chunk < count; chunk *= 2) {
    step(ctx, base, sub_82565E10, {first, last, buffer, chunk, count});
    chunk *= 2;
    step(ctx, base, sub_82565E10, {buffer, buffer + kRow * count, first, chunk, count});
  }
}

// Insertion sort of rows [r3, r4) by key; equal keys keep their order.
PPC_FUNC_IMPL(__imp__sub_82565BA8) {
  const uint32_t first = guest::r32(ctx.r3), last = guest::r32(ctx.r4);
  if (first == last) return;
  uint8_t held[kRow];
  for (uint32_t next = first + kRow; next != last; next += kRow) {
    const uint32_t k = key(base, next);
    uint32_t hole = next;
    while (hole != first && k < key(base, hole - kRow)) hole -= kRow;
    if (hole == next) continue;
    guest::copy_from_guest(base, next, held, kRow);
    for (uint32_t at = next; at != hole; at -= kRow) guest::copy_guest(base, at, at - kRow, kRow);
    guest::copy_to_guest(base, hole, held, kRow);
  }
}

// Merges the sorted rows [r3, r4) and [r5, r6) forwards into r7 (outside
// the first range; it may end where the second begins); on equal keys the first range's row goes
// first. r3 = end of the rows written.
PPC_FUNC_IMPL(__imp__sub_82565D88) {
  uint32_t a = guest::r32(ctx.r3), b = guest::r32(ctx.r5);
  const uint32_t a_end = guest::r32(ctx.r4), b_end = guest::r32(ctx.r6);
  uint32_t out = guest::r32(ctx.r7);
  while (a != a_end && b != b_end) {
    if (key(base, b) < key(base, a)) {
      guest::copy_guest(base, out, b, kRow);
      b += kRow;
    } else {
      guest::copy_guest(base, out, a, kRow);
      a += kRow;
    }
    out += kRow;
  }
  out = step(ctx, base, sub_82566230, {a, a_end, out});
  ctx.r3 = step(ctx, base, sub_82566230, {b, b_end, out});
}

// One merge pass: r3..r4 = rows (r7 of them) made of sorted runs of r6 rows;
// each pair of runs is merged into the destination r5, a lone last run
// copied. r3 = end of the rows written.
PPC_FUNC_IMPL(__imp__sub_82565E10) {
  uint32_t first = guest::r32(ctx.r3);
  const uint32_t last = guest::r32(ctx.r4), chunk = guest::r32(ctx.r6);
  uint32_t out = guest::r32(ctx.r5), left = guest::r32(ctx.r7);
  while (chunk != 0 && left / 2 >= chunk) {
    const uint32_t mid = first + kRow * chunk, end = mid + kRow * chunk;
    out = step(ctx, base, sub_82565D88, {first, mid, mid, end, out});
    first = end;
    left -= 2 * chunk;
  }
  if (left <= chunk) {
    ctx.r3 = step(ctx, base, sub_82566230, {first, last, out});
    return;
  }
  const uint32_t mid = first + kRow * chunk;
  ctx.r3 = step(ctx, base, sub_82565D88, {first, mid, mid, last, out});
}

// Merges the adjacent sorted runs [r3, r4) and [r4, r5) of r6 and r7 rows
// in place, r8 = descriptor: through the buffer when it holds the shorter
// run that is copied out, else by splitting around a bound, rotating the
// middle pieces and merging both sides again.
PPC_FUNC_IMPL(__imp__sub_82566010) {
  const uint32_t first = guest::r32(ctx.r3), mid = guest::r32(ctx.r4), last = guest::r32(ctx.r5);
  const uint32_t count1 = guest::r32(ctx.r6), count2 = guest::r32(ctx.r7);
  const uint32_t descriptor = guest::r32(ctx.r8);
  if (count1 == 0 || count2 == 0) return;
  if (count1 + count2 == 2) {
    if (key(base, mid) < key(base, first)) swap_rows(base, first, mid);
    return;
  }
  const uint32_t capacity = buffer_capacity(base, descriptor);
  if (count1 <= count2 && count1 <= capacity) {
    const uint32_t buffer = fill_buffer(ctx, base, descriptor, first, mid);
    step(ctx, base, sub_82565D88, {buffer, buffer + kRow * count1, mid, last, first});
    return;
  }
  if (count2 <= capacity) {
    const uint32_t buffer = fill_buffer(ctx, base, descriptor, mid, last);
    step(ctx, base, sub_82566150, {first, mid, buffer, buffer + kRow * count2, last});
    return;
  }
  uint32_t first_n, last_n, count1_n, count2_n;
  if (count2 < count1) {
    count1_n = count1 / 2;
    first_n = first + kRow * count1_n;
    last_n = lower_bound(base, mid, last, key(base, first_n));
    count2_n = rows_between(mid, last_n);
  } else {
    count2_n = count2 / 2;
    last_n = mid + kRow * count2_n;
    first_n = upper_bound(base, first, mid, key(base, last_n));
    count1_n = rows_between(first, first_n);
  }
  const uint32_t mid_n = step(ctx, base, sub_82566380,
                              {first_n, mid, last_n, count1 - count1_n, count2_n, descriptor});
  step(ctx, base, sub_82566010, {first, first_n, mid_n, count1_n, count2_n, descriptor});
  step(ctx, base, sub_82566010,
       {mid_n, last_n, last, count1 - count1_n, count2 - count2_n, descriptor});
}

// Merges the sorted rows [r3, r4) and [r5, r6) backwards into the rows
// ending at r7 (the second range lies outside it; the first may end at
// r7's start); on equal keys the second range's row goes last. r3 = first
// row written.
PPC_FUNC_IMPL(__imp__sub_82566150) {
  const uint32_t a_begin = guest::r32(ctx.r3), b_begin = guest::r32(ctx.r5);
  uint32_t a = guest::r32(ctx.r4), b = guest::r32(ctx.r6), out = guest::r32(ctx.r7);
  while (a != a_begin && b != b_begin) {
    out -= kRow;
    if (key(base, b - kRow) < key(base, a - kRow)) {
      a -= kRow;
      guest::copy_guest(base, out, a, kRow);
    } else {
      b -= kRow;
      guest::copy_guest(base, out, b, kRow);
    }
  }
  while (b != b_begin) {
    out -= kRow;
    b -= kRow;
    guest::copy_guest(base, out, b, kRow);
  }
  // What is left of the first range already stands in place when it ends
  // where the output begins.
  while (a != a_begin && a != out) {
    out -= kRow;
    a -= kRow;
    guest::copy_guest(base, out, a, kRow);
  }
  if (a == out) out = a_begin;
  ctx.r3 = out;
}

// Copies rows [r3, r4) to r5 as six 64-bit words each, front to back;
// r3 = r5 + (r4 - r3).
PPC_FUNC_IMPL(__imp__sub_82566230) {
  const uint32_t first = guest::r32(ctx.r3), last = guest::r32(ctx.r4);
  uint32_t out = guest::r32(ctx.r5);
  for (uint32_t row = first; row != last; row += kRow, out += kRow) {
    for (uint32_t k = 0; k < kRow; k += 8)
      guest::store_u64(base, out + k, guest::load_u64(base, row + k));
  }
  ctx.r3 = out;
}

// Appends row r4 to the temporary buffer of descriptor r3 and advances its
// append position; r3 = the descriptor. A full buffer raises the guest trap
// and the row is not written (the sort never fills it past its capacity).
PPC_FUNC_IMPL(__imp__sub_825662A8) {
  const uint32_t descriptor = guest::r32(ctx.r3), row = guest::r32(ctx.r4);
  const uint32_t appended = guest::load_u32(base, descriptor + kBufferRows);
  if (guest::load_u32(base, descriptor + kBufferBegin) == 0 ||
      appended >= guest::load_u32(base, descriptor + kBufferCapacity)) {
    guest::trap(ctx, 0x16);
    ctx.r3 = descriptor;
    return;
  }
  const uint32_t next = guest::load_u32(base, descriptor + kBufferNext);
  guest::copy_guest(base, next, row, kRow);
  guest::store_u32(base, descriptor + kBufferNext, next + kRow);
  guest::store_u32(base, descriptor + kBufferRows, appended + 1);
  ctx.r3 = descriptor;
}

// Rotates the adjacent rows [r3, r4) and [r4, r5) (r6 and r7 rows) so that
// the second run comes first, r8 = descriptor: the shorter run goes through
// the buffer when it fits, else the rows are rotated in place. r3 = the new
// boundary, r3 + (r5 - r4).
PPC_FUNC_IMPL(__imp__sub_82566380) {
  const uint32_t first = guest::r32(ctx.r3), mid = guest::r32(ctx.r4), last = guest::r32(ctx.r5);
  const uint32_t count1 = guest::r32(ctx.r6), count2 = guest::r32(ctx.r7);
  const uint32_t descriptor = guest::r32(ctx.r8);
  const uint32_t capacity = buffer_capacity(base, descriptor);
  if (count1 <= count2 && count1 <= capacity && count1 != 0) {
    const uint32_t buffer = fill_buffer(ctx, base, descriptor, first, mid);
    const uint32_t moved = step(ctx, base, sub_82566230, {mid, last, first});
    step(ctx, base, sub_82566230, {buffer, buffer + kRow * count1, moved});
    ctx.r3 = moved;
    return;
  }
  if (count2 <= capacity && count2 != 0) {
    const uint32_t buffer = fill_buffer(ctx, base, descriptor, mid, last);
    const uint32_t moved = last - (mid - first);
    for (uint32_t from = mid, to = last; from != first;) {
      from -= kRow;
      to -= kRow;
      guest::copy_guest(base, to, from, kRow);
    }
    step(ctx, base, sub_82566230, {buffer, buffer + kRow * count2, first});
    ctx.r3 = moved;
    return;
  }
  ctx.r3 = step(ctx, base, sub_82566630, {first, mid, last});
}

// Rotates rows [r3, r5) in place so that the row at r4 comes first (three
// reversals); r3 = the new place of the row that was at r3.
PPC_FUNC_IMPL(__imp__sub_82566630) {
  const uint32_t first = guest::r32(ctx.r3), mid = guest::r32(ctx.r4), last = guest::r32(ctx.r5);
  reverse_rows(base, first, mid);
  reverse_rows(base, mid, last);
  reverse_rows(base, first, last);
  ctx.r3 = first + (last - mid);
}
