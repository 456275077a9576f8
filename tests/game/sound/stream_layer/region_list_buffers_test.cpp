// Region-list buffers: the reset that links the node array, appends and
// front-inserts with and without merging, running out of nodes, wrong kinds,
// availability, and the bounds on an empty node array and a broken list.
#include "sound/streaming/buffer_object_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kObject = sl::kRegionListPool + 48 * 3;
constexpr uint32_t kNodes = 0x40700000;
constexpr uint32_t kRegion = 0x40500000, kResult = 0x40500010;
constexpr uint32_t kReset = 0x829B41B0, kCommit = 0x829B4948, kGiveBack = 0x829B4980,
                   kAvailable = 0x829B49B8, kAcquire = 0x829B4908, kQuery = 0x829B4830;

class RegionListBuffersTest : public BufferObjectTest {
 protected:
  // An object in use over `count` nodes, reset.
  void make(bool merge, int32_t count) {
    put_u8(kObject + 4, 1);
    put_u8(kObject + 5, merge ? 1 : 0);
    put_u32(kObject + 12, kNodes);
    put_u32(kObject + 16, static_cast<uint32_t>(count));
    call(0x829B4788, kObject, kNotifyHook, kNotifyUser);
    call(kReset, kObject);
  }
  void commit(uint32_t kind, uint32_t address, int32_t length) {
    put_region(kRegion, address, length);
    call(kCommit, kObject, kind, kRegion);
  }
  void give_back(uint32_t kind, uint32_t address, int32_t length) {
    put_region(kRegion, address, length);
    call(kGiveBack, kObject, kind, kRegion);
  }
  // The regions of list kind, front to back.
  std::vector<std::pair<uint32_t, int32_t>> list(uint32_t kind) const {
    std::vector<std::pair<uint32_t, int32_t>> regions;
    for (uint32_t node = u32(kObject + 24 + 4 * kind); node != 0 && regions.size() < 64;
         node = u32(node)) {
      regions.push_back(region(node + 8));
    }
    return regions;
  }
  // Acquire of at most `most` bytes of kind into kResult.
  std::pair<uint32_t, int32_t> acquire(uint32_t kind, int32_t most) {
    put_region(kResult, 0xBADBAD, 0x7777);
    call(kAcquire, kObject, kind, static_cast<uint32_t>(most), kResult);
    return region(kResult);
  }
  using Regions = std::vector<std::pair<uint32_t, int32_t>>;
};

TEST_F(RegionListBuffersTest, ResetPutsEveryNodeOnTheFreeListInArrayOrder) {
  put_u32(kObject + 28, 0x1234);
  put_u32(kNodes + 8, 0x5555);
  make(false, 3);
  EXPECT_EQ(u32(kObject + 20), kNodes);
  EXPECT_EQ(u32(kNodes), kNodes + 16);
  EXPECT_EQ(u32(kNodes + 16), kNodes + 32);
  EXPECT_EQ(u32(kNodes + 32), 0u);
  EXPECT_EQ(u32(kNodes + 8), 0u);
  for (uint32_t kind = 0; kind < 4; ++kind) EXPECT_EQ(u32(kObject + 24 + 4 * kind), 0u);
}

// An array of no nodes (or a negative count) gives an empty free list and
// writes no node; the word where node 0 would be stays.
TEST_F(RegionListBuffersTest, AnEmptyNodeArrayIsNeverWritten) {
  for (const int32_t count : {0, -1}) {
    put_u32(kNodes, 0xC0DEC0DE);
    put_u32(kNodes + 8, 0xC0DEC0DE);
    make(true, count);
    EXPECT_EQ(u32(kObject + 20), 0u);
    EXPECT_EQ(u32(kNodes), 0xC0DEC0DEu);
    EXPECT_EQ(u32(kNodes + 8), 0xC0DEC0DEu);
    notifies.clear();
    commit(1, 0x1000, 16);
    EXPECT_EQ(list(1), Regions{});
    EXPECT_EQ(notifies.size(), 1u) << "no node for the region";
  }
}

