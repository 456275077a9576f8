// The lobby file download: the start with its buffers and transfer, and the
// per-frame step that follows the transfer to the received file.
#include "online/network/online_stats.h"
#include "storage_fixture.h"

namespace velra::test {
namespace {

using game::online::kLobbyFileDownload;
using game::online::LobbyFileDownload;

constexpr uint32_t kIdProvider = 0x8241A300;
constexpr uint64_t kLocalId = 0x0009000000000C03ull;

class LobbyDownloadTest : public StorageFixture {
 protected:
  void SetUp() override {
    StorageFixture::SetUp();
    put_u32(game::online::kStatsLocalIdProvider, kIdProvider);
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
  EXPECT_TRUE(recorded.empty());
}

TEST_F(LobbyDownloadTest, StartReplacesAPendingDownloadAndFetchesTheFileIntoBufferA) {
  const uint32_t old = new_transfer(3);
  transfer(old).state = 2;
  transfer(old).overlapped.status = 997;
  const uint32_t old_file = crt::heap_allocate(base, 64), old_spare = crt::heap_allocate(base, 64);
  job().transfer = old;
  job().file = old_file;
  job().spare = old_spare;
  job().received = 1;
  job().size = 256;
  start();
  EXPECT_EQ(u32(old + 636), 1223u) << "the old download was cancelled";
  EXPECT_EQ(crt::heap_block_size(base, old), 0u);
  EXPECT_EQ(crt::heap_block_size(base, old_file), 0u);
  EXPECT_EQ(crt::heap_block_size(base, old_spare), 0u);
  EXPECT_EQ(job().user_id, kLocalId);
  EXPECT_EQ(job().received, 0u);
  const uint32_t t = job().transfer;
  ASSERT_NE(t, old);
  ASSERT_NE(t, 0u);
  for (uint32_t buffer : {job().file.get(), job().spare.get()}) {
    ASSERT_GE(crt::heap_block_size(base, buffer), 256u);
    for (uint32_t i = 0; i < 256; ++i) ASSERT_EQ(u8(buffer + i), 0u) << i;
  }
  EXPECT_EQ(transfer(t).facility, 3u);
  EXPECT_EQ(transfer(t).owner_buffer, job().file);
  EXPECT_EQ(transfer(t).owner_size, 256u);
  EXPECT_EQ(name_of(t), u"lobbyfile");
  const auto downloads = calls_of(kDownload);
  ASSERT_EQ(downloads.size(), 1u);
  EXPECT_EQ(downloads[0].r[2], 256u);
  EXPECT_EQ(downloads[0].r[3], job().file.get());
  EXPECT_EQ(calls_of(kPathByIndex).size(), 1u) << "the path of the signed-in user, by index";
  EXPECT_EQ(transfer(t).state, 2u);
  EXPECT_EQ(job().state, 2u);
}

TEST_F(LobbyDownloadTest, StartWithoutMemoryStopsAndKeepsNoBuffer) {
  job().size = 0xFFFFFF00u;
  start();
  EXPECT_EQ(job().state, 4u);
  EXPECT_EQ(job().file, 0u);
  EXPECT_EQ(job().spare, 0u);
  EXPECT_EQ(job().transfer, 0u);
}

TEST_F(LobbyDownloadTest, CompletedDownloadSetsTheFlagAndEndsTheJob) {
  job().size = 16;
  answer_platform(kDownload, 997, [](PPCContext& c, uint8_t* b) {
    guest::store_u32(b, guest::r32(c.r6), 0x4C4F4242);  // the file's first bytes
    guest::store_u32(b, guest::r32(c.r9), 997);
  });
  start();
  step();
  EXPECT_EQ(job().state, 2u) << "still running";
  finish(job().transfer, 0);
  step();
  EXPECT_EQ(job().state, 0u);
  EXPECT_EQ(job().received, 1u);
  EXPECT_EQ(u32(job().file), 0x4C4F4242u);
  const uint32_t polls = transfer(job().transfer).poll_counter;
  step();
  EXPECT_EQ(transfer(job().transfer).poll_counter, polls) << "an idle job polls nothing";
}

// Each row: the job's state, the transfer's state and the outcome its poll
// sees; then the job's state and flag.
TEST_F(LobbyDownloadTest, StepFollowsTheTransfersNewState) {
  struct Case {
    const char* what;
    uint32_t job_state, transfer_state, error;
    uint32_t total;  // items at the path, for a listing
    uint32_t state, received, downloads;
  };
  const Case cases[] = {
      {"download failed", 2, 2, 0x80070002, 0, 4, 0, 0},
      {"listing failed", 1, 1, 0x80070002, 0, 0, 0, 0},
      {"listing found the file", 1, 1, 0, 1, 2, 1, 1},
      {"listing found nothing", 1, 1, 0, 0, 0, 0, 0},
      {"download while listing", 1, 2, 0, 0, 0, 1, 0},
      {"other transfer done", 3, 3, 0, 0, 0, 0, 0},
      {"other transfer while downloading", 2, 3, 0, 0, 0, 0, 0},
      {"other transfer failed", 3, 3, 0x80070002, 0, 4, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recorded.clear();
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
    EXPECT_EQ(calls_of(kDownload).size(), c.downloads);
  }
}

TEST_F(LobbyDownloadTest, StepWaitsWhileTheTransferKeepsItsState) {
  for (uint32_t state : {0u, 4u, 2u}) {
    SCOPED_TRACE(state);
    const uint32_t t = new_transfer(3);
    transfer(t).state = 2;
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
