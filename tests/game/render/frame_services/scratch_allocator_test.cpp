// The per-frame scratch ring: block sizes and the fit test, the chain of
// blocks, destruction oldest first through slot 0 with r4 = 1 on reset and
// release, the new handler of a full ring and the end of the title without
// one, and the failure object's copy.
#include <algorithm>
#include <vector>

#include "platform/crt/crt_test.h"
#include "render/frame_services/scratch_allocator.h"

namespace velra::test {
namespace {

using game::kScratchRing;

// The ring's state is six words: +0 the begin of the storage, +4 its size in 16-byte units, +8
// where the next block goes, +12 the units requested so far, +16 the header of the newest block or
// 0, and +20 the mark from which a release destroys.
constexpr uint32_t kRing = 0x83DC880C;
constexpr uint32_t kStorage = 0x83200000;
constexpr uint32_t kUnits = 64;  // 1 KiB of storage
// First address past the storage, kStorage + 0x400; a block may end here but not beyond.
constexpr uint32_t kEnd = kStorage + 16 * kUnits;
constexpr uint32_t kClassTable = 0x83300000;
constexpr uint32_t kDestructor = 0x82600000;
constexpr uint32_t kHandler = 0x82600010;

// A ring over a small storage, as the graphics initialisation leaves it, and a
// class table whose slot 0 records each destruction (object, r4).
class ScratchAllocatorTest : public CrtTest {
 protected:
  void SetUp() override {
    CrtTest::SetUp();
    put_u32(kRing + 0, kStorage);
    put_u32(kRing + 4, kUnits);
    put_u32(kRing + 8, kStorage);
    put_u32(kRing + 16, 0);
    // With the mark at the begin, a release covers every block unless a test moves the mark.
    put_u32(kRing + 20, kStorage);
    put_u32(kClassTable, kDestructor);
    fake(kDestructor, [this](PPCContext& c, uint8_t*) {
      destroyed.push_back(static_cast<uint32_t>(c.r3));
      // The whole 64-bit register is kept, so a stray upper half would fail the comparison with 1,
      // while the object address is cut to its 32 guest bits.
      destroy_r4.push_back(c.r4);
    });
  }

  // Allocates an object of size bytes and gives it the recording class table.
  uint32_t allocate(uint32_t size) {
    ctx.r3 = size;
    sub_8275A6E0(ctx, base);
    const uint32_t object = static_cast<uint32_t>(ctx.r3);
    // Reset and release call through the first word of each object, so it must name a class table
    // before either runs.
    put_u32(object, kClassTable);
    return object;
  }
  void reset() { sub_8275AE18(ctx, base); }
  void release() { sub_8275AEA8(ctx, base); }

  uint32_t next() const { return u32(kRing + 8); }
  uint32_t requested() const { return u32(kRing + 12); }
  uint32_t last() const { return u32(kRing + 16); }
  uint32_t mark() const { return u32(kRing + 20); }

