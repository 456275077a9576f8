// The lobby's file download: the LobbyFileDownload job at 0x83C13C60 fetches
// one small file of fixed name from online storage facility 3 into its buffer
// A through a StorageTransfer, which the network update polls every frame
// until the file is in memory.
#include "guest.h"
#include "online/network/online_stats.h"
#include "online/network/storage_transfer.h"
#include "velra_pch.h"

using namespace velra::game::online;
using guest::r32;

namespace {

uint32_t allocate(PPCContext& ctx, uint8_t* base, uint32_t size) {
  ctx.r3 = size;
  ctx.r4 = 0;
  sub_829EEC10(ctx, base);
  return r32(ctx.r3);
}

void free_word(PPCContext& ctx, uint8_t* base, uint32_t word) {
  if (const uint32_t block = guest::load_u32(base, word)) {
    ctx.r3 = block;
    sub_829EE200(ctx, base);
  }
  guest::store_u32(base, word, 0);
}

uint32_t job_word(size_t offset) { return kLobbyFileDownload + static_cast<uint32_t>(offset); }

}  // namespace

// Starts the lobby file download (r3 = the job at 0x83C13C60, which the
// routine addresses directly): state and received flag 0; with a size at +12
// the local user id is kept, an old transfer is destroyed (cancelled when it
// runs) and both buffers are replaced by zeroed ones of that size, and a
// facility-3 transfer downloads the fixed-name file into buffer A: state 2.
// When a buffer or the transfer cannot be had, state 4 and no buffer is kept.
PPC_FUNC_IMPL(__imp__sub_82525090) {
  LobbyFileDownload& job = lobby_file_download(base);
  job.state = kLobbyDownloadIdle;
  job.received = 0;
  if (job.size == 0) return;
  const uint64_t user_id = stats_local_user_id(ctx, base);
  lobby_file_download(base).user_id = user_id;
  if (const uint32_t old = lobby_file_download(base).transfer) {
    ctx.r3 = old;
    ctx.r4 = 1;
    sub_82523798(ctx, base);
    lobby_file_download(base).transfer = 0;
  }
  free_word(ctx, base, job_word(offsetof(LobbyFileDownload, file)));
  free_word(ctx, base, job_word(offsetof(LobbyFileDownload, spare)));
  const uint32_t size = lobby_file_download(base).size;
  const uint32_t file = allocate(ctx, base, size);
  lobby_file_download(base).file = file;
  const uint32_t spare = allocate(ctx, base, size);
  lobby_file_download(base).spare = spare;
  const uint32_t transfer =
      file != 0 && spare != 0 ? allocate(ctx, base, sizeof(StorageTransfer)) : 0;
  if (transfer == 0) {
    lobby_file_download(base).state = kLobbyDownloadStopped;
    free_word(ctx, base, job_word(offsetof(LobbyFileDownload, file)));
    free_word(ctx, base, job_word(offsetof(LobbyFileDownload, spare)));
    return;
  }
  guest::fill_guest(base, file, 0, size);
  guest::fill_guest(base, spare, 0, size);
  guest::fill_guest(base, transfer, 0, sizeof(StorageTransfer));
  auto& t = guest::at<StorageTransfer>(base, transfer);
  t.facility = kLobbyStorageFacility;
  t.owner_buffer = file;
  t.owner_size = size;
  lobby_file_download(base).transfer = transfer;
  ctx.r3 = transfer;
  sub_82523E98(ctx, base);
  lobby_file_download(base).state = kLobbyDownloadLoading;
}

// Per-frame step of the lobby file download (r3 = the job): polls its
// transfer and acts only when the transfer's state changed or the transfer
// has failed. A failure stops
// the job (state 4; a failed listing only goes back to 0); a finished
// download sets the received flag and ends the job (state 0); a listing that
// found the file starts its download.
PPC_FUNC_IMPL(__imp__sub_82525238) {
  const LobbyFileDownload& job = lobby_file_download(base);
  const uint32_t state = job.state, transfer = job.transfer;
  if (state == kLobbyDownloadIdle || state == kLobbyDownloadStopped || transfer == 0) return;
  const uint32_t before = guest::at<StorageTransfer>(base, transfer).state;
  ctx.r3 = transfer;
  sub_82524010(ctx, base);
  const uint32_t after = r32(ctx.r3);
  // A transfer that failed as it started is already in state 7 before its
  // first poll; it ends the job all the same instead of holding it forever.
  if (after == before && after != kTransferFailed) return;
  LobbyFileDownload& j = lobby_file_download(base);
  if (after == kTransferFailed) {
    j.state = state == kLobbyDownloadListing ? kLobbyDownloadIdle : kLobbyDownloadStopped;
    return;
  }
  const bool downloaded = after == kTransferDownloaded &&
                          (state == kLobbyDownloadListing || state == kLobbyDownloadLoading);
  if (downloaded) {
    j.state = kLobbyDownloadIdle;
    j.received = 1;
  } else if (after == kTransferOtherDone) {
    j.state = kLobbyDownloadIdle;
  } else if (after == kTransferListed && state == kLobbyDownloadListing) {
    const uint32_t results = guest::at<StorageTransfer>(base, transfer).results;
    const uint32_t total = results != 0 ? guest::at<StorageListing>(base, results).total.get() : 0;
    if (total == 0) {
      j.state = kLobbyDownloadIdle;
      return;
    }
    j.received = 1;
    ctx.r3 = transfer;
    sub_82523DA8(ctx, base);
    lobby_file_download(base).state = kLobbyDownloadLoading;
  }
}