TEST_F(RegionListBuffersTest, MergeModeJoinsContiguousRegionsAtEitherEnd) {
  struct Case {
    bool merge;
    Regions appended, given_back;
  } cases[] = {
      {true, {{0x1000, 32}, {0x2000, 16}}, {{0x0F00, 0x120}, {0x2000, 16}}},
      {false,
       {{0x1000, 16}, {0x1010, 16}, {0x2000, 16}},
       {{0x0F00, 0x100}, {0x1000, 16}, {0x1010, 16}, {0x2000, 16}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.merge);
    make(c.merge, 8);
    commit(2, 0x1000, 16);
    commit(2, 0x1010, 16);
    commit(2, 0x2000, 16);
    EXPECT_EQ(list(2), c.appended);
    give_back(2, 0x0F00, 0x100);  // ends where the first region begins
    EXPECT_EQ(list(2), c.given_back);
    EXPECT_TRUE(notifies.empty());
  }
}

TEST_F(RegionListBuffersTest, OutOfNodesWrongKindsAndEmptyRegionsAreRefused) {
  make(false, 2);
  commit(0, 0x1000, 16);
  give_back(0, 0x3000, 16);
  EXPECT_TRUE(notifies.empty());
  commit(0, 0x4000, 16);  // no node left
  give_back(1, 0x5000, 16);
  EXPECT_EQ(notifies.size(), 2u);
  commit(4, 0x6000, 16);
  give_back(0xFFFFFFFF, 0x6000, 16);
  EXPECT_EQ(notifies.size(), 4u);
  commit(0, 0x7000, 0);
  give_back(0, 0, 16);
  EXPECT_EQ(notifies.size(), 4u);
  EXPECT_EQ(list(0), (Regions{{0x3000, 16}, {0x1000, 16}}));
  EXPECT_EQ(list(1), Regions{});
}

// A list whose links run in a circle ends the walk at the node count: the
// append reports instead of walking on.
TEST_F(RegionListBuffersTest, AppendingToABrokenListEnds) {
  make(true, 4);
  commit(1, 0x1000, 16);
  const uint32_t head = u32(kObject + 28);
  put_u32(head, head);  // the node points at itself
  commit(1, 0x1010, 16);
  EXPECT_EQ(notifies, (std::vector<std::pair<uint32_t, int32_t>>{{kNotifyUser, -3}}));
  EXPECT_EQ(region(head + 8), std::make_pair(0x1000u, 16));
}

TEST_F(RegionListBuffersTest, AvailabilityLooksAtTheFirstRegion) {
  struct Case {
    bool merge;
    uint32_t kind;
    int32_t wanted, count;
    uint32_t whole;
  } cases[] = {{true, 3, 10, 24, 1},  {true, 3, 24, 24, 1},  {true, 3, 25, 24, 0},
               {false, 3, 10, 24, 0}, {false, 3, 24, 24, 1}, {false, 2, 0, 0, 0},
               {true, 4, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind * 100 + c.wanted);
    make(c.merge, 4);
    commit(3, 0x1000, 24);
    commit(3, 0x3000, 100);
    put_u32(kResult, 0x77777777);
    EXPECT_EQ(call(kAvailable, kObject, c.kind, static_cast<uint32_t>(c.wanted), kResult), c.whole);
    EXPECT_EQ(s32(kResult), c.count);
  }
}

// Merge mode splits the first region and a give back of the head joins it
// again; exact mode hands out a region only whole, its node back on the free
// list.
TEST_F(RegionListBuffersTest, AcquireSplitsTheFirstRegionOnlyInMergeMode) {
  constexpr uint32_t A = 0x1000;
  make(true, 4);
  give_back(0, A, 100);
  EXPECT_EQ(acquire(0, 40), std::make_pair(A, 40));
  EXPECT_EQ(list(0), (Regions{{A + 40, 60}}));
  EXPECT_EQ(call(kQuery, kObject, 0), 60u);
  give_back(0, A, 40);
  EXPECT_EQ(list(0), (Regions{{A, 100}}));
  // A negative limit hands out nothing and leaves the region as it is.
  EXPECT_EQ(acquire(0, -5), std::make_pair(A, 0));
  EXPECT_EQ(list(0), (Regions{{A, 100}}));

  make(false, 4);
  give_back(0, A, 100);
  const uint32_t node = u32(kObject + 24);
  EXPECT_EQ(acquire(0, 40), std::make_pair(0u, 0));
  EXPECT_EQ(list(0), (Regions{{A, 100}}));
  EXPECT_EQ(acquire(0, 100), std::make_pair(A, 100));
  EXPECT_EQ(list(0), Regions{});
  EXPECT_EQ(u32(kObject + 20), node) << "the node is free again, first";
  EXPECT_EQ(acquire(0, 100), std::make_pair(0u, 0)) << "empty list";
  EXPECT_TRUE(notifies.empty());
}

TEST_F(RegionListBuffersTest, QueryAddsTheListAndUnknownKindsReachTheErrorCallback) {
  make(false, 4);
  commit(1, 0x1000, 10);
  commit(1, 0x3000, 25);
  commit(2, 0x5000, 7);
  EXPECT_EQ(call(kQuery, kObject, 1), 35u);
  EXPECT_EQ(call(kQuery, kObject, 3), 0u);
  EXPECT_TRUE(notifies.empty());
  EXPECT_EQ(call(kQuery, kObject, 4), 0u);
  EXPECT_EQ(acquire(4, 100), std::make_pair(0u, 0));
  EXPECT_EQ(notifies.size(), 2u);
  // The locked reset empties every list; the name is word +8.
  put_u32(kObject + 8, 0x8204ABCD);
  EXPECT_EQ(call(0x829B4708, kObject), 0x8204ABCDu);
  call(0x829B47F8, kObject);
  EXPECT_EQ(call(kQuery, kObject, 1), 0u);
  EXPECT_EQ(acquire(2, 100), std::make_pair(0u, 0));
}

TEST_F(RegionListBuffersTest, CloseClearsTheRecord) {
  make(true, 4);
  call(0x829B4680, kObject);
  EXPECT_EQ(bytes(kObject, 48), std::vector<uint8_t>(48, 0));
}

}  // namespace
}  // namespace velra::test
