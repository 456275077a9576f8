// The render-queue list sorts: element for element against a host model of
// the introsort on index arrays (median pivot, equal run, heap sort when the
// budget is spent, insertion sort up to 32), for equal keys, the 32 / 33
// boundary, budget 0, negative keys and NaN keys.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

// The sorts reorder the 4-byte pointers in this array; the 16-byte entries stay where they are,
// with the key in their first word.
constexpr uint32_t kArray = 0x83E00000;    // the pointer array
constexpr uint32_t kEntries = 0x83E10000;  // entry i at kEntries + 16 i

// Host model: `ids` index into `keys`; before(a, b) compares the keys.
template <typename Before>
struct Model {
  // A reference, so sorting rearranges the caller's index list in place.
  std::vector<uint32_t>& v;
  Before before;

  bool b(size_t i, size_t j) const { return before(v[i], v[j]); }
  // Two keys count as equal when neither is before the other. A NaN is therefore equal to every
  // float key, which makes the final order depend on the exact sequence of comparisons.
  bool eq(size_t i, size_t j) const { return !b(i, j) && !b(j, i); }
  // Leaves the median at y. The third comparison is needed because the second may bring a small
  // key to y: 3, 2, 1 becomes 2, 3, 1, then 2, 1, 3, then 1, 2, 3.
  void med(size_t x, size_t y, size_t z) {
    if (b(y, x)) std::swap(v[x], v[y]);
    if (b(z, y)) std::swap(v[y], v[z]);
    if (b(y, x)) std::swap(v[x], v[y]);
  }
  // Splits [f, l) around the pivot and returns the bounds of the run equal to it. Keys before the
  // run sort earlier and keys after it later, so the run itself needs no more sorting.
  std::pair<size_t, size_t> partition(size_t f, size_t l) {
    const size_t n = l - f, m = f + n / 2;
    // From 42 elements on, the pivot is a median of three medians. With f = 0 and n = 300, s is
    // 37: the triples are 0, 37, 74, then 113, 150, 187, then 225, 262, 299, and their medians at
    // 37, 150 and 262 meet at 150.
    if (n - 1 > 40) {
      const size_t s = n / 8;
      med(f, f + s, f + 2 * s);
      med(m - s, m, m + s);
      med(l - 1 - 2 * s, l - 1 - s, l - 1);
      med(f + s, m, l - 1 - s);
    } else {
      med(f, m, l - 1);
    }
    // The equal run [pf, pl) starts as the pivot alone and first takes in equal neighbours on both
    // sides.
    size_t pf = m, pl = m + 1;
    while (f < pf && eq(pf - 1, pf)) --pf;
    while (pl < l && eq(pl, pf)) ++pl;
    // [gf, l) and [f, gl) are still unexamined. Between them, [gl, pf) holds keys before the pivot
    // and [pl, gf) keys after it.
    size_t gf = pl, gl = pf;
    for (;;) {
      // Scans right past keys that belong there, appends equal ones to the run and stops at a key
      // that belongs on the left.
      for (; gf < l; ++gf) {
        if (b(pf, gf)) continue;
        if (b(gf, pf)) break;
        std::swap(v[pl++], v[gf]);
      }
      // The mirrored scan to the left; gl is one past the element under test, so gl == f means
      // this side is finished.
      for (; f < gl; --gl) {
        if (b(gl - 1, pf)) continue;
        if (b(pf, gl - 1)) break;
        std::swap(v[--pf], v[gl - 1]);
      }
      if (gl == f && gf == l) return {pf, pl};
      // No misplaced key is left on the left side to trade with, so the run moves up one place to
      // make room. With E for equal, E1 E2 G S turns into G E2 E1 S and then S E2 E1 G, which also
      // shows how equal keys lose their order.
      if (gl == f) {
        if (pl != gf) std::swap(v[pf], v[pl]);
        ++pl;
        std::swap(v[pf++], v[gf++]);
      } else if (gf == l) {
        if (--gl != --pf) std::swap(v[gl], v[pf]);
        std::swap(v[pf], v[--pl]);
      } else {
        // Both sides hold a misplaced key, so one swap settles the two.
        std::swap(v[gf++], v[--gl]);
      }
    }
  }
  // Sinks the hole to the bottom by pulling up the child that sorts later, then lets value climb
  // from there. Positions are relative to f, and value is a copy because its old slot may be
  // overwritten.
  void adjust(size_t f, size_t hole, size_t size, uint32_t value) {
    const size_t top = hole;
    size_t c = 2 * hole + 2;
    for (; c < size; c = 2 * hole + 2) {
      // c is the right child; the left one is taken only if the right sorts before it, so a tie
      // goes right.
      if (b(f + c, f + c - 1)) --c;
      v[f + hole] = v[f + c];
      hole = c;
    }
    // Here the hole has a left child and no right one, and that child is the last element of the
    // heap.
    if (c == size) {
      v[f + hole] = v[f + size - 1];
      hole = size - 1;
    }
    // The climb stops at top, since nodes above the starting hole are not part of this subheap.
    while (hole > top && before(v[f + (hole - 1) / 2], value)) {
      v[f + hole] = v[f + (hole - 1) / 2];
      hole = (hole - 1) / 2;
    }
    v[f + hole] = value;
  }
  void insertion(size_t f, size_t l) {
    for (size_t e = f + 1; e < l; ++e) {
      size_t p = e;
      // An element before the first one goes straight to the front. Otherwise the first element
      // stops the search below, which is why that loop needs no bounds check.
      if (b(e, f)) {
        p = f;
      } else {
        while (before(v[e], v[p - 1])) --p;
      }
      // Moves element e to p and shifts [p, e) up by one, keeping their order.
      std::rotate(v.begin() + static_cast<long>(p), v.begin() + static_cast<long>(e),
                  v.begin() + static_cast<long>(e) + 1);
    }
  }
  void sort(size_t f, size_t l, int32_t budget) {
    while (l - f > 32 && budget > 0) {
      auto [m1, m2] = partition(f, l);
      // The budget shrinks to about three quarters per partition: 300 gives 150 + 75 = 225, while
      // 3 gives 1 and then 0, after which longer ranges go to the heap sort.
      budget = budget / 2 + (budget / 2) / 2;
      // Recursing into the shorter side and looping on the longer one keeps the recursion depth
      // logarithmic.
      if (m1 - f < l - m2) {
        sort(f, m1, budget);
        f = m2;
      } else {
        sort(m2, l, budget);
        l = m1;
      }
    }
    if (l - f > 32) {
      const size_t n = l - f;
      // Builds the heap from the last parent back to the root, so both subtrees of a node are
      // heaps before it is adjusted.
      for (size_t h = n / 2; h-- > 0;) adjust(f, h, n, v[f + h]);
      // Moves the root, which sorts last, behind the shrinking heap and puts the displaced last
      // element back in from the top.
      for (size_t size = n; size > 1; --size) {
        const uint32_t value = v[f + size - 1];
        v[f + size - 1] = v[f];
        adjust(f, 0, size - 1, value);
      }
    } else if (l - f >= 2) {
      insertion(f, l);
    }
  }
};

