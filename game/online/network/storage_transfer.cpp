// The StorageTransfer: one asynchronous request of the console's online
// storage for one named item. The record builds the item's server path, then
// lists the item (one at most) or downloads it into memory; its poll moves
// the state once the platform has finished and, during a download, refreshes
// the progress figures every 31st poll. Main guest thread; nothing waits.
#include "online/network/storage_transfer.h"

#include "guest.h"
#include "online/network/two_call_request.h"
#include "velra_pch.h"

using namespace velra::game::online;
using guest::r32;

namespace {

constexpr uint32_t kDefaultItemName = 0x823BD2DC;  // image text: the item listed without a name
constexpr uint32_t kFixedItemName = 0x823BD34C;    // image text: the item downloaded by name
constexpr uint32_t kPathUnits = kStoragePathBytes / 2;

StorageTransfer& transfer_at(uint8_t* base, uint32_t address) {
  return guest::at<StorageTransfer>(base, address);
}

uint32_t word_of(uint32_t address, size_t offset) {
  return address + static_cast<uint32_t>(offset);
}

// Copies the 16-bit text at `text` into the item name: at most 19 units and
// the terminator, so the name always ends inside its 20 units.
void set_item_name(uint8_t* base, StorageTransfer& t, uint32_t text) {
  uint32_t i = 0;
  for (; i + 1 < kStorageItemNameUnits; ++i) {
    const uint16_t unit = guest::load_u16(base, text + 2 * i);
    if (unit == 0) break;
    t.name[i] = unit;
  }
  t.name[i] = 0;
}

// Facility 1 cannot be asked without its facility information, the others
// not without an item name.
bool can_request(const StorageTransfer& t) {
  if (t.facility == 1) return t.facility_info != 0;
  return t.name[0] != 0;
}

// Asks the platform for the server path of the item into +44: by the user id
// at +560 when there is one, else by the user index. The builder's answer
// (0 = success).
uint32_t build_server_path(PPCContext& ctx, uint8_t* base, uint32_t address) {
  guest::Frame frame(ctx, base, 112);
  const uint32_t length_word = frame.local(80);
  guest::store_u32(base, length_word, kStoragePathBytes);
  const StorageTransfer& t = transfer_at(base, address);
  const uint64_t user_id = t.user_id;
  ctx.r3 = user_id != 0 ? user_id : platform_user(base);
  ctx.r4 = t.facility.get();
  ctx.r5 = t.facility_info.get();
  ctx.r6 = t.facility_info_size.get();
  ctx.r7 = word_of(address, offsetof(StorageTransfer, name));
  ctx.r8 = word_of(address, offsetof(StorageTransfer, path));
  ctx.r9 = length_word;
  if (user_id != 0) {
    sub_82982430(ctx, base);
  } else {
    sub_82982378(ctx, base);
  }
  return r32(ctx.r3);
}

// Starts the platform's download of the item at `path` (`size` bytes into
// `target`); state 2 when it runs, else 7.
void start_download(PPCContext& ctx, uint8_t* base, uint32_t address, uint32_t path, uint32_t size,
                    uint32_t target) {
  const uint32_t block = word_of(address, offsetof(StorageTransfer, overlapped));
  guest::fill_guest(base, block, 0, sizeof(CompletionBlock));
  ctx.r3 = platform_user(base);
  ctx.r4 = path;
  ctx.r5 = size;
  ctx.r6 = target;
  ctx.r7 = kStorageDownloadResultsSize;
  ctx.r8 = word_of(address, offsetof(StorageTransfer, download_results));
  ctx.r9 = block;
  sub_82981230(ctx, base);
  transfer_at(base, address).state =
      r32(ctx.r3) == kPending ? kTransferDownloading : kTransferFailed;
}

// The download target: the owner's buffer when it gave one with its size,
// else a new buffer of `size` bytes held at +608 (0 when memory ran out).
uint32_t download_target(PPCContext& ctx, uint8_t* base, uint32_t address, uint32_t size) {
  const StorageTransfer& t = transfer_at(base, address);
  if (t.owner_buffer != 0 && t.owner_size != 0) return t.owner_buffer;
  ctx.r3 = size;
  ctx.r4 = 0;
  sub_829EEC10(ctx, base);
  const uint32_t buffer = r32(ctx.r3);
  transfer_at(base, address).download = buffer;
  return buffer;
}

void refresh_progress(PPCContext& ctx, uint8_t* base, uint32_t address) {
  ctx.r3 = word_of(address, offsetof(StorageTransfer, overlapped));
  ctx.r4 = word_of(address, offsetof(StorageTransfer, percent));
  ctx.r5 = word_of(address, offsetof(StorageTransfer, progress_done));
  ctx.r6 = word_of(address, offsetof(StorageTransfer, progress_total));
  sub_82982370(ctx, base);
}

}  // namespace

