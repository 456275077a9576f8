// The engine heap: set-up and its refusals, splitting, lazy merging, first and
// best fit, and a randomised run checked against a model of the heap.
#include <map>
#include <random>
#include <string>
#include <utility>

#include "core/engine_heap/engine_heap.h"
#include "game_test.h"

namespace velra::test {
namespace {

using velra::game::engine_heap_release;

// Calls the heap's set-up and allocation through guest registers and its release directly, then
// judges the result by reading block headers from guest memory. A block is a 16-byte header
// followed by its payload, and the next header lies at header + 16 + the rounded size. The heap
// record's first word holds the area and its second word chooses the search mode. Release leaves
// neighbouring blocks apart; a later allocation joins them while it searches, so several tests
// release first and then allocate to see the merge.
constexpr uint32_t kHeap = 0x82E54FD8;
constexpr uint32_t kArea = 0x83100000;

// The first three words of a block's header. The size does not count the 16 header bytes, and a
// nonzero last ends a walk over the blocks.
struct Header {
  uint32_t size, in_use, last;
};

class EngineHeapTest : public GameTest {
 protected:
  uint32_t set_up(uint32_t area, uint32_t length, uint32_t record = kHeap) {
    ctx.r3 = record;
    ctx.r4 = area;
    ctx.r5 = length;
    sub_827510B8(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  // Returns the payload address, 16 bytes past the block's header, or 0 when the request cannot be
  // met.
  uint32_t allocate(uint32_t size, uint32_t record = kHeap) {
    ctx.r3 = record;
    ctx.r4 = size;
    ctx.r5 = 2;
    sub_82751120(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  Header header(uint32_t at) const { return {u32(at), u32(at + 4), u32(at + 8)}; }
  // Selects best fit with 1 in the record's second word; 0 there means first fit.
  void best_fit() { put_u32(kHeap + 4, 1); }
};

TEST_F(EngineHeapTest, SetUpMakesOneFreeLastBlock) {
  EXPECT_EQ(set_up(kArea, 0x2F000), 1u);
  EXPECT_EQ(u32(kHeap), kArea);
  const Header h = header(kArea);
  // The whole area less one header: 0x2F000 - 0x10 = 0x2EFF0.
  EXPECT_EQ(h.size, 0x2EFF0u);
  EXPECT_EQ(h.in_use, 0u);
  EXPECT_EQ(h.last, 1u);
  EXPECT_EQ(set_up(kArea + 0x40000, 0x1000), 0u) << "a record is set up once";
}

TEST_F(EngineHeapTest, SetUpRefusalsWriteNothing) {
  const struct {
    // In turn: an area that is not on a 16-byte boundary, two lengths below the minimum of 32, and
    // a record whose first word is already set.
    uint32_t record_word, area, length;
  } cases[] = {{0, kArea + 8, 0x1000}, {0, kArea, 31}, {0, kArea, 16}, {0x1234, kArea, 0x1000}};
  for (const auto& c : cases) {
    put_u32(kHeap, c.record_word);
    // kArea + 8 is where the misaligned case would put its header, so both possible header
    // positions hold a pattern that a stray write would destroy.
    put_u32(kArea + 8, 0xAAAAAAAA);
    put_u32(kArea, 0xBBBBBBBB);
    EXPECT_EQ(set_up(c.area, c.length), 0u) << std::hex << c.area << " " << c.length;
    EXPECT_EQ(u32(kHeap), c.record_word);
    EXPECT_EQ(u32(kArea), 0xBBBBBBBBu);
    EXPECT_EQ(u32(kArea + 8), 0xAAAAAAAAu);
  }
  put_u32(kHeap, 0);
  EXPECT_EQ(set_up(kArea, 32 + 15), 1u) << "32 usable bytes are enough";
  // The length 47 is cut down to 32, which holds a header and 16 payload bytes.
  EXPECT_EQ(u32(kArea), 16u);
}

TEST_F(EngineHeapTest, AllocationSplitsOnlyWhenUnitsAreSpare) {
  const struct {
    uint32_t request;
    bool split;
    // The free block has 48 bytes, and a split costs the rounded request plus a 16-byte header.
    // Request 1 rounds to 16 and leaves 48 - 16 - 16 = 16; request 32 leaves exactly a header,
    // hence a free block of size 0; 40 rounds to 48 and leaves nothing to split.
    uint32_t rest_size;
  } cases[] = {{0, true, 32}, {40, false, 0}, {32, true, 0}, {48, false, 0}, {1, true, 16}};
  for (const auto& c : cases) {
    // A zero first word lets the same record be set up again for the next case.
    put_u32(kHeap, 0);
    ASSERT_EQ(set_up(kArea, 64), 1u);  // one free block of 48 bytes
    EXPECT_EQ(allocate(c.request), kArea + 16) << c.request;
    const Header used = header(kArea);
    // The header of a used block keeps the size as requested, so finding the next header needs the
    // rounding.
    EXPECT_EQ(used.size, c.request);
    EXPECT_EQ(used.in_use, 1u);
    EXPECT_EQ(used.last, c.split ? 0u : 1u);
    if (c.split) {
      const uint32_t rest = kArea + 16 + velra::game::engine_heap_round(c.request);
      const Header tail = header(rest);
      EXPECT_EQ(tail.size, c.rest_size) << c.request;
      EXPECT_EQ(tail.in_use, 0u);
      EXPECT_EQ(tail.last, 1u);
    }
    EXPECT_EQ(allocate(48), 0u) << "nothing of 48 bytes is left";
  }
}

TEST_F(EngineHeapTest, ReleasedNeighboursMergeOnTheNextSearch) {
  // With their headers the three blocks take 64, 48 and 64 bytes, which leaves a free tail block
  // of 32 bytes including its header.
  ASSERT_EQ(set_up(kArea, 208), 1u);
  const uint32_t a = allocate(40), b = allocate(20), c = allocate(48);
  ASSERT_EQ(a, kArea + 16);
  ASSERT_EQ(b, kArea + 80);
  ASSERT_EQ(c, kArea + 128);
  engine_heap_release(base, a);
  engine_heap_release(base, b);
  EXPECT_EQ(header(a - 16).size, 48u) << "released blocks take their rounded size";
  EXPECT_EQ(header(b - 16).size, 32u);
  EXPECT_EQ(header(b - 16).in_use, 0u) << "no merge on release";
  // 48 + 16 + 32 bytes are free at the start once merged.
  EXPECT_EQ(allocate(96), a);
  EXPECT_EQ(header(a - 16).size, 96u);
  // Releasing a header that is not in use changes nothing.
  engine_heap_release(base, c);
  // Taken after the first release of c, so the comparison covers just the second one.
  const auto before = bytes(kArea, 208);
  engine_heap_release(base, c);
  EXPECT_EQ(bytes(kArea, before.size()), before);
}

TEST_F(EngineHeapTest, BestFitTakesTheSmallestFittingBlockAndTheEarlierOfEqualOnes) {
  best_fit();
  ASSERT_EQ(set_up(kArea, 0x1000), 1u);
  uint32_t blocks[6];
  // The 16-byte blocks at the odd indexes stay in use and keep the released ones from merging with
  // each other.
  const uint32_t sizes[6] = {64, 16, 64, 16, 32, 16};
  for (int i = 0; i < 6; ++i) blocks[i] = allocate(sizes[i]);
  for (int i : {0, 2, 4}) engine_heap_release(base, blocks[i]);
  EXPECT_EQ(allocate(32), blocks[4]) << "the later, smaller block wins";
  // Blocks 0 and 2 both have 64 bytes. Taking 48 from block 0 leaves a free header of size 0
  // behind it, which a later search can merge back.
  EXPECT_EQ(allocate(48), blocks[0]) << "equal sizes keep the lower address";
  put_u32(kHeap + 4, 0);
  engine_heap_release(base, blocks[0]);
  engine_heap_release(base, blocks[4]);
  // 17 rounds to 32, which block 4 would fit exactly; block 0 is taken because it comes first in
  // the area.
  EXPECT_EQ(allocate(17), blocks[0]) << "first fit stops at the first block that fits";
}

TEST_F(EngineHeapTest, RequestsThatCannotBeMetReturnZero) {
  EXPECT_EQ(allocate(16), 0u) << "heap not set up";
  ASSERT_EQ(set_up(kArea, 256), 1u);
  // The largest request that does not wrap, 0xFFFFFFF0 bytes, is searched
  // like any other: it fails, and the merges of its search stay (48 + 16 +
  // 32 + 16 + 128 bytes, the whole heap free and last again).
  const uint32_t a = allocate(40), b = allocate(20);
  engine_heap_release(base, a);
  engine_heap_release(base, b);
  EXPECT_EQ(allocate(0xFFFFFFF0u), 0u);
  EXPECT_EQ(header(kArea).size, 240u);
  EXPECT_EQ(header(kArea).last, 1u);
  // 241 rounds up to 256, more than the 240 bytes an area of 256 can offer.
  EXPECT_EQ(allocate(241), 0u);
  // Rounding 0xFFFFFFF8 up to a multiple of 16 gives 2 to the power 32, which is 0 in 32 bits.
  EXPECT_EQ(allocate(0xFFFFFFF8u), 0u) << "a request near 4 GiB must not wrap to a tiny block";
  EXPECT_EQ(header(kArea).in_use, 0u);
  EXPECT_EQ(allocate(240), kArea + 16);
}

TEST_F(EngineHeapTest, RandomisedSequenceKeepsTheHeapSound) {
  constexpr uint32_t kLength = 0x4000;
  // The second area lies across the high region's start, so the walks step
  // from one side of it to the other.
  for (const auto& [mode, area] :
       {std::pair{0u, kArea}, std::pair{1u, kArea}, std::pair{0u, 0xE0000000u - kLength / 2},
        std::pair{1u, 0xE0000000u - kLength / 2}}) {
    SCOPED_TRACE(std::to_string(mode) + " " + std::to_string(area));
    put_u32(kHeap, 0);
    put_u32(kHeap + 4, mode);
    ASSERT_EQ(set_up(area, kLength), 1u);
    // The fixed seed makes a failing step repeatable, and both areas see the same sequence of
    // draws in a given mode as long as the heap answers alike.
    std::mt19937 random(1234 + mode);
    std::map<uint32_t, uint32_t> live;  // payload -> requested size
    std::map<uint32_t, uint32_t> stamps;
    for (int step = 0; step < 3000; ++step) {
      if (live.empty() || random() % 5 < 3) {
        // A quarter of the requests range up to 2047 bytes and the rest up to 159. Zero is
        // possible in both.
        const uint32_t size = random() % 4 == 0 ? random() % 2048 : random() % 160;
        const uint32_t payload = allocate(size);
        // A refused request is legitimate when the heap is full; the step then ends without the
        // header walk.
        if (payload == 0) continue;
        ASSERT_EQ(payload % 16, 0u);
        ASSERT_GE(payload, area + 16);
        ASSERT_LE(payload + size, area + kLength);
        // The new payload must end before the header of a live block, or its own header must start
        // after that block's rounded end.
        for (const auto& [p, n] : live) {
          ASSERT_TRUE(payload + size <= p - 16 ||
                      p + velra::game::engine_heap_round(n) <= payload - 16)
              << std::hex << payload << " overlaps " << p;
        }
        live[payload] = size;
        if (size >= 4) {  // payloads are the owners' to write
          put_u32(payload, static_cast<uint32_t>(step));
          stamps[payload] = static_cast<uint32_t>(step);
        }
      } else {
        auto it = live.begin();
        std::advance(it, random() % live.size());
        if (it->second >= 4) {
          // The stamp written at allocation must survive the splits and merges made around the
          // block since then.
          ASSERT_EQ(u32(it->first), stamps[it->first]) << "payload kept";
        }
        engine_heap_release(base, it->first);
        live.erase(it);
      }
      // Walk the headers: they tile the area exactly, one last block at the end,
      // and the used ones are exactly the live blocks.
      uint32_t at = area, used = 0, lasts = 0;
      for (;;) {
        const Header h = header(at);
        if (h.in_use) {
          // Checked before the lookup below, since indexing the map with an unknown address would
          // insert it.
          ASSERT_TRUE(live.count(at + 16)) << std::hex << at;
          ASSERT_EQ(live[at + 16], h.size);
          ++used;
        }
        lasts += h.last;
        at += 16 + velra::game::engine_heap_round(h.size);
        if (h.last) break;
        // Stops the walk if the last mark has been lost, before it reads headers beyond the area.
        ASSERT_LT(at, area + kLength);
      }
      ASSERT_EQ(at, area + kLength) << "blocks cover the whole area";
      ASSERT_EQ(lasts, 1u);
      // Together with the membership check above, equal counts mean that no live block is missing
      // from the walk.
      ASSERT_EQ(used, live.size());
    }
  }
}

}  // namespace
}  // namespace velra::test
