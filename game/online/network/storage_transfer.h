// The online storage records: the StorageTransfer that lists or downloads one
// item of the console's online storage, and the LobbyFileDownload job at
// 0x83C13C60 that fetches the lobby's file through one. Big-endian guest
// memory; main guest thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "online/network/network_root.h"
#include "ppc/ppc_memory.h"

namespace velra::game::online {

// ---- StorageTransfer (heap, 680 bytes; owners zero it and set the facility) ----
enum StorageTransferState : uint32_t {
  kTransferIdle = 0,
  kTransferListing = 1,
  kTransferDownloading = 2,
  kTransferOther = 3,  // completes to 6; started by no routine of the layer
  kTransferListed = 4,
  kTransferDownloaded = 5,
  kTransferOtherDone = 6,
  kTransferFailed = 7,
};

constexpr uint32_t kStorageItemNameUnits = 20;  // +4, zero-terminated
constexpr uint32_t kStoragePathBytes = 512;     // +44, the server path
constexpr uint32_t kStorageListingSize = 601;   // the enumeration results buffer
constexpr uint32_t kStorageDownloadResultsSize = 20;
constexpr uint32_t kStorageProgressPeriod = 31;  // polls between progress refreshes
constexpr uint32_t kTitleStorageFacility = 2;
constexpr uint32_t kLobbyStorageFacility = 3;

struct StorageTransfer {
  guest::be<uint32_t> state;               // +0
  guest::be<uint16_t> name[20];            // +4 item name
  guest::be<uint16_t> path[256];           // +44 server path, written by the platform
  guest::be<uint32_t> facility;            // +556 1, 2 or 3
  guest::be<uint64_t> user_id;             // +560 0: the local user by index
  guest::be<uint32_t> facility_info;       // +568 required for facility 1
  guest::be<uint32_t> facility_info_size;  // +572
  guest::be<uint32_t> results;             // +576 listing results (601 bytes), 0 none
  guest::be<uint32_t> unused580;           // +580
  guest::be<uint32_t> results_size;        // +584
  uint8_t download_results[20];            // +588 written by the platform
  guest::be<uint32_t> download;            // +608 buffer allocated by the record, 0 none
  guest::be<uint32_t> percent;             // +612 download progress
  guest::be<uint64_t> progress_done;       // +616
  guest::be<uint64_t> progress_total;      // +624
  guest::be<uint32_t> failure;             // +632 outcome of a failed download
  CompletionBlock overlapped;              // +636
  guest::be<uint32_t> download_mark;       // +664 0 at every download start
  guest::be<uint32_t> owner_buffer;        // +668 0: the record allocates
  guest::be<uint32_t> owner_size;          // +672 also the size of a download by name
  guest::be<uint32_t> poll_counter;        // +676 0..30
};
static_assert(offsetof(StorageTransfer, name) == 4);
static_assert(offsetof(StorageTransfer, path) == 44);
static_assert(offsetof(StorageTransfer, facility) == 556);
static_assert(offsetof(StorageTransfer, user_id) == 560);
static_assert(offsetof(StorageTransfer, facility_info) == 568);
static_assert(offsetof(StorageTransfer, results) == 576);
static_assert(offsetof(StorageTransfer, results_size) == 584);
static_assert(offsetof(StorageTransfer, download_results) == 588);
static_assert(offsetof(StorageTransfer, download) == 608);
static_assert(offsetof(StorageTransfer, progress_done) == 616);
static_assert(offsetof(StorageTransfer, progress_total) == 624);
static_assert(offsetof(StorageTransfer, failure) == 632);
static_assert(offsetof(StorageTransfer, overlapped) == 636);
static_assert(offsetof(StorageTransfer, download_mark) == 664);
static_assert(offsetof(StorageTransfer, owner_buffer) == 668);
static_assert(offsetof(StorageTransfer, owner_size) == 672);
static_assert(offsetof(StorageTransfer, poll_counter) == 676);
static_assert(sizeof(StorageTransfer) == 680);

// The head of the platform's listing results, and the fields of a returned
// item record (packed) that the transfer reads.
struct StorageListing {
  guest::be<uint32_t> total;     // +0 items at the path
  guest::be<uint32_t> returned;  // +4 items in this result
  guest::be<uint32_t> items;     // +8 the item records
};
static_assert(sizeof(StorageListing) == 12);
constexpr uint32_t kStorageItemSize = 33;        // u32 installed size in bytes
constexpr uint32_t kStorageItemPathLength = 55;  // u16 path name length in characters
constexpr uint32_t kStorageItemPath = 57;        // guest pointer to the 16-bit path name
// ---- end of StorageTransfer ----

// ---- LobbyFileDownload (0x83C13C60) ----
enum LobbyDownloadState : uint32_t {
  kLobbyDownloadIdle = 0,
  kLobbyDownloadListing = 1,
  kLobbyDownloadLoading = 2,
  kLobbyDownloadOther = 3,
  kLobbyDownloadStopped = 4,
};

struct LobbyFileDownload {
  guest::be<uint32_t> state;     // +0
  guest::be<uint32_t> received;  // +4 1 once the file was found or received
  guest::be<uint32_t> transfer;  // +8 the job's StorageTransfer, 0 none
  guest::be<uint32_t> size;      // +12 size of both buffers, set before the start
  guest::be<uint32_t> file;      // +16 buffer A: receives the file
  guest::be<uint32_t> spare;     // +20 buffer B: zeroed, for the lobby's use
  guest::be<uint64_t> user_id;   // +24 the local user id at the start
};
static_assert(offsetof(LobbyFileDownload, transfer) == 8);
static_assert(offsetof(LobbyFileDownload, file) == 16);
static_assert(offsetof(LobbyFileDownload, user_id) == 24);
static_assert(sizeof(LobbyFileDownload) == 32);

inline LobbyFileDownload& lobby_file_download(uint8_t* base) {
  return guest::at<LobbyFileDownload>(base, kLobbyFileDownload);
}
// ---- end of LobbyFileDownload ----

}  // namespace velra::game::online
