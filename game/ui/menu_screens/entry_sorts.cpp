// Draw-order sorts of the render queue's lists: arrays of 4-byte entry
// pointers ordered by the key word at each entry's +0. Each sort is an
// introspective sort (median-pivot quicksort that keeps the run of keys equal
// to the pivot out of both halves, heap sort once the depth budget is spent,
// insertion sort for ranges of 32 or fewer) with its comparison built in; the
// three orderings share one body and differ only in the comparison. Float keys
// compare ordered: a NaN key is neither before nor after any key, so it stays
// where the partition steps leave it, always inside the range. Equal keys keep
// the order these steps give them, which is the draw order the renderer sees.
#include <cstring>
#include <utility>

#include "guest.h"
#include "velra_pch.h"

namespace {

using guest::r32;

// One ordering: its key, its comparison (a before b) and its helper routines.
struct AscendingDepth {
  using Key = float;
  static Key key(const uint8_t* base, uint32_t entry) { return guest::load_f32(base, entry); }
  static bool less(Key a, Key b) { return a < b; }
  static constexpr PPCFunc* sort = sub_824ED8B8;
  static constexpr PPCFunc* partition = sub_824EDD38;
  static constexpr PPCFunc* median = sub_824EEF40;
  static constexpr PPCFunc* insertion = sub_824EE350;
  static constexpr PPCFunc* adjust = sub_824EEFE0;
};

struct DescendingDepth {
  using Key = float;
  static Key key(const uint8_t* base, uint32_t entry) { return guest::load_f32(base, entry); }
  static bool less(Key a, Key b) { return a > b; }
  static constexpr PPCFunc* sort = sub_824EDA38;
  static constexpr PPCFunc* partition = sub_824EE438;
  static constexpr PPCFunc* median = sub_824EF0E8;
  static constexpr PPCFunc* insertion = sub_824EEA50;
  static constexpr PPCFunc* adjust = sub_824EF188;
};

struct AscendingKey {
  using Key = int32_t;
  static Key key(const uint8_t* base, uint32_t entry) {
    return static_cast<int32_t>(guest::load_u32(base, entry));
  }
  static bool less(Key a, Key b) { return a < b; }
  static constexpr PPCFunc* sort = sub_824EDBB8;
  static constexpr PPCFunc* partition = sub_824EEB38;
  static constexpr PPCFunc* median = sub_824EF290;
  static constexpr PPCFunc* insertion = sub_824EEE58;
  static constexpr PPCFunc* adjust = sub_824EF330;
};

// Element reads and writes: an element is the guest address of an entry.
inline uint32_t get(uint8_t* base, uint32_t at) { return guest::load_u32(base, at); }
inline void put(uint8_t* base, uint32_t at, uint32_t value) { guest::store_u32(base, at, value); }
inline void swap(uint8_t* base, uint32_t a, uint32_t b) {
  const uint32_t t = get(base, a);
  put(base, a, get(base, b));
  put(base, b, t);
}

// The elements of one range for the inner loops: when the range lies on one
// side of the high region's start, one host offset serves every element.
struct GuestElements {
  uint8_t* base;
  uint32_t get(uint32_t at) const { return guest::load_u32(base, at); }
  void put(uint32_t at, uint32_t value) const { guest::store_u32(base, at, value); }
};
struct DirectElements {
  uint8_t* shifted;  // host address of element address 0 for this range
  uint32_t get(uint32_t at) const {
    uint32_t raw;
    std::memcpy(&raw, shifted + at, 4);
    return guest::byteswap(raw);
  }
  void put(uint32_t at, uint32_t value) const {
    const uint32_t raw = guest::byteswap(value);
    std::memcpy(shifted + at, &raw, 4);
  }
};
template <typename Elements>
void swap_elements(const Elements& e, uint32_t a, uint32_t b) {
  const uint32_t t = e.get(a);
  e.put(a, e.get(b));
  e.put(b, t);
}
// Runs body with the fastest element access that is right for [first, last).
template <typename Body>
void with_elements(uint8_t* base, uint32_t first, uint32_t last, Body&& body) {
  if (guest::crosses_high_region(first, last - first)) {
    body(GuestElements{base});
  } else {
    body(DirectElements{guest::host_ptr(base, first) - first});
  }
}

constexpr int32_t kInsertionMax = 32;

template <typename Order>
struct EntrySort {
  using Key = typename Order::Key;