class RenderListSortTest : public GameTest {
 protected:
  uint32_t entries = kEntries;  // entry i at entries + 16 i
  // Puts entries with the keys (as raw words) and the array 0..n-1.
  void put_keys(const std::vector<uint32_t>& words, uint32_t array = kArray) {
    for (uint32_t i = 0; i < words.size(); ++i) {
      put_u32(entries + 16 * i, words[i]);
      put_u32(array + 4 * i, entries + 16 * i);
    }
    // The word just past the array must survive the sort; run() checks it.
    put_u32(array + 4 * static_cast<uint32_t>(words.size()), 0xA5A5A5A5);  // guard
  }
  // Runs the sort over the whole array; returns the entry indices in order.
  std::vector<uint32_t> run(PPCFunc* sort, size_t n, int32_t budget, uint32_t array = kArray) {
    ctx.r3 = array;
    ctx.r4 = array + 4 * static_cast<uint32_t>(n);
    ctx.r5 = static_cast<uint32_t>(budget);
    ctx.r6 = 0;
    // The routine has to hand back the guest stack pointer unchanged.
    const uint64_t sp = ctx.r1;
    sort(ctx, base);
    EXPECT_EQ(ctx.r1, sp);
    EXPECT_EQ(u32(array + 4 * static_cast<uint32_t>(n)), 0xA5A5A5A5u);
    std::vector<uint32_t> out(n);
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t e = u32(array + 4 * i);
      // Checked before the division, which would round a damaged pointer to a plausible index.
      EXPECT_EQ((e - entries) % 16, 0u);
      out[i] = (e - entries) / 16;
    }
    return out;
  }
};