// Starts the listing of the item named in StorageTransfer r3 (r4 = 1, not
// used): facility 1 without its information leaves the record as it is;
// otherwise the owner's buffer is dropped, an empty name becomes the default
// item (facilities 2 and 3), the server path is built and the path listed
// into a fresh 601-byte results buffer, at most one item. State 1 while the
// listing runs, 7 when the path, the buffer or the listing is refused.
PPC_FUNC_IMPL(__imp__sub_82523C40) {
  const uint32_t address = r32(ctx.r3);
  StorageTransfer& t = transfer_at(base, address);
  if (t.facility == 1 && t.facility_info == 0) return;
  t.owner_buffer = 0;
  t.owner_size = 0;
  if (t.facility != 1 && t.name[0] == 0) set_item_name(base, t, kDefaultItemName);
  if (build_server_path(ctx, base, address) != 0) {
    transfer_at(base, address).state = kTransferFailed;
    return;
  }
  const uint32_t results_word = word_of(address, offsetof(StorageTransfer, results));
  const uint32_t results = replace_request_buffer(ctx, base, results_word, kStorageListingSize);
  const uint32_t block = word_of(address, offsetof(StorageTransfer, overlapped));
  transfer_at(base, address).results_size = kStorageListingSize;
  guest::fill_guest(base, block, 0, sizeof(CompletionBlock));
  if (results == 0) {
    transfer_at(base, address).state = kTransferFailed;
    return;
  }
  ctx.r3 = platform_user(base);
  ctx.r4 = word_of(address, offsetof(StorageTransfer, path));
  ctx.r5 = 0;
  ctx.r6 = 1;
  ctx.r7 = kStorageListingSize;
  ctx.r8 = results;
  ctx.r9 = block;
  sub_82981510(ctx, base);
  transfer_at(base, address).state = r32(ctx.r3) == kPending ? kTransferListing : kTransferFailed;
}

// Downloads the first item of the finished listing of StorageTransfer r3: its
// installed size, by its listed path name, into the owner's buffer (which
// must hold the size) or into a buffer of that size at +608. State 2 while it
// runs; 7 without a listed item, with a path name longer than 255 characters
// (it would not fit the 512-byte path buffer), with a too small owner buffer
// or when the platform refuses.
PPC_FUNC_IMPL(__imp__sub_82523DA8) {
  const uint32_t address = r32(ctx.r3);
  guest::Frame frame(ctx, base, 640);
  const uint32_t path = frame.local(96);
  StorageTransfer& t = transfer_at(base, address);
  t.download_mark = 0;
  const uint32_t results = t.results;
  if (results == 0 || guest::at<StorageListing>(base, results).returned == 0) {
    t.state = kTransferFailed;
    return;
  }
  const uint32_t item = guest::at<StorageListing>(base, results).items;
  const uint32_t size = guest::load_u32(base, item + kStorageItemSize);
  const uint32_t name = guest::load_u32(base, item + kStorageItemPath);
  uint32_t units = 0;
  while (name != 0 && units < kPathUnits && guest::load_u16(base, name + 2 * units) != 0) ++units;
  if (name == 0 || units == kPathUnits) {
    t.state = kTransferFailed;
    return;
  }
  guest::copy_guest(base, path, name, 2 * units);
  guest::store_u16(base, path + 2 * units, 0);
  if (t.owner_buffer != 0 && t.owner_size != 0 && t.owner_size < size) {
    t.state = kTransferFailed;
    return;
  }
  const uint32_t target = download_target(ctx, base, address, size);
  if (target == 0) {
    transfer_at(base, address).state = kTransferFailed;
    return;
  }
  start_download(ctx, base, address, path, size, target);
}

