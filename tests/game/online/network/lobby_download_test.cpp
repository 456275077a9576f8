// The lobby file download: the start with its buffers and transfer, and the
// per-frame step that follows the transfer to the received file.
#include <algorithm>
#include <vector>

#include "online/network/online_stats.h"
#include "platform/kernel/kernel.h"
#include "storage_fixture.h"

namespace velra::test {
namespace {

using game::online::kLobbyFileDownload;
using game::online::LobbyFileDownload;

// Runs the start and the step of the lobby file download against one job record in guest memory. A
// test fills the record, runs start or step with the record's address in r3, then reads the same
// record and the transfer it points to. The console is offline, so a started transfer is refused
// at once; tests that need a running or finished one write its state and status by hand before
// stepping.
constexpr uint32_t kIdProvider = 0x8241A300;
constexpr uint64_t kLocalId = 0x0009000000000C03ull;

class LobbyDownloadTest : public StorageFixture {
 protected:
  void SetUp() override {
    StorageFixture::SetUp();
    put_u32(game::online::kStatsLocalIdProvider, kIdProvider);
    // The provider answers in r3, so a start that asks for the local id stores kLocalId in the
    // job. A user_id still at 0 shows that the start ended before storing one.
    fake(kIdProvider, std::function<void(PPCContext&, uint8_t*)>(
                          [](PPCContext& c, uint8_t*) { c.r3 = kLocalId; }));
  }
  LobbyFileDownload& job() { return game::online::lobby_file_download(base); }
  void start() {
    ctx.r3 = kLobbyFileDownload;
    sub_82525090(ctx, base);
  }
  void step() {
    ctx.r3 = kLobbyFileDownload;
    sub_82525238(ctx, base);
  }
};

TEST_F(LobbyDownloadTest, StartWithoutASizeOnlyClearsTheStateAndTheFlag) {
  job().state = 4;
  job().received = 1;
  // These three values are not heap blocks. They must come back unchanged, because without a size
  // the start may neither cancel nor free what the record points to.
  job().transfer = 0x4500;
  job().file = 0x4600;
  job().spare = 0x4700;
  start();
  EXPECT_EQ(job().state, 0u);
  EXPECT_EQ(job().received, 0u);
  EXPECT_EQ(job().transfer, 0x4500u);
  EXPECT_EQ(job().file, 0x4600u);
  EXPECT_EQ(job().spare, 0x4700u);
  EXPECT_EQ(job().user_id, 0u);
}

// The old blocks may be handed out again by the start's own allocations.
TEST_F(LobbyDownloadTest, StartReplacesAPendingDownloadAndFetchesTheFileIntoBufferA) {
  auto& kernel = platform::kernel::Kernel();
  // The event begins unsignalled and is attached to the old transfer's pending request, so only
  // the cancellation can signal it. The wait below has a zero timeout and fails at once instead of
  // hanging.
  const uint32_t event = kernel.CreateEventHandle(true, false);
  ASSERT_NE(event, 0u);
  const uint32_t old = new_transfer(3);
  transfer(old).state = 2;
  transfer(old).overlapped.status = 997;
  put_u32(old + 636 + 12, event);
  const uint32_t old_file = crt::heap_allocate(base, 64), old_spare = crt::heap_allocate(base, 64);
  job().transfer = old;
  job().file = old_file;
  job().spare = old_spare;
  job().received = 1;
  job().size = 256;
  start();
  EXPECT_EQ(kernel.WaitForSingleObject(event, 0), orun::kStatusSuccess)
      << "the old download was cancelled";
  kernel.CloseHandle(event);
  const uint32_t t = job().transfer;
  ASSERT_NE(t, 0u);
  const std::vector<uint32_t> live = {t, job().file, job().spare};
  for (uint32_t block : {old, old_file, old_spare}) {
    // A freed block reports size 0, unless the allocator has reissued it as one of the three live
    // blocks; both outcomes prove the release.
    EXPECT_TRUE(crt::heap_block_size(base, block) == 0 ||
                std::find(live.begin(), live.end(), block) != live.end())
        << std::hex << block << " is freed";
  }
  EXPECT_EQ(job().user_id, kLocalId);
  EXPECT_EQ(job().received, 0u);
  for (uint32_t buffer : {job().file.get(), job().spare.get()}) {
    ASSERT_GE(crt::heap_block_size(base, buffer), 256u);
    for (uint32_t i = 0; i < 256; ++i) ASSERT_EQ(u8(buffer + i), 0u) << i;
  }
  EXPECT_NE(job().file, job().spare);
  EXPECT_EQ(transfer(t).facility, 3u);
  EXPECT_EQ(transfer(t).user_id, 0u) << "the signed-in user, by index";
  EXPECT_EQ(transfer(t).owner_buffer, job().file);
  EXPECT_EQ(transfer(t).owner_size, 256u);
  EXPECT_EQ(transfer(t).download, 0u) << "the file goes into buffer A";
  EXPECT_EQ(name_of(t), u"lobbyfile");
  EXPECT_EQ(transfer(t).state, 7u) << "the offline console refuses the download";
  // The start leaves the job at 2 even though its transfer was already refused; only a step
  // carries the failure into the job.
  EXPECT_EQ(job().state, 2u);
  // The refused transfer ends the job at the next step.
  step();
  EXPECT_EQ(job().state, 4u);
  EXPECT_EQ(job().received, 0u);
}

TEST_F(LobbyDownloadTest, StartWithoutMemoryStopsAndKeepsNoBuffer) {
  // No 32-bit heap can supply a buffer of almost 4 GB, so the allocation fails and all three
  // pointers must stay 0.
  job().size = 0xFFFFFF00u;
  start();
  EXPECT_EQ(job().state, 4u);
  EXPECT_EQ(job().file, 0u);
  EXPECT_EQ(job().spare, 0u);
  EXPECT_EQ(job().transfer, 0u);
}

TEST_F(LobbyDownloadTest, CompletedDownloadSetsTheFlagAndEndsTheJob) {
  job().size = 16;
  start();
  const uint32_t t = job().transfer;
  transfer(t).state = 2;  // as a download the platform took
  transfer(t).overlapped.status = 997;
  step();
  EXPECT_EQ(job().state, 2u) << "still running";
  // Written after the start, which zeroes the buffers, so the later check shows that finishing the
  // job leaves the received bytes alone.
  put_u32(job().file, 0x4C4F4242);  // the file's first bytes
  finish(t, 0);
  step();
  EXPECT_EQ(job().state, 0u);
  EXPECT_EQ(job().received, 1u);
  EXPECT_EQ(u32(job().file), 0x4C4F4242u);
  const uint32_t polls = transfer(t).poll_counter;
  step();
  EXPECT_EQ(transfer(t).poll_counter, polls) << "an idle job polls nothing";
}

// Each row: the job's state, the transfer's state and the outcome its poll
// sees; then the job's state and flag.
TEST_F(LobbyDownloadTest, StepFollowsTheTransfersNewState) {
  struct Case {
    const char* what;
    uint32_t job_state, transfer_state, error;
    uint32_t total;  // items at the path, for a listing
    uint32_t state, received;
  };
  // The same error gives different ends: a job in state 1 falls back to 0, while states 2 and 3 go
  // to 4. On success the flag follows the transfer's state rather than the job's: transfer state 2
  // sets it even in job state 1, and transfer state 3 leaves it 0 even in job state 2.
  const Case cases[] = {
      {"download failed", 2, 2, 0x80070002, 0, 4, 0},
      {"listing failed", 1, 1, 0x80070002, 0, 0, 0},
      {"listing found the file", 1, 1, 0, 1, 2, 1},
      {"listing found nothing", 1, 1, 0, 0, 0, 0},
      {"download while listing", 1, 2, 0, 0, 0, 1},
      {"other transfer done", 3, 3, 0, 0, 0, 0},
      {"other transfer while downloading", 2, 3, 0, 0, 0, 0},
      {"other transfer failed", 3, 3, 0x80070002, 0, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t t = new_transfer(3);
    transfer(t).state = c.transfer_state;
    put_listing(t, c.total, c.total, 16, u"lobby/file");
    finish(t, c.error);
    job().state = c.job_state;
    job().received = 0;
    job().transfer = t;
    step();
    EXPECT_EQ(job().state, c.state);
    EXPECT_EQ(job().received, c.received);
    if (c.state == 2) {
      EXPECT_TRUE(requested(t)) << "the found item's download was asked for";
    }
  }
}

TEST_F(LobbyDownloadTest, StepWaitsWhileTheTransferKeepsItsState) {
  for (uint32_t state : {0u, 4u, 2u}) {
    SCOPED_TRACE(state);
    const uint32_t t = new_transfer(3);
    transfer(t).state = 2;
    // For job states 0 and 4 the request is already finished, so a mistaken poll would show in the
    // counter. For state 2 it is pending, so one poll happens and nothing moves.
    transfer(t).overlapped.status = state == 2 ? 997 : 0;
    job().state = state;
    job().transfer = t;
    step();
    EXPECT_EQ(job().state, state);
    EXPECT_EQ(transfer(t).state, 2u);
    EXPECT_EQ(transfer(t).poll_counter, state == 2 ? 1u : 0u) << "polled only while running";
  }
  job().state = 2;
  job().transfer = 0;
  step();
  EXPECT_EQ(job().state, 2u) << "no transfer, nothing to follow";
}

}  // namespace
}  // namespace velra::test