  // The key of the element at `at`, and element a before element b (a, b:
  // addresses of elements).
  static Key key_at(uint8_t* base, uint32_t at) { return Order::key(base, get(base, at)); }
  static bool before(uint8_t* base, uint32_t a, uint32_t b) {
    return Order::less(key_at(base, a), key_at(base, b));
  }
  template <typename Elements>
  static Key key_in(const uint8_t* base, const Elements& e, uint32_t at) {
    return Order::key(base, e.get(at));
  }
  template <typename Elements>
  static bool before_in(const uint8_t* base, const Elements& e, uint32_t a, uint32_t b) {
    return Order::less(key_in(base, e, a), key_in(base, e, b));
  }

  // r3 = first, r4 = last, r5 = depth budget, r6 = comparison byte.
  static void sort(PPCContext& ctx, uint8_t* base) {
    uint32_t first = r32(ctx.r3), last = r32(ctx.r4);
    auto budget = static_cast<int32_t>(r32(ctx.r5));
    const uint32_t cmp = r32(ctx.r6) & 0xFF;
    guest::Frame frame(ctx, base, 112);
    const uint32_t run = frame.local(80);  // {first of the equal run, its end}
    auto count = [&] { return static_cast<int32_t>(last - first) >> 2; };
    while (count() > kInsertionMax && budget > 0) {
      ctx.r3 = run;
      ctx.r4 = first;
      ctx.r5 = last;
      ctx.r6 = cmp;
      Order::partition(ctx, base);
      const uint32_t m1 = get(base, run), m2 = get(base, run + 4);
      budget = budget / 2 + (budget / 2) / 2;
      ctx.r5 = static_cast<uint32_t>(budget);
      ctx.r6 = cmp;
      if (static_cast<int32_t>(m1 - first) < static_cast<int32_t>(last - m2)) {
        ctx.r3 = first;
        ctx.r4 = m1;
        Order::sort(ctx, base);
        first = m2;
      } else {
        ctx.r3 = m2;
        ctx.r4 = last;
        Order::sort(ctx, base);
        last = m1;
      }
    }
    if (count() > kInsertionMax) {
      const auto n = static_cast<uint32_t>(count());
      for (int32_t hole = static_cast<int32_t>(n / 2) - 1; hole >= 0; --hole) {
        adjust_call(ctx, base, first, static_cast<uint32_t>(hole), n,
                    get(base, first + 4 * static_cast<uint32_t>(hole)), cmp);
      }
      for (uint32_t size = n; size > 1; --size) {
        const uint32_t end = first + 4 * (size - 1);
        const uint32_t value = get(base, end);
        put(base, end, get(base, first));
        adjust_call(ctx, base, first, 0, size - 1, value, cmp);
      }
    } else if (count() >= 2) {
      ctx.r3 = first;
      ctx.r4 = last;
      ctx.r5 = cmp;
      Order::insertion(ctx, base);
    }
  }

  static void adjust_call(PPCContext& ctx, uint8_t* base, uint32_t first, uint32_t hole,
                          uint32_t size, uint32_t value, uint32_t cmp) {
    ctx.r3 = first;
    ctx.r4 = hole;
    ctx.r5 = size;
    ctx.r6 = value;
    ctx.r7 = cmp;
    Order::adjust(ctx, base);
  }

  static void median_call(PPCContext& ctx, uint8_t* base, uint32_t a, uint32_t b, uint32_t c) {
    ctx.r3 = a;
    ctx.r4 = b;
    ctx.r5 = c;
    Order::median(ctx, base);
  }

  // r3 = result {first of the equal run, one past its end}, r4 = first,
  // r5 = last, r6 = comparison byte.
  static void partition(PPCContext& ctx, uint8_t* base) {
    const uint32_t result = r32(ctx.r3), first = r32(ctx.r4), last = r32(ctx.r5);
    const auto n = static_cast<int32_t>(last - first) >> 2;
    const uint32_t mid = first + 4 * static_cast<uint32_t>(n / 2);
    const uint32_t end = last - 4;
    if (n - 1 > 40) {
      const uint32_t step = 4 * static_cast<uint32_t>(n / 8);
      median_call(ctx, base, first, first + step, first + 2 * step);
      median_call(ctx, base, mid - step, mid, mid + step);
      median_call(ctx, base, end - 2 * step, end - step, end);
      median_call(ctx, base, first + step, mid, end - step);
    } else {
      median_call(ctx, base, first, mid, end);
    }

    uint32_t run_first = mid, run_last = mid + 4;
    with_elements(base, first, last, [&](auto e) {
      const auto run = scan(base, e, first, last, mid);
      run_first = run.first;
      run_last = run.second;
    });
    put(base, result, run_first);
    put(base, result + 4, run_last);
  }