  std::vector<uint32_t> destroyed;
  std::vector<uint64_t> destroy_r4;
};

// A block takes 16 * (size / 4 + 1) bytes: 68 bytes are 17 words, plus one unit makes 18 units or
// 288 bytes. A request of 3 bytes holds no whole word and takes 16 bytes.
TEST_F(ScratchAllocatorTest, BlockSizeCountsWordsOfTheRequestPlusOneUnit) {
  struct Case {
    uint32_t size, bytes;
  };
  for (const Case& c : {Case{0, 16}, Case{3, 16}, Case{4, 32}, Case{8, 48}, Case{12, 64},
                        Case{16, 80}, Case{20, 96}, Case{68, 288}}) {
    // Each case starts on an empty ring; a last-block word left from the case before would have
    // this block linked to an old one.
    put_u32(kRing + 8, kStorage);
    put_u32(kRing + 12, 0);
    put_u32(kRing + 16, 0);
    ctx.r3 = c.size;
    sub_8275A6E0(ctx, base);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kStorage + 16) << "size " << c.size;
    EXPECT_EQ(next(), kStorage + c.bytes) << "size " << c.size;
    EXPECT_EQ(requested(), c.bytes / 16) << "size " << c.size;
    EXPECT_EQ(game::scratch_block_bytes(c.size), c.bytes);
  }
}

TEST_F(ScratchAllocatorTest, ZeroBytesGiveTheEndOfTheirBlock) {
  const uint32_t object = allocate(0);
  EXPECT_EQ(object, kStorage + 16);
  EXPECT_EQ(next(), object) << "the object address is where the block ends";
}

// The blocks take 64, 48 and 288 bytes, so their headers lie at +0, +64 and +112 and each object
// starts 16 bytes later.
TEST_F(ScratchAllocatorTest, BlocksChainInAllocationOrderAndClearTheirOwnHeader) {
  put_u32(kStorage + 64, 0xDEADBEEF);  // left over where the second block goes
  const uint32_t a = allocate(12);
  const uint32_t b = allocate(8);
  const uint32_t c = allocate(68);
  EXPECT_EQ(a, kStorage + 16);
  EXPECT_EQ(b, kStorage + 64 + 16);
  EXPECT_EQ(c, kStorage + 64 + 48 + 16);
  // The first header word holds the address of the next header, not of the next object, hence the
  // - 16 on both sides.
  EXPECT_EQ(u32(a - 16), b - 16);
  EXPECT_EQ(u32(b - 16), c - 16);
  EXPECT_EQ(u32(c - 16), 0u) << "the newest block ends the chain";
  EXPECT_EQ(last(), c - 16);
  EXPECT_EQ(requested(), 4u + 3u + 18u);
  EXPECT_EQ(mark(), kStorage) << "allocation leaves the mark";
}

TEST_F(ScratchAllocatorTest, ABlockEndingAtTheEndOfTheStorageFits) {
  // A request of 12 bytes needs 64, exactly what is left, so the fit test must accept a block
  // whose end equals the end of the storage.
  put_u32(kRing + 8, kEnd - 64);
  EXPECT_EQ(allocate(12), kEnd - 48);
  EXPECT_EQ(next(), kEnd);
}

TEST_F(ScratchAllocatorTest, OneUnitPastTheEndCallsTheNewHandlerAndRetries) {
  // Only 48 bytes are left for a block of 64, one unit short.
  put_u32(kRing + 8, kEnd - 48);
  int calls = 0;
  fake(kHandler, [&](PPCContext&, uint8_t*) {
    ++calls;
    // The handler makes room: the frame is rewound.
    put_u32(kRing + 8, kStorage);
  });
  // sub_829EBA18 takes the new handler in r3 and returns the former one there, which the end of
  // this test uses to read the handler back.
  ctx.r3 = kHandler;
  sub_829EBA18(ctx, base);

  EXPECT_EQ(allocate(12), kStorage + 16);
  EXPECT_EQ(calls, 1);
  // Each attempt adds its 4 units before the fit is known, so the failure and the retry count 4 +
  // 4.
  EXPECT_EQ(requested(), 8u) << "the failed attempt is counted too";
  ctx.r3 = 0;
  sub_829EBA18(ctx, base);
  EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kHandler) << "the handler stays installed";
}

TEST_F(ScratchAllocatorTest, AFullRingWithoutANewHandlerEndsTheTitle) {
  put_u32(kRing + 8, kEnd - 48);
  ctx.r3 = 12;
  EXPECT_THROW(sub_8275A6E0(ctx, base), TitleEnded);
  EXPECT_TRUE(logged("crt", "823F2A38")) << "thrown with the failure's throw descriptor";
  // The failed request must leave the next and last-block words alone, as a later reset walks the
  // blocks they describe.
  EXPECT_EQ(next(), kEnd - 48) << "nothing was allocated";
  EXPECT_EQ(last(), 0u);
}

// Even a request of 0 bytes needs one unit, so a ring whose words are all 0 refuses the smallest
// block there is.
TEST_F(ScratchAllocatorTest, ARingWithoutStorageFitsNothing) {
  put_u32(kRing + 0, 0);
  put_u32(kRing + 4, 0);
  put_u32(kRing + 8, 0);
  put_u32(kRing + 20, 0);
  ctx.r3 = 0;
  EXPECT_THROW(sub_8275A6E0(ctx, base), TitleEnded);
}

