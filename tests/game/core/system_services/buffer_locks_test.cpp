// The GPU-buffer lock tracker: lock counts, page protections and the
// two-frame history that decides how many unlocks a buffer needs.
#include <vector>

#include "game_test.h"
#include "orun/kernel/kernel_state.h"
#include "platform/kernel/kernel_exports.h"

namespace velra::test {
namespace {

constexpr uint32_t kTracker = 0x83C9B828;
constexpr uint32_t kInUseList = kTracker + 8224, kInUseCount = kTracker + 10272;
constexpr uint32_t kRequests = 0x83100000;  // 32-byte resource records
constexpr uint32_t kOriginal = 0x02;

class BufferLocksTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ctx.r3 = kTracker;
    RtlInitializeCriticalSection(ctx, base);
    frame_stage();  // the start-up state: every record free
  }
  // A request for a fresh one-page buffer with protection kOriginal.
  uint32_t request(uint32_t n) {
    const uint32_t buffer =
        kernel.AllocateVirtual(0, 0x1000, orun::kMemCommit | orun::kMemReserve, kOriginal).address;
    buffers_.push_back(buffer);
    const uint32_t at = kRequests + 32 * n;
    put_u32(at + 24, buffer | 3);  // the low bits are flags
    put_u32(at + 28, 0x1000 | 0xFC000003);
    return at;
  }
  uint32_t buffer_of(uint32_t req) { return u32(req + 24) & ~3u; }
  uint32_t protection(uint32_t req) { return kernel.QueryProtection(buffer_of(req)); }
  uint32_t lock(uint32_t req) {
    ctx.r3 = kTracker, ctx.r4 = req;
    sub_8262CE20(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  void unlock(uint32_t req) {
    ctx.r3 = kTracker, ctx.r4 = req;
    sub_8262CF50(ctx, base);
  }
  void frame_stage() {
    ctx.r3 = kTracker;
    sub_8262D0F8(ctx, base);
  }
  // Lock count of the request's record in the in-use list, or 0.
  uint32_t lock_count(uint32_t req) {
    for (uint32_t k = 0; k < u32(kInUseCount); ++k) {
      const uint32_t record = u32(kInUseList + 4 * k);
      if (u32(record) == req) return u32(record + 4);
    }
    return 0;
  }
  void TearDown() override {
    for (const uint32_t buffer : buffers_) kernel.FreeVirtual(buffer);
    GameTest::TearDown();
  }
  orun::KernelState& kernel = orun::CurrentKernelState();
  std::vector<uint32_t> buffers_;
};

TEST_F(BufferLocksTest, ABufferNewToTheHistoryNeedsTwoUnlocksOrTheReleaseAll) {
  const uint32_t a = request(0);
  EXPECT_EQ(lock(a), buffer_of(a));
  EXPECT_EQ(protection(a), 4u);
  EXPECT_EQ(lock_count(a), 2u);
  unlock(a);
  EXPECT_EQ(protection(a), 4u);
  unlock(a);
  EXPECT_EQ(protection(a), kOriginal);
  EXPECT_EQ(u32(kInUseCount), 0u);

  // Nested: lock, lock, unlock, unlock leaves the spare count for the
  // release-all, which restores the protection and counts what it released.
  const uint32_t b = request(1);
  lock(b), lock(b), unlock(b), unlock(b);
  EXPECT_EQ(protection(b), 4u);
  ctx.r3 = kTracker;
  sub_8262D038(ctx, base);
  EXPECT_EQ(protection(b), kOriginal);
  EXPECT_EQ(u32(kTracker + 28), 1u);
  unlock(b);  // not locked any more: nothing
  EXPECT_EQ(protection(b), kOriginal);
}

TEST_F(BufferLocksTest, ASingleLockIsRememberedForTwoFrames) {
  struct Case {
    int idle_frames;
    uint32_t expected_count;
  };
  for (const Case c : {Case{0, 1}, Case{1, 1}, Case{2, 2}}) {
    const uint32_t a = request(10 + c.idle_frames);
    lock(a);
    unlock(a);
    frame_stage();  // frame n ends
    for (int i = 0; i < c.idle_frames; ++i) frame_stage();
    lock(a);
    EXPECT_EQ(lock_count(a), c.expected_count) << "idle frames " << c.idle_frames;
    if (c.expected_count == 1) {
      unlock(a);
      EXPECT_EQ(protection(a), kOriginal);
    }
    frame_stage();
    frame_stage();
    frame_stage();  // forget it before the next case
  }
}

TEST_F(BufferLocksTest, TwoLocksInAFrameKeepTheBufferOutOfTheHistory) {
  const uint32_t a = request(0);
  lock(a);
  unlock(a);
  unlock(a);
  lock(a);  // from the released list again: its second lock this frame
  frame_stage();
  EXPECT_EQ(protection(a), kOriginal);
  lock(a);
  EXPECT_EQ(lock_count(a), 2u);
}

TEST_F(BufferLocksTest, WithEveryRecordInUseALockChangesNothing) {
  for (uint32_t n = 0; n < 512; ++n) {
    const uint32_t req = kRequests + 32 * n;
    put_u32(req + 24, 0x40000000 + 0x1000 * n);
    put_u32(req + 28, 0);  // size 0: no protection change
    lock(req);
  }
  EXPECT_EQ(u32(kInUseCount), 512u);
  const uint32_t extra = request(600);
  EXPECT_EQ(lock(extra), buffer_of(extra));
  EXPECT_EQ(protection(extra), kOriginal);
  EXPECT_EQ(u32(kInUseCount), 512u);
  frame_stage();
  EXPECT_EQ(u32(kInUseCount), 0u);
  EXPECT_EQ(u32(kTracker + 14376), 512u);
  EXPECT_EQ(u32(kTracker + 12328 + 4 * 511), kTracker + 32);  // record 0 is popped first
  EXPECT_EQ(u32(kTracker + 12328), kTracker + 32 + 16 * 511);
}

}  // namespace
}  // namespace velra::test