  // The partition's scans after the medians: the run of keys equal to the
  // pivot (the element at mid) grows outwards, smaller keys end below it and
  // larger ones above. Returns the run {its first element, one past its end};
  // works in locals only, which the element stores cannot be taken to change.
  template <typename Elements>
  static std::pair<uint32_t, uint32_t> scan(uint8_t* base, const Elements e, uint32_t first,
                                            uint32_t last, uint32_t mid) {
    auto equal = [&](uint32_t a, uint32_t b) {
      return !before_in(base, e, a, b) && !before_in(base, e, b, a);
    };
    uint32_t run_first = mid, run_last = mid + 4;
    while (first < run_first && equal(run_first - 4, run_first)) run_first -= 4;
    while (run_last < last && equal(run_last, run_first)) run_last += 4;

    // The pivot is the element at the run's start; its key is read again
    // whenever another element takes that place.
    uint32_t up = run_last, down = run_first;
    for (;;) {
      Key pivot = key_in(base, e, run_first);
      for (; up < last; up += 4) {
        const Key k = key_in(base, e, up);
        if (Order::less(pivot, k)) continue;
        if (Order::less(k, pivot)) break;
        swap_elements(e, run_last, up);
        run_last += 4;
      }
      for (; first < down; down -= 4) {
        const Key k = key_in(base, e, down - 4);
        if (Order::less(k, pivot)) continue;
        if (Order::less(pivot, k)) break;
        run_first -= 4;
        swap_elements(e, run_first, down - 4);
        pivot = k;
      }
      if (down == first && up == last) break;
      if (down == first) {
        // Only elements after the pivot are left below: the stopped upper
        // element goes under the run, which moves up one place.
        if (run_last != up) swap_elements(e, run_first, run_last);
        run_last += 4;
        swap_elements(e, run_first, up);
        run_first += 4;
        up += 4;
      } else if (up == last) {
        // The mirror image: the stopped lower element goes above the run.
        down -= 4;
        run_first -= 4;
        if (down != run_first) swap_elements(e, down, run_first);
        run_last -= 4;
        swap_elements(e, run_first, run_last);
      } else {
        down -= 4;
        swap_elements(e, up, down);
        up += 4;
      }
    }
    return {run_first, run_last};
  }

  // r3, r4, r5 = three elements, ordered so that r4 holds their median.
  static void median(PPCContext& ctx, uint8_t* base) {
    const uint32_t a = r32(ctx.r3), b = r32(ctx.r4), c = r32(ctx.r5);
    if (before(base, b, a)) swap(base, a, b);
    if (before(base, c, b)) swap(base, b, c);
    if (before(base, b, a)) swap(base, a, b);
  }

  // r3 = first, r4 = last, r5 = comparison byte.
  static void insertion(PPCContext& ctx, uint8_t* base) {
    const uint32_t first = r32(ctx.r3), last = r32(ctx.r4);
    if (first == last) return;
    with_elements(base, first, last, [&](const auto elements) {
      for (uint32_t e = first + 4; e < last; e += 4) {
        uint32_t p = e;
        if (before_in(base, elements, e, first)) {
          p = first;
        } else {
          const Key value = key_in(base, elements, e);
          while (Order::less(value, key_in(base, elements, p - 4))) p -= 4;
        }
        if (p != e) {
          ctx.r3 = p;
          ctx.r4 = e;
          ctx.r5 = e + 4;
          sub_824EF438(ctx, base);
        }
      }
    });
  }

  // r3 = first, r4 = hole index, r5 = heap size, r6 = value, r7 = comparison
  // byte. Sifts the hole down to a leaf along the children that come later,
  // then lifts the value back up to its place.
  static void adjust(PPCContext& ctx, uint8_t* base) {
    const uint32_t first = r32(ctx.r3), size = r32(ctx.r5), value = r32(ctx.r6);
    uint32_t hole = r32(ctx.r4);
    const uint32_t top = hole;
    auto at = [&](uint32_t i) { return first + 4 * i; };
    uint32_t c = 2 * hole + 2;
    for (; c < size; c = 2 * hole + 2) {
      if (before(base, at(c), at(c - 1))) --c;
      put(base, at(hole), get(base, at(c)));
      hole = c;
    }
    if (c == size) {
      put(base, at(hole), get(base, at(size - 1)));
      hole = size - 1;
    }
    while (hole > top) {
      const uint32_t parent = (hole - 1) / 2;
      if (!Order::less(key_at(base, at(parent)), Order::key(base, value))) break;
      put(base, at(hole), get(base, at(parent)));
      hole = parent;
    }
    put(base, at(hole), value);
  }
};

}  // namespace

