// Guest virtual and physical allocation: placement, zero fill, protections,
// exhaustion, and no overlap, also between threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <utility>
#include <vector>

#include "guest_test.h"
#include "orun/kernel/kernel_state.h"
#include "orun/runtime.h"

namespace {

using namespace orun;

constexpr uint64_t kVirtualBytes = kVirtualWindowEnd - kVirtualWindowBegin;
constexpr uint32_t kCommitReserve = kMemCommit | kMemReserve;

class KernelMemoryTest : public velra::test::GuestTest {
 protected:
  // Marks a word every 0x400 bytes, four to a 4 KiB page, so a page that is later handed out
  // without being cleared shows up in AllZero. The writes go straight to guest memory and also
  // work on pages that are only reserved.
  void Scribble(uint32_t address, uint32_t size) {
    for (uint32_t offset = 0; offset < size; offset += 0x400) put_u32(address + offset, 0xDEADBEEF);
  }
  bool AllZero(uint32_t address, uint32_t size) {
    const std::vector<uint8_t> data = bytes(address, size);
    return std::all_of(data.begin(), data.end(), [](uint8_t b) { return b == 0; });
  }

  KernelState kernel{memory};
};

TEST_F(KernelMemoryTest, VirtualAllocationsArePagedDisjointZeroFilledAndReusable) {
  // The address is 0 and the type is commit alone, yet this finds a place and reserves it too. The
  // 0x1800 bytes take two pages, so b starts 0x2000 further on.
  const auto a = kernel.AllocateVirtual(0, 0x1800, kMemCommit, kPageReadWrite);
  const auto b = kernel.AllocateVirtual(0, 0x1000, kCommitReserve, kPageReadWrite);
  ASSERT_EQ(a.status, kStatusSuccess);
  ASSERT_EQ(b.status, kStatusSuccess);
  EXPECT_EQ(a.address, kVirtualWindowBegin);
  EXPECT_EQ(b.address, a.address + 0x2000) << "a rounds up to two pages";
  EXPECT_EQ(kernel.QueryProtection(a.address + 0x1FFF), kPageReadWrite);
  EXPECT_EQ(kernel.QueryProtection(b.address + 0x1000), 0u);

  // Fills the rounded size, not just the 0x1800 bytes asked for, so that the tail of the second
  // page is checked for clearing as well.
  Scribble(a.address, 0x2000);
  ASSERT_EQ(kernel.FreeVirtual(a.address), kStatusSuccess);
  EXPECT_EQ(kernel.FreeVirtual(a.address), kStatusMemoryNotAllocated);
  // With the first two pages free again, the same size lands at the same address, which is what
  // lets the zero check look at memory known to be dirty.
  const auto again = kernel.AllocateVirtual(0, 0x2000, kMemCommit, kPageReadWrite);
  EXPECT_EQ(again.address, a.address);
  EXPECT_TRUE(AllZero(again.address, 0x2000));
}

TEST_F(KernelMemoryTest, ReserveAtAnAddressThenCommitInsideIt) {
  const uint32_t wanted = 0x50000000;
  // The range asked for runs from 0x50000010 to 0x50004010, so its last 0x10 bytes fall in a fifth
  // page; the scribble below covers 0x5000 bytes for that reason.
  const auto reserved = kernel.AllocateVirtual(wanted + 0x10, 0x4000, kMemReserve, kPageReadWrite);
  ASSERT_EQ(reserved.status, kStatusSuccess);
  EXPECT_EQ(reserved.address, wanted) << "rounded down to its page";
  EXPECT_EQ(kernel.QueryProtection(wanted), 0u);

  // Dirties the pages while they are only reserved, so the zeros read after the commit must come
  // from the commit itself.
  Scribble(wanted, 0x5000);
  const auto committed = kernel.AllocateVirtual(wanted + 0x1000, 0x1000, kMemCommit, 0x02);
  ASSERT_EQ(committed.status, kStatusSuccess);
  EXPECT_EQ(committed.address, wanted + 0x1000);
  EXPECT_EQ(kernel.QueryProtection(wanted + 0x1000), 0x02u);
  EXPECT_EQ(kernel.QueryProtection(wanted + 0x2000), 0u);
  EXPECT_TRUE(AllZero(wanted + 0x1000, 0x1000));

  // Committed pages keep their contents on a second commit; decommitted ones
  // come back zeroed.
  put_u32(wanted + 0x1000, 0x11223344);
  // This commit spans four pages of which only the second is committed already; that one must not
  // be cleared again.
  EXPECT_EQ(kernel.AllocateVirtual(wanted, 0x4000, kMemCommit, kPageReadWrite).status,
            kStatusSuccess);
  EXPECT_EQ(u32(wanted + 0x1000), 0x11223344u);
  // A decommit takes the page back but keeps the reservation, so the commit after it can name the
  // same address.
  EXPECT_EQ(kernel.FreeVirtual(wanted + 0x1000, 0x1000, kMemDecommit), kStatusSuccess);
  EXPECT_EQ(kernel.QueryProtection(wanted + 0x1000), 0u);
  EXPECT_EQ(kernel.AllocateVirtual(wanted, 0x4000, kMemCommit, kPageReadWrite).status,
            kStatusSuccess);
  EXPECT_EQ(u32(wanted + 0x1000), 0u);

  EXPECT_EQ(kernel.FreeVirtual(wanted, 0x4000), kStatusInvalidParameter)
      << "a release names the block by its start alone";
  // An address inside the block is not its start, so nothing is found to release and the block
  // stays until the next call.
  EXPECT_EQ(kernel.FreeVirtual(wanted + 0x1000), kStatusMemoryNotAllocated);
  EXPECT_EQ(kernel.FreeVirtual(wanted), kStatusSuccess);
}

TEST_F(KernelMemoryTest, BadOrConflictingVirtualRequestsFailWithZero) {
  ASSERT_EQ(kernel.AllocateVirtual(0x60000000, 0x2000, kMemReserve, kPageReadWrite).status,
            kStatusSuccess);
  struct Case {
    uint32_t address, size, type, protect;
    Status expected;
  };
  // The first three cases lack a size, a type or a protection. The next three name ranges not
  // wholly inside the window, and 0x60001000 with 0x2000 bytes runs one page past the block
  // reserved above. The commit at 0x61000000 has no reservation under it, and the last case is
  // well formed but finds no room.
  const Case cases[] = {
      {0, 0, kMemCommit, kPageReadWrite, kStatusInvalidParameter},
      {0, 0x1000, 0, kPageReadWrite, kStatusInvalidParameter},
      {0, 0x1000, kMemCommit, 0, kStatusInvalidParameter},
      {0x3FFFF000, 0x2000, kCommitReserve, kPageReadWrite, kStatusInvalidParameter},
      {0x7FFFF000, 0x2000, kCommitReserve, kPageReadWrite, kStatusInvalidParameter},
      {0x82000000, 0x1000, kCommitReserve, kPageReadWrite, kStatusInvalidParameter},
      {0x60001000, 0x2000, kMemReserve, kPageReadWrite, kStatusConflictingAddresses},
      {0x60001000, 0x2000, kMemCommit, kPageReadWrite, kStatusConflictingAddresses},
      {0x61000000, 0x1000, kMemCommit, kPageReadWrite, kStatusConflictingAddresses},
      {0, 0x40001000, kMemReserve, kPageReadWrite, kStatusNoMemory},
  };
  for (const Case& c : cases) {
    const auto result = kernel.AllocateVirtual(c.address, c.size, c.type, c.protect);
    EXPECT_EQ(result.status, c.expected) << std::hex << c.address << " " << c.size;
    EXPECT_EQ(result.address, 0u);
  }
}

TEST_F(KernelMemoryTest, VirtualWindowRunsOutAndStacksStayAboveAllocations) {
  // The thread is created suspended because only the stack it takes from the window matters here.
  const uint32_t thread = kernel.CreateThread(0x8000, 0x82500000, 0, XThread::kCreateSuspended);
  const uint32_t stack = kernel.LookupObject<XThread>(thread)->stack_base();
  // Stack and thread block lie one after the other from stack_base; the sum is made in 64 bits so
  // that it cannot wrap.
  EXPECT_EQ(uint64_t(stack) + 0x8000 + XThread::kThreadBlockSize, kVirtualWindowEnd)
      << "the first stack sits at the top";

  const uint64_t left = kernel.virtual_heap().free_bytes();
  // One block can take all the free bytes only because the stack sits at the very top and leaves
  // them in one piece.
  const auto all =
      kernel.AllocateVirtual(0, static_cast<uint32_t>(left), kMemReserve, kPageReadWrite);
  ASSERT_EQ(all.status, kStatusSuccess);
  EXPECT_EQ(all.address, kVirtualWindowBegin);
  EXPECT_LE(all.address + left, stack);

  const auto none = kernel.AllocateVirtual(0, 0x1000, kMemReserve, kPageReadWrite);
  EXPECT_EQ(none.address, 0u);
  EXPECT_EQ(none.status, kStatusNoMemory);
  // A thread needs a stack from the same window, so with the window full its creation fails and
  // gives handle 0.
  EXPECT_EQ(kernel.CreateThread(0, 0x82500000, 0, XThread::kCreateSuspended), 0u);
  EXPECT_EQ(kernel.FreeVirtual(stack), kStatusMemoryNotAllocated) << "stacks are not the guest's";

  ASSERT_EQ(kernel.FreeVirtual(all.address), kStatusSuccess);
  EXPECT_EQ(kernel.AllocateVirtual(0, 0x1000, kMemReserve, kPageReadWrite).status, kStatusSuccess);
}

TEST_F(KernelMemoryTest, ProtectionIsRecordedForCommittedPagesOnly) {
  const auto block = kernel.AllocateVirtual(0, 0x3000, kMemReserve, kPageReadWrite);
  ASSERT_EQ(kernel.AllocateVirtual(block.address, 0x2000, kMemCommit, kPageReadWrite).status,
            kStatusSuccess);
  uint32_t old = 0;
  EXPECT_EQ(kernel.ProtectVirtual(block.address + 0x1000, 0x1000, 0x02, &old), kStatusSuccess);
  EXPECT_EQ(old, kPageReadWrite);
  EXPECT_EQ(kernel.QueryProtection(block.address), kPageReadWrite);
  EXPECT_EQ(kernel.QueryProtection(block.address + 0x1000), 0x02u);
  // The range includes the third page, which is only reserved, so the whole call is refused before
  // the two committed pages are touched.
  EXPECT_EQ(kernel.ProtectVirtual(block.address, 0x3000, 0x02), kStatusNotCommitted);
  EXPECT_EQ(kernel.QueryProtection(block.address), kPageReadWrite) << "nothing changed";
  EXPECT_EQ(kernel.ProtectVirtual(0x70000000, 0x1000, 0x02), kStatusMemoryNotAllocated);
  // The same unallocated address fails with a size of 0x1000 but passes with 0, so the size is
  // looked at first.
  EXPECT_EQ(kernel.ProtectVirtual(0x70000000, 0, 0x02), kStatusSuccess) << "size 0 does nothing";

  const uint32_t physical = kernel.AllocatePhysical(0x2000, 0xFFFFFFFF, 0, kPageReadWrite);
  // Physical blocks go through the same call, and the protection word comes back with its high
  // bits kept.
  EXPECT_EQ(kernel.ProtectVirtual(physical, 0x2000, 0x20000004), kStatusSuccess);
  EXPECT_EQ(kernel.QueryProtection(physical + 0x1000), 0x20000004u);
}

// The region query lists committed pages only, one run per protection,
// clipped to the range asked for.
TEST_F(KernelMemoryTest, RegionQueryListsCommittedRunsClippedToTheRange) {
  const auto block = kernel.AllocateVirtual(0, 0x4000, kMemReserve, kPageReadWrite);
  ASSERT_EQ(kernel.AllocateVirtual(block.address, 0x3000, kMemCommit, kPageReadWrite).status,
            kStatusSuccess);
  ASSERT_EQ(kernel.ProtectVirtual(block.address + 0x2000, 0x1000, 0x02), kStatusSuccess);
  const uint32_t physical = kernel.AllocatePhysical(0x2000, 0xFFFFFFFF, 0, kPageReadWrite);
  ASSERT_NE(physical, 0u);

  // Starting 0x800 into the block, the first run covers the rest of pages one and two, 0x2000 -
  // 0x800 = 0x1800 bytes; the third page has another protection and so forms its own run.
  const auto virt = kernel.QueryGuestRegions(block.address + 0x800, kVirtualWindowEnd);
  ASSERT_EQ(virt.size(), 2u) << "the reserved fourth page is not listed";
  EXPECT_EQ(virt[0].address, block.address + 0x800);
  EXPECT_EQ(virt[0].size, 0x1800u);
  EXPECT_EQ(virt[0].protect, kPageReadWrite);
  EXPECT_EQ(virt[1].address, block.address + 0x2000);
  EXPECT_EQ(virt[1].size, 0x1000u);
  EXPECT_EQ(virt[1].protect, 0x02u);

  // The range ends after the first of the two physical pages, so the run is cut to 0x1000 bytes.
  const auto phys = kernel.QueryGuestRegions(kPhysicalWindowBegin, physical + 0x1000);
  ASSERT_EQ(phys.size(), 1u);
  EXPECT_EQ(phys[0].address, physical);
  EXPECT_EQ(phys[0].size, 0x1000u);
  EXPECT_TRUE(kernel.QueryGuestRegions(block.address + 0x3000, block.address + 0x4000).empty());
}

TEST_F(KernelMemoryTest, PhysicalAllocationsHonourHighestAddressAndAlignment) {
  const uint32_t first = kernel.AllocatePhysical(0x1800, 0xFFFFFFFF, 0x1000, kPageReadWrite);
  EXPECT_EQ(first, kPhysicalWindowBegin);

  // Physical addresses up to 0x3FFFF: the window's first 64 pages, of which
  // the first two are taken.
  std::vector<uint32_t> low;
  // 64 pages less the two taken leave 62, which is exactly 31 blocks of two pages.
  for (int i = 0; i < 31; ++i) {
    const uint32_t block = kernel.AllocatePhysical(0x2000, 0x3FFFF, 0, kPageReadWrite);
    ASSERT_NE(block, 0u) << i;
    // The highest address is inclusive: a block may end at offset 0x40000, its last byte being
    // 0x3FFFF.
    EXPECT_LE(block + 0x2000 - kPhysicalWindowBegin, 0x40000u);
    low.push_back(block);
  }
  EXPECT_EQ(kernel.AllocatePhysical(0x1000, 0x3FFFF, 0, kPageReadWrite), 0u) << "exhausted";

  Scribble(low[7], 0x2000);
  EXPECT_EQ(kernel.FreePhysical(low[7]), kStatusSuccess);
  EXPECT_EQ(kernel.FreePhysical(low[7]), kStatusMemoryNotAllocated);
  EXPECT_EQ(kernel.FreePhysical(low[8] + 0x1000), kStatusMemoryNotAllocated);
  // The freed block is the only gap below the limit, so the new one must land in it.
  EXPECT_EQ(kernel.AllocatePhysical(0x2000, 0x3FFFF, 0, kPageReadWrite), low[7]);
  EXPECT_TRUE(AllZero(low[7], 0x2000));

  for (uint32_t alignment : {0x10000u, 0x100000u, 0x1000000u}) {
    const uint32_t block = kernel.AllocatePhysical(0x1000, 0xFFFFFFFF, alignment, kPageReadWrite);
    EXPECT_NE(block, 0u);
    EXPECT_EQ(block % alignment, 0u) << std::hex << alignment;
    // The first 0x40000 bytes are full again, so each aligned block has to lie above them.
    EXPECT_GE(block, kPhysicalWindowBegin + 0x40000);
  }
  // An alignment that is not a power of two, a size of zero and a size just over 1 GiB all give
  // address 0.
  EXPECT_EQ(kernel.AllocatePhysical(0x1000, 0xFFFFFFFF, 0x3000, kPageReadWrite), 0u);
  EXPECT_EQ(kernel.AllocatePhysical(0, 0xFFFFFFFF, 0x1000, kPageReadWrite), 0u);
  EXPECT_EQ(kernel.AllocatePhysical(0x40000001, 0xFFFFFFFF, 0x1000, kPageReadWrite), 0u);
}

TEST_F(KernelMemoryTest, ConcurrentAllocationsNeverOverlap) {
  constexpr int kThreads = 4;
  constexpr int kBlocks = 200;
  // Each thread has two lists of its own, t for virtual and kThreads + t for physical blocks. The
  // outer vector is sized up front and not resized, so the threads need no lock.
  std::vector<std::vector<std::pair<uint32_t, uint32_t>>> taken(kThreads * 2);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kBlocks; ++i) {
        // Sizes cycle through one, two and three pages, shifted by t so that the threads ask for
        // different sizes in the same round.
        const uint32_t size = 0x1000 * (1 + (i + t) % 3);
        const auto v = kernel.AllocateVirtual(0, size, kCommitReserve, kPageReadWrite);
        if (v.address) taken[t].push_back({v.address, size});
        const uint32_t p = kernel.AllocatePhysical(size, 0xFFFFFFFF, 0, kPageReadWrite);
        if (p) taken[kThreads + t].push_back({p, size});
        if (i % 5 == 0 && v.address) {  // some frees, so that places are reused
          kernel.FreeVirtual(v.address);
          // The freed block is still the last entry, because the physical one went to the other
          // list.
          taken[t].pop_back();
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();

  std::vector<std::pair<uint32_t, uint32_t>> all;
  for (const auto& list : taken) all.insert(all.end(), list.begin(), list.end());
  // 4 * 200 * 2 = 1600 blocks less 4 * 40 freed ones leave 1440; a failed allocation would also
  // make the count come out wrong.
  EXPECT_EQ(all.size(), size_t(kThreads * kBlocks * 2 - kThreads * (kBlocks / 5)));
  std::sort(all.begin(), all.end());
  // Once sorted by start, any overlap shows up between some pair of neighbours, so comparing each
  // block with the one before it is enough.
  for (size_t i = 1; i < all.size(); ++i) {
    EXPECT_LE(uint64_t(all[i - 1].first) + all[i - 1].second, all[i].first) << i;
  }
}

}  // namespace