float as_float(uint32_t w) {
  float f;
  std::memcpy(&f, &w, 4);
  return f;
}
// Copies the bits instead of converting the value, as as_float does in the other direction.
uint32_t word(float f) {
  uint32_t w;
  std::memcpy(&w, &f, 4);
  return w;
}

enum class Kind { kAscendingFloat, kDescendingFloat, kAscendingInt };

struct SortCase {
  const char* name;
  Kind kind;
  std::vector<uint32_t> words;
  int32_t budget;  // -1: the element count, as the callers pass it
};

std::vector<uint32_t> model_sort(Kind kind, const std::vector<uint32_t>& words, int32_t budget) {
  std::vector<uint32_t> ids(words.size());
  std::iota(ids.begin(), ids.end(), 0u);
  // Each comparison lambda has its own type, so the generic lambda instantiates a Model for
  // whichever one it receives.
  auto run = [&](auto before) { Model<decltype(before)>{ids, before}.sort(0, ids.size(), budget); };
  switch (kind) {
    case Kind::kAscendingFloat:
      run([&](uint32_t a, uint32_t b) { return as_float(words[a]) < as_float(words[b]); });
      break;
    case Kind::kDescendingFloat:
      run([&](uint32_t a, uint32_t b) { return as_float(words[a]) > as_float(words[b]); });
      break;
    case Kind::kAscendingInt:
      run([&](uint32_t a, uint32_t b) {
        // The comparison must be signed: as an unsigned word, -1 would sort after every positive
        // key.
        return static_cast<int32_t>(words[a]) < static_cast<int32_t>(words[b]);
      });
      break;
  }
  return ids;
}

std::vector<uint32_t> float_words(std::initializer_list<float> keys) {
  std::vector<uint32_t> w;
  for (float k : keys) w.push_back(word(k));
  return w;
}
// n float keys from a small pseudo-random sequence over `spread` values.
std::vector<uint32_t> float_pattern(uint32_t n, uint32_t spread, float offset) {
  std::vector<uint32_t> w;
  // A fixed seed gives the same keys in every run.
  uint32_t x = 12345;
  for (uint32_t i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    // Takes the upper half of x, since the low bits of such a generator repeat quickly. A small
    // spread forces duplicates: spread 3 with offset 0 yields just 0, 1 and 2.
    w.push_back(word(static_cast<float>((x >> 16) % spread) + offset));
  }
  return w;
}
std::vector<uint32_t> int_pattern(uint32_t n, uint32_t spread, int32_t offset) {
  std::vector<uint32_t> w;
  uint32_t x = 777;
  for (uint32_t i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    w.push_back(static_cast<uint32_t>(static_cast<int32_t>((x >> 16) % spread) + offset));
  }
  return w;
}
std::vector<uint32_t> with_nans(std::vector<uint32_t> w, uint32_t every) {
  // Starts at index 0, so 150 keys with a step of 7 get 22 NaNs, the last at index 147.
  for (size_t i = 0; i < w.size(); i += every) w[i] = 0x7FC00000;
  return w;
}

PPCFunc* routine(Kind kind) {
  switch (kind) {
    case Kind::kAscendingFloat: return sub_824ED8B8;
    case Kind::kDescendingFloat: return sub_824EDA38;
    case Kind::kAscendingInt: return sub_824EDBB8;
  }
  return nullptr;
}