// ---- Ascending float key (list 1): r3 = first, r4 = last, r5 = depth
// budget (the callers pass the element count), r6 = comparison byte.
PPC_FUNC_IMPL(__imp__sub_824ED8B8) { EntrySort<AscendingDepth>::sort(ctx, base); }
// Partition step of the ascending float sort.
PPC_FUNC_IMPL(__imp__sub_824EDD38) { EntrySort<AscendingDepth>::partition(ctx, base); }
// Median of three of the ascending float sort.
PPC_FUNC_IMPL(__imp__sub_824EEF40) { EntrySort<AscendingDepth>::median(ctx, base); }
// Insertion sort of the ascending float sort.
PPC_FUNC_IMPL(__imp__sub_824EE350) { EntrySort<AscendingDepth>::insertion(ctx, base); }
// Heap adjust of the ascending float sort.
PPC_FUNC_IMPL(__imp__sub_824EEFE0) { EntrySort<AscendingDepth>::adjust(ctx, base); }

// ---- Descending float key (lists 3 and 5), registers as above.
PPC_FUNC_IMPL(__imp__sub_824EDA38) { EntrySort<DescendingDepth>::sort(ctx, base); }
// Partition step of the descending float sort.
PPC_FUNC_IMPL(__imp__sub_824EE438) { EntrySort<DescendingDepth>::partition(ctx, base); }
// Median of three of the descending float sort.
PPC_FUNC_IMPL(__imp__sub_824EF0E8) { EntrySort<DescendingDepth>::median(ctx, base); }
// Insertion sort of the descending float sort.
PPC_FUNC_IMPL(__imp__sub_824EEA50) { EntrySort<DescendingDepth>::insertion(ctx, base); }
// Heap adjust of the descending float sort.
PPC_FUNC_IMPL(__imp__sub_824EF188) { EntrySort<DescendingDepth>::adjust(ctx, base); }

// ---- Ascending signed 32-bit key (lists 0, 2 and 4), registers as above.
PPC_FUNC_IMPL(__imp__sub_824EDBB8) { EntrySort<AscendingKey>::sort(ctx, base); }
// Partition step of the signed key sort.
PPC_FUNC_IMPL(__imp__sub_824EEB38) { EntrySort<AscendingKey>::partition(ctx, base); }
// Median of three of the signed key sort.
PPC_FUNC_IMPL(__imp__sub_824EF290) { EntrySort<AscendingKey>::median(ctx, base); }
// Insertion sort of the signed key sort.
PPC_FUNC_IMPL(__imp__sub_824EEE58) { EntrySort<AscendingKey>::insertion(ctx, base); }
// Heap adjust of the signed key sort.
PPC_FUNC_IMPL(__imp__sub_824EF330) { EntrySort<AscendingKey>::adjust(ctx, base); }

// ---- Rotation of [r3, r5) that makes the element at r4 the first one and
// keeps the order within [r3, r4) and [r4, r5): the range is walked in
// gcd(count, shift) cycles, each moving its elements back by the shift.
PPC_FUNC_IMPL(__imp__sub_824EF438) {
  const uint32_t first = r32(ctx.r3), middle = r32(ctx.r4), last = r32(ctx.r5);
  const uint32_t shift = (middle - first) / 4, count = (last - first) / 4;
  if (shift != 0 && count == shift + 1) {
    // One element to the front (the insertion sorts' case): the cycle walk
    // comes to one move of the block above it.
    const uint32_t moved = get(base, middle);
    guest::copy_guest(base, first + 4, first, 4 * shift);
    put(base, first, moved);
    return;
  }
  uint32_t g = count;
  for (uint32_t f = shift; f != 0;) {
    const uint32_t t = g % f;
    g = f;
    f = t;
  }
  if (g >= count) return;
  for (uint32_t k = g; k > 0; --k) {
    const uint32_t hole = first + 4 * (k - 1);
    const uint32_t saved = get(base, hole);
    uint32_t next = hole;
    uint32_t from = next + 4 * shift == last ? first : next + 4 * shift;
    while (from != hole) {
      put(base, next, get(base, from));
      next = from;
      const uint32_t left = (last - from) / 4;
      from = shift < left ? from + 4 * shift : first + 4 * (shift - left);
    }
    put(base, next, saved);
  }
}