TEST_F(ScratchAllocatorTest, AHugeRequestDoesNotWrapIntoASmallBlock) {
  // One block moves next to kStorage + 64, so that a wrongly accepted block would show against a
  // ring in use.
  allocate(12);
  int calls = 0;
  fake(kHandler, [&](PPCContext& c, uint8_t* b) {
    // The first call returns without making room and the allocator tries again; the second removes
    // the handler, so the title ends instead of looping forever.
    if (++calls == 2) {
      c.r3 = 0;
      sub_829EBA18(c, b);  // the handler gives up: removes itself
    }
  });
  ctx.r3 = kHandler;
  sub_829EBA18(ctx, base);
  // 0x3FFFFFFC bytes are 0x10000000 units, whose byte count wraps to 0 in 32 bits.
  ctx.r3 = 0x3FFFFFFC;
  // A byte count wrapped to 0 would seem to end at next and pass the fit test, so the size has to
  // be judged before it wraps.
  EXPECT_THROW(sub_8275A6E0(ctx, base), TitleEnded);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(next(), kStorage + 64) << "no block was handed out";
}

// The walk starts at the begin of the storage and follows the header links, which gives allocation
// order. Afterwards the next and mark words are back at the begin, and the count and last-block
// words are 0.
TEST_F(ScratchAllocatorTest, ResetDestroysOldestFirstThroughSlotZeroAndRewinds) {
  const uint32_t a = allocate(12), b = allocate(4), c = allocate(68);
  reset();
  EXPECT_EQ(destroyed, (std::vector<uint32_t>{a, b, c}));
  EXPECT_EQ(destroy_r4, (std::vector<uint64_t>{1, 1, 1}));
  EXPECT_EQ(next(), kStorage);
  EXPECT_EQ(requested(), 0u);
  EXPECT_EQ(last(), 0u);
  EXPECT_EQ(mark(), kStorage);

  // The recorder only appends, so it is emptied here; a link surviving from the first frame would
  // then show as an extra destruction.
  destroyed.clear();
  EXPECT_EQ(allocate(4), kStorage + 16) << "the next frame starts at the begin";
  reset();
  EXPECT_EQ(destroyed, (std::vector<uint32_t>{kStorage + 16}));
}

TEST_F(ScratchAllocatorTest, ResetOfAnEmptyRingDestroysNothingButStillRewinds) {
  // Next, count and mark have all moved, but the last-block word is still 0: no block exists, and
  // the reset must not walk the storage up to next.
  put_u32(kRing + 8, kStorage + 160);
  put_u32(kRing + 12, 9);
  put_u32(kRing + 20, kStorage + 32);
  reset();
  EXPECT_TRUE(destroyed.empty());
  EXPECT_EQ(next(), kStorage);
  EXPECT_EQ(requested(), 0u);
  EXPECT_EQ(mark(), kStorage);
}

// Unlike a reset, a release clears neither the count, here 4 + 6 units, nor the last-block word.
// That word may therefore name a block that is already destroyed.
TEST_F(ScratchAllocatorTest, ReleaseDestroysFromTheMarkAndKeepsCountAndLastBlock) {
  const uint32_t a = allocate(12), b = allocate(20);
  release();
  EXPECT_EQ(destroyed, (std::vector<uint32_t>{a, b}));
  EXPECT_EQ(destroy_r4, (std::vector<uint64_t>{1, 1}));
  EXPECT_EQ(next(), kStorage);
  EXPECT_EQ(requested(), 4u + 6u);
  EXPECT_EQ(last(), b - 16) << "the last-block word stays";
  EXPECT_EQ(mark(), kStorage);
}

TEST_F(ScratchAllocatorTest, ReleaseWithTheMarkAtNextChangesNothing) {
  allocate(12);
  // Moving the mark up to next puts the living block before the mark, out of the release's reach.
  put_u32(kRing + 20, next());
  // The 24 bytes are all six words of the ring, so a change to any of them is caught.
  const auto before = bytes(kRing, 24);
  release();
  EXPECT_TRUE(destroyed.empty());
  EXPECT_EQ(bytes(kRing, 24), before);
}

