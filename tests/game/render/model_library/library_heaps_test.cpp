// The library's life cycle: creating the two heaps, tearing every model
// object down to its default parts on a later initialisation, a heap that
// keeps a live block, and the release rule.
#include "model_library_test.h"

namespace velra::test {
namespace {

// Runs the library's initialiser, heap creation and block release as guest routines, then reads
// the outcome from heap words and block headers in guest memory. The fixture's set-up has already
// created both heaps, so a test first arranges the ready byte, the heap words and the live blocks
// it needs and initialises afterwards. The second heap starts 0x10000 bytes after the first, and
// each heap spends 16 bytes on its first header, which gives the expected sizes.
constexpr uint32_t kSecondHeapMemory = game::kLibraryHeapMemory + 0x10000;

class LibraryHeapsTest : public ModelLibraryTest {
 protected:
  void initialise() {
    ctx.r3 = game::kLibraryHeapMemory;
    ctx.r4 = game::kLibraryHeapBytes;
    sub_8275C648(ctx, base);
  }
  uint8_t ready() const { return guest::load_u8(base, game::kLibraryReady); }
  // Answers the payload address; the header lies in the 16 bytes before it, with the size at -16
  // and the in-use word at -12.
  uint32_t allocate(uint32_t heap, uint32_t size) {
    return game::library_allocate(ctx, base, heap, size);
  }
};

TEST_F(LibraryHeapsTest, FirstInitialisationCreatesBothHeaps) {
  // Zeroing the words the fixture filled makes the checks below depend on this initialisation.
  put_u32(game::kObjectHeap, 0);
  put_u32(game::kCurveHeap, 0);
  initialise();
  EXPECT_EQ(ready(), 1u);
  EXPECT_EQ(u32(game::kObjectHeap), game::kLibraryHeapMemory);
  EXPECT_EQ(u32(game::kLibraryHeapMemory), 0x10000u - 16);
  EXPECT_EQ(u32(game::kCurveHeap), kSecondHeapMemory);
  EXPECT_EQ(u32(kSecondHeapMemory), game::kLibraryHeapBytes - 0x10000 - 16);
  EXPECT_EQ(u32(kSecondHeapMemory + 8), 1u) << "one free last block";
}

TEST_F(LibraryHeapsTest, SecondInitialisationDropsAllPartsAndRecreatesTheHeaps) {
  guest::store_u8(base, game::kLibraryReady, 1);
  build_model({{3}, {1}, {2}});
  ASSERT_EQ(bind(), 1u);
  const uint32_t other = kObject + 32;
  put_u32(other, game::kModelObjectClassTable);
  game::store_default_parts(base, other);
  // The ring runs from other to kObject. Since kObject owns the heap blocks and comes second,
  // resetting just the ring's head would leave them in use.
  put_u32(game::kModelObjectRing, other);
  put_u32(other + 28, kObject);
  put_u32(kObject + 24, other);
  ASSERT_FALSE(used_blocks(game::kObjectHeap).empty());

  initialise();
  EXPECT_TRUE(has_default_parts());
  EXPECT_EQ(u32(other + 12), game::kDefaultChannelStore);
  EXPECT_EQ(ready(), 1u);
  EXPECT_EQ(u32(game::kObjectHeap), game::kLibraryHeapMemory);
  EXPECT_EQ(u32(game::kLibraryHeapMemory), 0x10000u - 16) << "one free block again";
  EXPECT_EQ(u32(game::kLibraryHeapMemory + 8), 1u);
}

TEST_F(LibraryHeapsTest, ABlockStillInUseKeepsBothHeapsAndLeavesTheLibraryNotReady) {
  guest::store_u8(base, game::kLibraryReady, 1);
  const uint32_t kept = allocate(game::kObjectHeap, 40);
  const uint32_t curve = allocate(game::kCurveHeap, 24);
  initialise();
  EXPECT_EQ(ready(), 0u);
  EXPECT_EQ(u32(game::kObjectHeap), game::kLibraryHeapMemory);
  EXPECT_EQ(u32(game::kCurveHeap), kSecondHeapMemory);
  EXPECT_TRUE(in_use(kept));
  EXPECT_TRUE(in_use(curve));
  // A block in use keeps the requested 40, not 48; rounding up to 16 happens on release.
  EXPECT_EQ(u32(kept - 16), 40u);
}

TEST_F(LibraryHeapsTest, ALiveCurveBlockEmptiesOnlyTheFirstHeap) {
  guest::store_u8(base, game::kLibraryReady, 1);
  // This block is released again at once, which leaves a first header of size 48, so the full size
  // checked below can come only from a new heap.
  ctx.r3 = allocate(game::kObjectHeap, 40);
  sub_8275C538(ctx, base);
  const uint32_t curve = allocate(game::kCurveHeap, 24);
  initialise();
  EXPECT_EQ(ready(), 0u);
  EXPECT_EQ(u32(game::kObjectHeap), game::kLibraryHeapMemory);
  EXPECT_EQ(u32(game::kLibraryHeapMemory), 0x10000u - 16) << "the first heap was re-created";
  EXPECT_TRUE(in_use(curve));
}

TEST_F(LibraryHeapsTest, HeapCreationRefusesMisalignedOrShortMemory) {
  // The second size leaves the second heap 0x10 bytes, a header without payload, so creation fails
  // after the first heap is made.
  for (const auto& [memory, size, first_made] : std::vector<std::tuple<uint32_t, uint32_t, bool>>{
           {game::kLibraryHeapMemory + 8, game::kLibraryHeapBytes, false},
           {game::kLibraryHeapMemory, 0x10010, true}}) {
    put_u32(game::kObjectHeap, 0);
    put_u32(game::kCurveHeap, 0);
    ctx.r3 = game::kObjectHeap;
    ctx.r4 = memory;
    ctx.r5 = size;
    sub_827620C8(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), 0u);
    EXPECT_EQ(u32(game::kObjectHeap) != 0, first_made);
    EXPECT_EQ(u32(game::kCurveHeap), 0u);
  }
}

TEST_F(LibraryHeapsTest, ReleaseRuleMarksFreeOnceAndLeavesEverythingElse) {
  const uint32_t block = allocate(game::kObjectHeap, 20);
  ctx.r3 = block;
  sub_8275C538(ctx, base);
  EXPECT_EQ(u32(block - 12), 0u);
  EXPECT_EQ(u32(block - 16), 32u);
  // Puts the unrounded size back, so that a second release would show itself by turning 20 into
  // 32.
  put_u32(block - 16, 20);
  ctx.r3 = block;
  sub_8275C538(ctx, base);
  EXPECT_EQ(u32(block - 16), 20u) << "a free block is left alone";
  EXPECT_EQ(u32(block - 12), 0u);
  const uint32_t before = u32(game::kDefaultDrawPart - 12);
  ctx.r3 = game::kDefaultDrawPart;
  sub_8275C538(ctx, base);
  EXPECT_EQ(u32(game::kDefaultDrawPart - 12), before);
  ctx.r3 = 0;
  sub_8275C538(ctx, base);
}

}  // namespace
}  // namespace velra::test