TEST_F(RenderListSortTest, MatchesTheIntrosortElementForElement) {
  const SortCase cases[] = {
      {"empty", Kind::kAscendingFloat, {}, -1},
      {"one", Kind::kAscendingInt, {5}, -1},
      {"equal keys 32", Kind::kAscendingFloat, float_pattern(32, 3, 0.0f), -1},
      {"equal keys 33", Kind::kAscendingFloat, float_pattern(33, 3, 0.0f), -1},
      {"equal keys 200", Kind::kDescendingFloat, float_pattern(200, 4, 0.5f), -1},
      {"wide median 300", Kind::kAscendingInt, int_pattern(300, 1000, 0), -1},
      {"budget 0 heap 40", Kind::kAscendingInt, int_pattern(40, 5, 0), 0},
      {"budget 0 heap 41 floats", Kind::kDescendingFloat, float_pattern(41, 9, -4.0f), 0},
      {"small budget", Kind::kAscendingFloat, float_pattern(500, 50, -20.0f), 3},
      {"negative floats", Kind::kAscendingFloat, float_pattern(120, 40, -30.25f), -1},
      {"negative ints", Kind::kAscendingInt, int_pattern(120, 200, -150), -1},
      {"descending negatives", Kind::kDescendingFloat, float_pattern(70, 25, -12.0f), -1},
      {"NaN keys", Kind::kAscendingFloat, with_nans(float_pattern(150, 30, -5.0f), 7), -1},
      {"NaN keys descending", Kind::kDescendingFloat, with_nans(float_pattern(90, 8, 0.0f), 3), -1},
      {"NaN heap", Kind::kAscendingFloat, with_nans(float_pattern(45, 6, 0.0f), 5), 0},
  };
  for (const SortCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t budget = c.budget < 0 ? static_cast<int32_t>(c.words.size()) : c.budget;
    put_keys(c.words);
    const std::vector<uint32_t> got = run(routine(c.kind), c.words.size(), budget);
    // Compares the whole permutation, so equal and NaN keys must also land where the model puts
    // them.
    EXPECT_EQ(got, model_sort(c.kind, c.words, budget));
    // Every entry is still there once.
    std::vector<uint32_t> sorted = got;
    std::sort(sorted.begin(), sorted.end());
    for (uint32_t i = 0; i < sorted.size(); ++i) ASSERT_EQ(sorted[i], i);
  }
}

TEST_F(RenderListSortTest, ArraysAtAndAcrossTheHighRegionSortTheSame) {
  // An array above the high region's start, one whose elements lie on both
  // sides of it, and entries above it give the element order of any other
  // array.
  const auto keys = float_pattern(300, 40, -10.0f);
  // One expected order serves all placements because the model never sees an address.
  const auto want = model_sort(Kind::kDescendingFloat, keys, 300);
  for (const auto& [array, at] :
       {std::pair{0xE0100000u, kEntries}, std::pair{0xE0000000u - 4 * 150, kEntries},
        std::pair{kArray, 0xE0200000u}}) {
    SCOPED_TRACE(std::to_string(array) + " " + std::to_string(at));
    // Must be set before put_keys and run, which both work out entry addresses from it.
    entries = at;
    put_keys(keys, array);
    EXPECT_EQ(run(sub_824EDA38, keys.size(), 300, array), want);
  }
}

TEST_F(RenderListSortTest, KeysComeOutInNumericOrder) {
  // Without NaNs the keys are in order, negative ones numerically.
  const auto ints = int_pattern(150, 300, -200);
  put_keys(ints);
  const auto got = run(sub_824EDBB8, ints.size(), 150);
  // Checks neighbours directly on the keys, independently of the host model.
  for (size_t i = 1; i < got.size(); ++i) {
    EXPECT_LE(static_cast<int32_t>(ints[got[i - 1]]), static_cast<int32_t>(ints[got[i]])) << i;
  }
  const auto floats = float_pattern(150, 300, -100.5f);
  put_keys(floats);
  const auto down = run(sub_824EDA38, floats.size(), 150);
  for (size_t i = 1; i < down.size(); ++i) {
    EXPECT_GE(as_float(floats[down[i - 1]]), as_float(floats[down[i]])) << i;
  }
}

