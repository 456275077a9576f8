// Guest critical sections: the record's fields, recursion, exclusion across
// threads, waiting enters, try-enter and a leave by a thread that does not own.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "guest.h"
#include "guest_test.h"
#include "orun/kernel/kernel_state.h"
#include "orun/runtime.h"

namespace {

using namespace orun;

constexpr uint32_t kSection = 0x83100000;
constexpr uint32_t kCounter = 0x83100100;
constexpr uint32_t kEntry = 0x82500000;
constexpr uint32_t kLong = 10000;

class KernelCriticalSectionTest : public velra::test::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    kernel.InitializeCriticalSection(kSection, 4000);
  }
  int32_t lock_count() const { return static_cast<int32_t>(u32(kSection + 16)); }
  int32_t recursion_count() const { return static_cast<int32_t>(u32(kSection + 20)); }
  uint32_t owner() const { return u32(kSection + 24); }
  // Four guest threads take the section in turns and never overlap.
  void ExpectThreadsNeverShareTheSection();

  KernelState kernel{memory};
};

TEST_F(KernelCriticalSectionTest, InitialisedRecordReadsFreeWithAnEmptyHeader) {
  EXPECT_EQ(u8(kSection), 1);
  EXPECT_EQ(u8(kSection + 1), 0xFF) << "the spin count byte saturates";
  EXPECT_EQ(u32(kSection + 4), 0u);
  EXPECT_EQ(u32(kSection + 8), kSection + 8);
  EXPECT_EQ(u32(kSection + 12), kSection + 8);
  EXPECT_EQ(lock_count(), -1);
  EXPECT_EQ(recursion_count(), 0);
  EXPECT_EQ(owner(), 0u);
}

TEST_F(KernelCriticalSectionTest, RecursiveEntersCountInTheGuestRecord) {
  const uint32_t me = CurrentThreadId();
  kernel.EnterCriticalSection(kSection);
  EXPECT_EQ(lock_count(), 0);
  EXPECT_EQ(recursion_count(), 1);
  EXPECT_EQ(owner(), me);
  kernel.EnterCriticalSection(kSection);
  EXPECT_TRUE(kernel.TryEnterCriticalSection(kSection));
  EXPECT_EQ(lock_count(), 2);
  EXPECT_EQ(recursion_count(), 3);

  for (int32_t left = 2; left >= 0; --left) {
    EXPECT_EQ(kernel.LeaveCriticalSection(kSection), kStatusSuccess);
    EXPECT_EQ(recursion_count(), left);
    EXPECT_EQ(lock_count(), left - 1);
    EXPECT_EQ(owner(), left ? me : 0u);
  }
  EXPECT_EQ(kernel.LeaveCriticalSection(kSection), kStatusMutantNotOwned);
  EXPECT_EQ(lock_count(), -1) << "a leave of a free section changes nothing";
}

TEST_F(KernelCriticalSectionTest, GuestThreadsNeverShareTheSection) {
  ExpectThreadsNeverShareTheSection();
  EXPECT_EQ(lock_count(), -1);
}

// Zeroed memory that was never initialised reads type 0 and lock count 0: it
// is still entered and left without a thread waiting forever.
TEST_F(KernelCriticalSectionTest, NeverInitialisedRecordStillExcludes) {
  const std::vector<uint8_t> zero(28, 0);
  put_bytes(kSection, zero.data(), zero.size());
  ExpectThreadsNeverShareTheSection();
  EXPECT_EQ(lock_count(), 0);
}

void KernelCriticalSectionTest::ExpectThreadsNeverShareTheSection() {
  constexpr int kThreads = 4;
  constexpr int kRounds = 2000;
  std::atomic<int> inside{0};
  std::atomic<bool> overlapped{false};
  // Odd threads take the platform exports' path, which changes the record
  // itself and reaches the kernel only to wait or wake; both paths meet on
  // the same record.
  fake(kEntry, [&](PPCContext& c, uint8_t* base) {
    const bool on_record = (c.r3 & 1) != 0;
    for (int i = 0; i < kRounds; ++i) {
      if (on_record) {
        EnterGuestCriticalSection(base, kSection);
      } else {
        kernel.EnterCriticalSection(kSection);
      }
      if (inside.fetch_add(1) != 0) overlapped = true;
      // A read-modify-write of guest memory with a gap another thread would use.
      const uint32_t value = guest::load_u32(base, kCounter);
      if (i % 64 == 0) std::this_thread::yield();
      guest::store_u32(base, kCounter, value + 1);
      inside.fetch_sub(1);
      EXPECT_EQ(on_record ? LeaveGuestCriticalSection(base, kSection)
                          : kernel.LeaveCriticalSection(kSection),
                kStatusSuccess);
    }
  });
  std::vector<uint32_t> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.push_back(kernel.CreateThread(0, kEntry, static_cast<uint32_t>(t), 0));
  }
  ASSERT_EQ(kernel.WaitForMultipleObjects(threads, true, 60000), kStatusSuccess);
  EXPECT_FALSE(overlapped);
  EXPECT_EQ(u32(kCounter), uint32_t(kThreads * kRounds));
  EXPECT_EQ(owner(), 0u);
  EXPECT_EQ(recursion_count(), 0);
}