// Next becomes the mark, raised to the begin if it lies below, but only if that moves next back.
// From +96 a mark at +32 gives +32 and one at -64 gives the begin; from +32 a mark at +96 leaves
// +32.
TEST_F(ScratchAllocatorTest, ReleaseCutsNextBackToTheMarkNeverBelowTheBeginNorForward) {
  struct Case {
    uint32_t next, mark, expected;
  };
  for (const Case& c : {Case{kStorage + 96, kStorage + 32, kStorage + 32},
                        Case{kStorage + 96, kStorage - 64, kStorage},
                        Case{kStorage + 32, kStorage + 96, kStorage + 32}}) {
    put_u32(kRing + 8, c.next);
    // No block exists, so only the address arithmetic is at work and no header is needed in the
    // storage.
    put_u32(kRing + 16, 0);
    put_u32(kRing + 20, c.mark);
    release();
    EXPECT_EQ(next(), c.expected) << std::hex << c.next << " " << c.mark;
    EXPECT_EQ(mark(), c.mark);
  }
}

TEST_F(ScratchAllocatorTest, ReleaseThenResetDestroysEachObjectOnce) {
  const uint32_t a = allocate(12), b = allocate(8);
  release();
  // The last-block word still names b here, so a nonzero value alone must not make the reset walk
  // the chain again.
  reset();
  EXPECT_EQ(destroyed, (std::vector<uint32_t>{a, b})) << "the reset finds nothing alive";
  EXPECT_EQ(next(), kStorage);
  EXPECT_EQ(last(), 0u);

  destroyed.clear();
  allocate(4);
  release();
  // The first release destroys the object; the second finds next already at the mark.
  release();
  reset();
  EXPECT_EQ(destroyed, (std::vector<uint32_t>{kStorage + 16})) << "two releases and a reset";
}

TEST_F(ScratchAllocatorTest, AfterAReleaseNewBlocksChainFromTheMarkAndEachDiesOnce) {
  // The 288 bytes of a put b's header at +288, well past the 48 bytes that c and d take together,
  // so the stale link written there touches neither of them.
  const uint32_t a = allocate(68), b = allocate(8);
  release();
  ASSERT_EQ(destroyed, (std::vector<uint32_t>{a, b}));
  destroyed.clear();

  // The first new block is linked from the stale last-block word, whose block
  // lies in the storage being reused; the chain from the begin stays right.
  const uint32_t c = allocate(4), d = allocate(0);
  EXPECT_EQ(c, kStorage + 16);
  EXPECT_EQ(u32(c - 16), d - 16);
  EXPECT_EQ(u32(d - 16), 0u);
  release();
  EXPECT_EQ(destroyed, (std::vector<uint32_t>{c, d}));

  destroyed.clear();
  // The block of e covers +0 to +63 and with it the old header of d at +32; a reset that still
  // followed that old chain would destroy more than e.
  const uint32_t e = allocate(12);
  reset();
  EXPECT_EQ(destroyed, (std::vector<uint32_t>{e}));
}

// The copy takes its target in r3 and its source in r4 and returns the target. The message word is
// copied as an address, so both objects point to the same text.
TEST_F(ScratchAllocatorTest, FailureCopySetsTheFinalClassTableAndSharesTheMessage) {
  constexpr uint32_t kSource = 0x83310000, kCopy = 0x83310020;
  // This class table word must not reach the copy, which gets a fixed one instead.
  put_u32(kSource, 0x11111111);
  put_u32(kSource + 4, 0x82050218);
  put_u32(kCopy + 8, 0x5A5A5A5A);
  ctx.r3 = kCopy;
  ctx.r4 = kSource;
  sub_8275A7D8(ctx, base);
  EXPECT_EQ(u32(kCopy), 0x823BD3D0u);
  EXPECT_EQ(u32(kCopy + 4), 0x82050218u);
  EXPECT_EQ(u32(kCopy + 8), 0x5A5A5A5Au) << "nothing past the message word";
  EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kCopy);
}

}  // namespace
}  // namespace velra::test