TEST_F(RenderListSortTest, ShortRangesSortStablyAndLongerOnesDoNot) {
  // Up to 32 elements only the insertion sort runs: equal keys keep their
  // order. At 33 the partition step reorders equal keys.
  for (uint32_t n : {32u, 33u}) {
    SCOPED_TRACE(n);
    // Only the keys 0 and 1 occur, so nearly every element has equals whose order can be checked.
    const auto keys = float_pattern(n, 2, 0.0f);
    put_keys(keys);
    const auto got = run(sub_824ED8B8, n, static_cast<int32_t>(n));
    std::vector<uint32_t> stable(n);
    std::iota(stable.begin(), stable.end(), 0u);
    std::stable_sort(stable.begin(), stable.end(),
                     [&](uint32_t a, uint32_t b) { return as_float(keys[a]) < as_float(keys[b]); });
    if (n == 32) {
      EXPECT_EQ(got, stable);
    } else {
      EXPECT_NE(got, stable);
      EXPECT_EQ(got, model_sort(Kind::kAscendingFloat, keys, static_cast<int32_t>(n)));
    }
  }
}

TEST_F(RenderListSortTest, RotationMovesTheMiddleElementToTheFront) {
  struct Case {
    uint32_t middle, count;
    std::vector<uint32_t> want;
  };
  // A rotation splits into as many cycles as the greatest common divisor of middle and count: 2
  // for 2 of 6, 3 for 3 of 9, 1 for 5 of 7.
  const Case cases[] = {
      {2, 6, {2, 3, 4, 5, 0, 1}},  // two cycles
      {3, 9, {3, 4, 5, 6, 7, 8, 0, 1, 2}},
      {4, 5, {4, 0, 1, 2, 3}},        // one element to the front
      {5, 7, {5, 6, 0, 1, 2, 3, 4}},  // one cycle
      {0, 4, {0, 1, 2, 3}},           // nothing to move
      {4, 4, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.middle);
    // The elements are plain numbers here, so the result directly shows the index each one came
    // from.
    for (uint32_t i = 0; i < c.count; ++i) put_u32(kArray + 4 * i, i);
    ctx.r3 = kArray;
    ctx.r4 = kArray + 4 * c.middle;
    ctx.r5 = kArray + 4 * c.count;
    sub_824EF438(ctx, base);
    for (uint32_t i = 0; i < c.count; ++i) EXPECT_EQ(u32(kArray + 4 * i), c.want[i]) << i;
  }
}

TEST_F(RenderListSortTest, MedianAndHeapAdjustWorkOnTheirOwn) {
  // Median of three leaves the middle key in the middle.
  put_keys(float_words({3.0f, 1.0f, 2.0f}));
  ctx.r3 = kArray;
  ctx.r4 = kArray + 4;
  // The third argument points at the last element itself, not past it.
  ctx.r5 = kArray + 8;
  sub_824EEF40(ctx, base);
  EXPECT_EQ(u32(kArray + 0), kEntries + 16);
  EXPECT_EQ(u32(kArray + 4), kEntries + 32);
  EXPECT_EQ(u32(kArray + 8), kEntries + 0);
  // Heap adjust of the descending sort keeps the smallest key at the root:
  // children 5, 7 of hole 0 and the value 9 go down to the leaf of 5.
  put_keys(float_words({0.0f, 5.0f, 7.0f, 9.0f}));
  ctx.r3 = kArray;
  ctx.r4 = 0;
  // The heap has three elements; the value is entry 3, passed by pointer from outside it. Key 5
  // moves up to the root, and 9 stays in the slot it left because 5 is not greater than 9.
  ctx.r5 = 3;
  ctx.r6 = kEntries + 48;
  ctx.r7 = 0;
  sub_824EF188(ctx, base);
  EXPECT_EQ(u32(kArray + 0), kEntries + 16);
  EXPECT_EQ(u32(kArray + 4), kEntries + 48);
  EXPECT_EQ(u32(kArray + 8), kEntries + 32);
}

}  // namespace
}  // namespace velra::test