TEST_F(KernelCriticalSectionTest, WaitersCountInTheLockAndTryEnterNeverWaits) {
  const uint32_t held = kernel.CreateEventHandle(false, false);
  const uint32_t release = kernel.CreateEventHandle(false, false);
  std::atomic<uint32_t> waiter_id{0};
  constexpr uint32_t kHolder = kEntry;
  constexpr uint32_t kWaiter = kEntry + 0x100;
  fake(kHolder, [&](PPCContext&, uint8_t*) {
    kernel.EnterCriticalSection(kSection);
    kernel.SignalAndWait(held, release, kLong, false);
    kernel.LeaveCriticalSection(kSection);
  });
  fake(kWaiter, [&](PPCContext&, uint8_t*) {
    kernel.EnterCriticalSection(kSection);
    waiter_id = CurrentThreadId();
    kernel.LeaveCriticalSection(kSection);
  });

  const uint32_t holder = kernel.CreateThread(0, kHolder, 0, 0);
  ASSERT_EQ(kernel.WaitForSingleObject(held, kLong), kStatusSuccess);
  const uint32_t holder_id = kernel.LookupObject<XThread>(holder)->thread_id();
  EXPECT_EQ(owner(), holder_id);

  EXPECT_FALSE(kernel.TryEnterCriticalSection(kSection));
  EXPECT_EQ(lock_count(), 0) << "a failed try-enter changes nothing";
  EXPECT_EQ(kernel.LeaveCriticalSection(kSection), kStatusMutantNotOwned);
  EXPECT_TRUE(logged("kernel", "does not own"));
  EXPECT_EQ(owner(), holder_id);
  EXPECT_EQ(recursion_count(), 1);

  const uint32_t waiter = kernel.CreateThread(0, kWaiter, 0, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLong);
  while (lock_count() != 1 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(lock_count(), 1) << "the blocked enter is counted";
  EXPECT_EQ(owner(), holder_id);

  kernel.SetEvent(release);
  ASSERT_EQ(kernel.WaitForSingleObject(waiter, kLong), kStatusSuccess);
  EXPECT_EQ(waiter_id, kernel.LookupObject<XThread>(waiter)->thread_id());
  EXPECT_EQ(kernel.WaitForSingleObject(holder, kLong), kStatusSuccess);
  EXPECT_EQ(lock_count(), -1);
  EXPECT_TRUE(kernel.TryEnterCriticalSection(kSection));
  EXPECT_EQ(kernel.LeaveCriticalSection(kSection), kStatusSuccess);
}

// A critical section whose record starts in the last word of guest memory is
// entered and left like any other: its words past 4 GiB lie in the guard
// region after the image.
TEST_F(KernelCriticalSectionTest, RecordAtTheTopOfGuestMemoryWorksInsideTheReservation) {
  constexpr uint32_t kTop = 0xFFFFFFFC;
  const uint32_t me = CurrentThreadId();
  kernel.InitializeCriticalSection(kTop, 0);
  EnterGuestCriticalSection(base, kTop);
  const uint8_t* owner_word = guest::host_ptr(base, kTop) + 24;
  EXPECT_LE(owner_word + 4, base + Memory::kReservedBytes);
  EXPECT_EQ(guest::load_u32(base, kTop + 0u), 0x01000000u) << "type byte only, in the last word";
  EXPECT_EQ(guest::byteswap(*reinterpret_cast<const uint32_t*>(owner_word)), me);
  EXPECT_EQ(LeaveGuestCriticalSection(base, kTop), kStatusSuccess);
  EXPECT_EQ(u64(0), 0u) << "nothing wraps to guest address 0";
}

// The guest's lock instructions need a word-aligned record; a pointer that is
// not (0xFFFFFFFF, read from damaged data) is reported and memory is left as
// it was.
TEST_F(KernelCriticalSectionTest, MisalignedRecordIsReportedAndLeftAlone) {
  for (const uint32_t address : {0xFFFFFFFFu, kSection + 1u, kSection + 2u}) {
    SCOPED_TRACE(address);
    uint8_t* host = guest::host_ptr(base, address & ~3u);
    std::memset(host, 0xA5, 32);
    const std::vector<uint8_t> before(host, host + 32);
    kernel.InitializeCriticalSection(address, 10);
    EnterGuestCriticalSection(base, address);
    kernel.EnterCriticalSection(address);
    EXPECT_FALSE(kernel.TryEnterCriticalSection(address));
    EXPECT_EQ(LeaveGuestCriticalSection(base, address), kStatusMutantNotOwned);
    EXPECT_EQ(kernel.LeaveCriticalSection(address), kStatusMutantNotOwned);
    EXPECT_EQ(std::vector<uint8_t>(host, host + 32), before);
  }
  EXPECT_TRUE(logged("kernel", "not on a 4-byte boundary"));
}

}  // namespace
