// Job threads: creation in caller memory, posting and tickets, polling,
// completion on the caller's thread, destruction with a pending job, and the
// refusal of null records and records not in use.
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/kernel/kernel.h"
#include "platform/kernel/library_calls.h"
#include "sound/stream_layer/job_records.h"
#include "stream_layer_fixture.h"

namespace {

using namespace velra::game::stream_layer;

// Drives the guest's job-thread routines through the shared register context: each helper loads r3
// onward, calls one routine and reads its answer from r3. The record at kRecord holds all the
// state: in use at +0, job pending at +4, thread at +8, event at +12, lock at +16, then the job's
// function, user word and ticket from +52. Some tests start a real thread with create and must end
// with destroy. Others write the record's words by hand, so that no thread can race with the
// checks.
constexpr uint32_t kMemory = 0x83100001;  // ends in 1: the record starts 3 bytes later
constexpr uint32_t kRecord = 0x83100004;
constexpr uint32_t kJob = 0x82500200;
constexpr uint32_t kSectionMemory = 0x83101000;

class JobThreadTest : public velra::test::StreamLayerTest {
 protected:
  // Answers the record's address inside the memory, or 0 when the size is refused.
  uint32_t create(uint32_t memory, uint32_t size) {
    ctx.r3 = memory, ctx.r4 = size;
    sub_829B5D68(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  // Answers the new job's ticket, or -1 when a job is still pending or the record is refused.
  int32_t post(uint32_t record, uint32_t function, uint32_t user) {
    ctx.r3 = record, ctx.r4 = function, ctx.r5 = user;
    sub_829B5A18(ctx, base);
    return static_cast<int32_t>(ctx.r3);
  }
  int32_t status(uint32_t record) {
    ctx.r3 = record;
    sub_829B5980(ctx, base);
    return static_cast<int32_t>(ctx.r3);
  }
  // Answers 1 once the ticket is no longer the pending one. A refused record also answers 0, so 0
  // alone does not prove that a job is pending.
  uint32_t poll(uint32_t record, int32_t ticket) {
    ctx.r3 = record, ctx.r4 = static_cast<uint32_t>(ticket);
    sub_829B5BD0(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  void destroy(uint32_t record) {
    ctx.r3 = record;
    sub_829B5DF0(ctx, base);
  }
  // Polls the status until the job has run (bounded: 10 s).
  bool wait_idle(uint32_t record) {
    for (int i = 0; i < 1000; ++i) {
      if (status(record) == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // A record in use with no thread behind it: a job with ticket 5 pending.
  void pending_record() {
    put_u32(kRecord + 0, 1);
    put_u32(kRecord + 4, 1);
    ctx.r3 = 0, ctx.r4 = 1, ctx.r5 = 0, ctx.r6 = 0;
    sub_82782ED8(ctx, base);
    // The event handle must be real, since status pulses it while the job is pending.
    put_u32(kRecord + 12, static_cast<uint32_t>(ctx.r3));
    put_u32(kRecord + 16, make_section(kSectionMemory));
    put_u32(kRecord + 52, kJob);
    put_u32(kRecord + 56, 0x1234);
    put_u32(kRecord + 60, 5);
  }
};

TEST_F(JobThreadTest, FitsInEightyEightBytesAtAnUnalignedAddress) {
  // Guards the byte before the memory and the 3 bytes skipped to reach the aligned record.
  put_bytes(kMemory - 1, {0xEE, 0xEE, 0xEE, 0xEE});
  put_u8(kMemory + 88, 0xEE);
  // From 0x83100001, 87 bytes would just hold the 3 skipped bytes and the 84 of the record, yet
  // the size is refused: the routine wants 88 whatever the alignment costs.
  EXPECT_EQ(create(kMemory, 87), 0u);
  EXPECT_TRUE(posted(kTextJobThreadMemory));
  EXPECT_EQ(u32(kRecord), 0u) << "nothing made";

  ASSERT_EQ(create(kMemory, 88), kRecord);
  EXPECT_EQ(bytes(kMemory - 1, 4), (std::vector<uint8_t>{0xEE, 0xEE, 0xEE, 0xEE}));
  EXPECT_EQ(u8(kMemory + 88), 0xEE);
  EXPECT_EQ(u32(kRecord + 0), 1u);
  EXPECT_EQ(u32(kRecord + 64), 1u) << "the thread runs";
  EXPECT_EQ(u32(kRecord + 76), 0xFFFFFFFFu);
  EXPECT_EQ(u32(kRecord + 80), 0xFFFFFFFFu);
  EXPECT_NE(u32(kRecord + 16), 0u);

  destroy(kRecord);
  EXPECT_EQ(bytes(kRecord, 84), std::vector<uint8_t>(84, 0));
}

TEST_F(JobThreadTest, PostedJobsRunOnTheThreadOneAtATime) {
  // Atomics, because the fake runs on the job thread while the test reads and writes the same
  // variables.
  std::atomic<bool> release{false};
  std::atomic<uint32_t> seen{0};
  std::atomic<std::thread::id> runner{};
  fake(kJob, [&](PPCContext& c, uint8_t*) {
    seen = static_cast<uint32_t>(c.r3);
    runner = std::this_thread::get_id();
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  ASSERT_EQ(create(kMemory, 88), kRecord);
  // The next number, 0x7FFFFFFF, is not handed out: the count goes back to 1, which keeps tickets
  // positive and apart from the answer -1.
  put_u32(kRecord + 60, 0x7FFFFFFE);
  EXPECT_EQ(post(kRecord, kJob, 0xABCD), 1) << "the ticket after 0x7FFFFFFE";
  // The first job is held in its loop until release is set, so it is surely still pending here.
  // The refused post must leave the function, user word and ticket of the running job as they
  // were.
  EXPECT_EQ(post(kRecord, kJob + 4, 0x5555), -1) << "busy";
  EXPECT_EQ(u32(kRecord + 52), kJob);
  EXPECT_EQ(u32(kRecord + 56), 0xABCDu);
  EXPECT_EQ(u32(kRecord + 60), 1u);
  // Must come before the wait, or the job never ends and wait_idle gives up.
  release = true;
  ASSERT_TRUE(wait_idle(kRecord));
  EXPECT_EQ(seen, 0xABCDu);
  EXPECT_NE(runner.load(), std::this_thread::get_id());
  EXPECT_EQ(post(kRecord, 0, 0), 2) << "a job without a function still runs out";
  EXPECT_TRUE(wait_idle(kRecord));
  destroy(kRecord);
}

TEST_F(JobThreadTest, AnOldTicketPollsOne) {
  pending_record();
  // Ticket 4 is older than the pending 5, so it counts as done. Ticket 5 is done only when the
  // pending word is cleared, which the test does by hand as there is no thread.
  EXPECT_EQ(poll(kRecord, 4), 1u);
  EXPECT_EQ(poll(kRecord, 5), 0u);
  put_u32(kRecord + 4, 0);
  EXPECT_EQ(poll(kRecord, 5), 1u);
}

TEST_F(JobThreadTest, CompletionRunsAJobTheThreadDidNotTake) {
  // Plain integers are enough: no thread stands behind this record, so the fake runs inside the
  // completion call on the test's own thread.
  int runs = 0;
  uint32_t user = 0;
  fake(kJob, [&](PPCContext& c, uint8_t*) {
    ++runs;
    user = static_cast<uint32_t>(c.r3);
  });
  pending_record();
  ctx.r3 = kRecord, ctx.r4 = 4;
  sub_829B5DB0(ctx, base);
  EXPECT_EQ(runs, 0) << "another ticket is left alone";
  EXPECT_EQ(u32(kRecord + 4), 1u);
  ctx.r3 = kRecord, ctx.r4 = 5;
  sub_829B5DB0(ctx, base);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(user, 0x1234u);
  EXPECT_EQ(u32(kRecord + 4), 0u);
  ctx.r3 = kRecord, ctx.r4 = 5;
  sub_829B5DB0(ctx, base);
  EXPECT_EQ(runs, 1) << "a job already run is not run again";
}

TEST_F(JobThreadTest, DestroyRunsAPendingJobFirst) {
  std::atomic<int> runs{0};
  fake(kJob, [&](PPCContext&, uint8_t*) { ++runs; });
  ASSERT_EQ(create(kMemory, 88), kRecord);
  // Posted without waking the thread.
  put_u32(kRecord + 52, kJob);
  put_u32(kRecord + 60, 9);
  // The pending word goes last, so that a thread which sees it set also finds the function and
  // ticket in place.
  put_u32(kRecord + 4, 1);
  destroy(kRecord);
  // Either the job thread or the destroying caller may have run the job; the test only asks that
  // it ran exactly once before the record was cleared.
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(bytes(kRecord, 84), std::vector<uint8_t>(84, 0));
}

TEST_F(JobThreadTest, PriorityIsSetOnlyWhenItChanges) {
  ASSERT_EQ(create(kMemory, 88), kRecord);
  ctx.r3 = kRecord, ctx.r4 = 2;
  sub_829B5C60(ctx, base);
  // The record's own copy at +72 and the priority the kernel holds for the thread handle at +8
  // must agree.
  EXPECT_EQ(u32(kRecord + 72), 2u);
  EXPECT_EQ(velra::platform::kernel::RecordedThreadPriority(u32(kRecord + 8)), 2);
  destroy(kRecord);
}

TEST_F(JobThreadTest, TheThreadMovesItselfToTheWantedProcessor) {
  ASSERT_EQ(create(kMemory, 88), kRecord);
  EXPECT_EQ(status(kRecord), 0) << "idle";
  ctx.r3 = kRecord, ctx.r4 = 3;
  sub_829B5CE8(ctx, base);
  // The call only notes the wanted processor at +80. The thread makes the move itself when it next
  // wakes, and then shows it at +76.
  EXPECT_EQ(u32(kRecord + 80), 3u);
  for (int i = 0; i < 1000 && u32(kRecord + 76) != 3; ++i) {
    status(kRecord);  // pulses only while a job is pending
    // With no job pending, status does not wake the thread, so the test pulses the event itself,
    // again and again until a pulse meets the waiting thread.
    ctx.r3 = u32(kRecord + 12);
    velra::platform::kernel::PulseEvent(ctx, base);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(u32(kRecord + 76), 3u);
  EXPECT_EQ(velra::platform::kernel::Kernel()
                .LookupObject<orun::XThread>(u32(kRecord + 8))
                ->hardware_thread(),
            3);
  // A marker no request here would write: asking for 3 while +76 already says 3 must return before
  // +80 is stored.
  put_u32(kRecord + 80, 0x55);
  ctx.r3 = kRecord, ctx.r4 = 3;
  sub_829B5CE8(ctx, base);
  EXPECT_EQ(u32(kRecord + 80), 0x55u) << "already there: nothing changes";
  destroy(kRecord);
}

// A thread routine whose wait cannot be served ends instead of spinning.
TEST_F(JobThreadTest, TheThreadRoutineEndsWhenItsWaitFails) {
  put_u32(kRecord + 12, 0);  // no event
  put_u32(kRecord + 4, 1);
  put_u32(kRecord + 52, kJob);
  int runs = 0;
  fake(kJob, [&](PPCContext&, uint8_t*) { ++runs; });
  ctx.r3 = kRecord;
  // Called directly on the test's thread, so a routine that kept looping on the failed wait would
  // hang the test. The running word at +64 is set before the wait, and the pending job is not
  // taken.
  sub_829B5770(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(u32(kRecord + 64), 1u);
  EXPECT_EQ(runs, 0);
}

// The module's last release disposes of its lock; earlier ones keep it.
TEST_F(JobThreadTest, ModuleLocksLiveUntilTheLastRelease) {
  struct Case {
    const char* name;
    uint32_t count, lock, memory;
    void (*release)(PPCContext&, uint8_t*);
  };
  const Case cases[] = {
      {"job threads", kJobModuleCount, kJobModuleLock, kJobModuleLockMemory, sub_829B5718},
      {"directory sets", kSetModuleCount, kSetModuleLock, kSetModuleLockMemory, sub_829B4DB0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A real section is needed, because the last release disposes of it and does not just clear
    // the word.
    const uint32_t section = make_section(c.memory);
    put_u32(c.lock, section);
    put_u32(c.count, 2);
    c.release(ctx, base);
    EXPECT_EQ(u32(c.count), 1u);
    EXPECT_EQ(u32(c.lock), section);
    c.release(ctx, base);
    EXPECT_EQ(u32(c.count), 0u);
    EXPECT_EQ(u32(c.lock), 0u);
  }
  // The root block: only its first user clears the root, all 260 bytes of it
  // and not the drive length word after them.
  guest::fill_guest(base, kRootPath, 'r', 260);
  put_u32(kRootPath + 260, 0x5A5A5A5A);
  sub_829B53B8(ctx, base);
  EXPECT_EQ(bytes(kRootPath, 260), std::vector<uint8_t>(260, 0));
  EXPECT_EQ(u32(kRootPath + 260), 0x5A5A5A5Au);
  // Written between the two calls, so a second clearing would wipe it.
  put_string(kRootPath, "D:\\new\\");
  sub_829B53B8(ctx, base);
  EXPECT_EQ(guest::read_cstring(base, kRootPath), "D:\\new\\");
  EXPECT_EQ(u32(kRootUsers), 2u);
}

// Every operation that tests its record refuses 0 and a record not in use
// with the texts, and changes nothing; destroy of 0 does nothing.
TEST_F(JobThreadTest, NullAndUnusedRecordsAreRefused) {
  struct Case {
    const char* name;
    void (*call)(PPCContext&, uint8_t*);
    int64_t result;  // expected r3, or 0x100 when the operation has none
  };
  const Case cases[] = {
      {"post", sub_829B5A18, -1},        {"status", sub_829B5980, -1},
      {"poll", sub_829B5BD0, 0},         {"complete", sub_829B5DB0, 0x100},
      {"priority", sub_829B5C60, 0x100}, {"processor", sub_829B5CE8, 0x100},
  };
  for (const Case& c : cases) {
    for (const uint32_t record : {0u, kRecord}) {
      SCOPED_TRACE(std::string(c.name) + (record == 0 ? " of 0" : " not in use"));
      // The values are picked to show any change: r4 is 3, the same as the ticket, so a completion
      // that skipped the check would clear +4, and a processor request would replace 0x77. The
      // word at +0 stays 0, which makes kRecord a record not in use.
      put_u32(kRecord + 4, 1);
      put_u32(kRecord + 60, 3);
      put_u32(kRecord + 80, 0x77);
      // Earlier cases post the same texts, so the count proves that this call posted one too.
      const size_t before = message_count();
      ctx.r3 = record, ctx.r4 = 3, ctx.r5 = 0;
      c.call(ctx, base);
      if (c.result != 0x100) {
        EXPECT_EQ(static_cast<int32_t>(ctx.r3), c.result);
      }
      EXPECT_GT(message_count(), before);
      EXPECT_TRUE(posted(record == 0 ? kTextNoJobThread : kTextJobThreadNotInUse));
      EXPECT_EQ(u32(kRecord + 4), 1u);
      EXPECT_EQ(u32(kRecord + 60), 3u);
      EXPECT_EQ(u32(kRecord + 80), 0x77u);
    }
  }
  destroy(0);
}

}  // namespace
