// qsort and bsearch over guest arrays with a guest comparison routine, called
// through the function table with r3, r4 = the two element addresses and
// answering <0, 0 or >0 in r3.
#include <vector>

#include "crt.h"

namespace {

class GuestArray {
 public:
  GuestArray(PPCContext& ctx, uint8_t* base, uint32_t first, uint32_t size, uint32_t compare)
      : ctx_(ctx), base_(base), first_(first), size_(size), compare_(compare), swap_(size) {}

  uint32_t at(uint32_t i) const { return first_ + i * size_; }

  int32_t compare(uint32_t a, uint32_t b) {
    ctx_.r3 = a;
    ctx_.r4 = b;
    guest::call_indirect(ctx_, base_, compare_);
    return static_cast<int32_t>(ctx_.r3);
  }

  void swap(uint32_t i, uint32_t j) {
    if (i == j) return;
    guest::copy_from_guest(base_, at(i), swap_.data(), size_);
    guest::copy_guest(base_, at(i), at(j), size_);
    guest::copy_to_guest(base_, at(j), swap_.data(), size_);
  }

  // Quicksort (middle pivot moved to the front, Hoare-style partition) with
  // insertion sort for short runs; the shorter side is sorted first so the
  // host stack stays shallow.
  void sort(uint32_t lo, uint32_t hi) {  // [lo, hi)
    while (hi - lo > 8) {
      swap(lo, lo + (hi - lo) / 2);
      uint32_t i = lo + 1, j = hi - 1;
      for (;;) {
        while (i <= j && compare(at(i), at(lo)) < 0) ++i;
        while (j > lo && compare(at(j), at(lo)) > 0) --j;
        if (i >= j) break;
        swap(i++, j--);
      }
      swap(lo, j);
      if (j - lo < hi - (j + 1)) {
        sort(lo, j);
        lo = j + 1;
      } else {
        sort(j + 1, hi);
        hi = j;
      }
    }
    for (uint32_t i = lo + 1; i < hi; ++i) {
      for (uint32_t k = i; k > lo && compare(at(k - 1), at(k)) > 0; --k) swap(k - 1, k);
    }
  }

 private:
  PPCContext& ctx_;
  uint8_t* base_;
  uint32_t first_, size_, compare_;
  std::vector<uint8_t> swap_;
};

}  // namespace

// qsort: r3 = array, r4 = count, r5 = element size, r6 = comparison routine.
// Not stable.
PPC_FUNC_IMPL(__imp__sub_829EC180) {
  const uint32_t first = guest::r32(ctx.r3);
  const uint32_t count = guest::r32(ctx.r4);
  const uint32_t size = guest::r32(ctx.r5);
  const uint32_t compare = guest::r32(ctx.r6);
  if (count < 2 || size == 0) return;
  guest::Frame frame(ctx, base, 128);
  GuestArray array(ctx, base, first, size, compare);
  array.sort(0, count);
}

// bsearch: r3 = key, r4 = sorted array, r5 = count, r6 = element size,
// r7 = comparison routine (called with the key first); the element or 0.
PPC_FUNC_IMPL(__imp__sub_829EE698) {
  const uint32_t key = guest::r32(ctx.r3);
  const uint32_t first = guest::r32(ctx.r4);
  const uint32_t count = guest::r32(ctx.r5);
  const uint32_t size = guest::r32(ctx.r6);
  const uint32_t compare = guest::r32(ctx.r7);
  uint32_t found = 0;
  {
    guest::Frame frame(ctx, base, 112);
    GuestArray array(ctx, base, first, size, compare);
    uint32_t lo = 0, hi = count;
    while (lo < hi) {
      const uint32_t mid = lo + (hi - lo) / 2;
      const int32_t order = array.compare(key, array.at(mid));
      if (order == 0) {
        found = array.at(mid);
        break;
      }
      if (order < 0)
        hi = mid;
      else
        lo = mid + 1;
    }
  }
  ctx.r3 = found;
}