// Downloads the item of the fixed name (image text) of StorageTransfer r3:
// +672 bytes into the owner's buffer, or into a buffer of that size at +608.
// Facility 1 without its information, or an empty name, leaves the state as
// it is. State 2 while it runs, else 7.
PPC_FUNC_IMPL(__imp__sub_82523E98) {
  const uint32_t address = r32(ctx.r3);
  StorageTransfer& t = transfer_at(base, address);
  t.download_mark = 0;
  set_item_name(base, t, kFixedItemName);
  if (!can_request(t)) return;
  build_server_path(ctx, base, address);  // a refused path shows in the download
  const uint32_t size = transfer_at(base, address).owner_size;
  const uint32_t target = download_target(ctx, base, address, size);
  if (target == 0) {
    transfer_at(base, address).state = kTransferFailed;
    return;
  }
  start_download(ctx, base, address, word_of(address, offsetof(StorageTransfer, path)), size,
                 target);
}

// Polls StorageTransfer r3; r3 = its state afterwards. A finished listing
// gives 4, a finished download 5 (a failed one keeps its outcome at +632),
// the other transfer 6, any failure 7. While a download with a buffer (or the
// other transfer into the owner's buffer) runs, the progress figures are
// refreshed when the poll counter is 0; the counter runs 0..30.
PPC_FUNC_IMPL(__imp__sub_82524010) {
  const uint32_t address = r32(ctx.r3);
  const uint32_t block = word_of(address, offsetof(StorageTransfer, overlapped));
  const uint32_t state = transfer_at(base, address).state;
  if (state == kTransferListing) {
    if (const std::optional<uint32_t> outcome = finished_request_outcome(ctx, base, block)) {
      transfer_at(base, address).state = *outcome == 0 ? kTransferListed : kTransferFailed;
    }
  } else if (state == kTransferDownloading || state == kTransferOther) {
    const StorageTransfer& t = transfer_at(base, address);
    if (t.overlapped.status == kPending) {
      const bool buffer = state == kTransferDownloading ? t.download != 0 || t.owner_buffer != 0
                                                        : t.owner_buffer != 0;
      if (buffer && t.poll_counter == 0) refresh_progress(ctx, base, address);
    } else if (const std::optional<uint32_t> outcome = finished_request_outcome(ctx, base, block)) {
      StorageTransfer& done = transfer_at(base, address);
      if (*outcome == 0) {
        done.state = state == kTransferDownloading ? kTransferDownloaded : kTransferOtherDone;
      } else {
        if (state == kTransferDownloading) done.failure = *outcome;
        done.state = kTransferFailed;
      }
    }
  }
  StorageTransfer& t = transfer_at(base, address);
  const uint32_t counter = t.poll_counter + 1;
  t.poll_counter = counter >= kStorageProgressPeriod ? 0 : counter;
  ctx.r3 = t.state.get();
}

// Destroys StorageTransfer r3 (r4 = 1, not used); r3 = the record's address.
// A request still running (listing, download or the other transfer) is
// cancelled before its buffers are freed; then the results and download
// buffers are freed, the state is 0 and the record itself is freed.
PPC_FUNC_IMPL(__imp__sub_82523798) {
  const uint32_t address = r32(ctx.r3);
  const uint32_t state = transfer_at(base, address).state;
  if (state == kTransferListing || state == kTransferDownloading || state == kTransferOther) {
    ctx.r3 = word_of(address, offsetof(StorageTransfer, overlapped));
    sub_82782820(ctx, base);
  }
  release_request_buffer(ctx, base, word_of(address, offsetof(StorageTransfer, results)));
  release_request_buffer(ctx, base, word_of(address, offsetof(StorageTransfer, download)));
  transfer_at(base, address).state = kTransferIdle;
  ctx.r3 = address;
  sub_829EE200(ctx, base);
  ctx.r3 = address;
}
