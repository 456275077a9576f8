// Request blocks of the host-file device's worker jobs: an open, a chunked
// transfer, a resize and a rename each travel to a worker thread in one of
// these and come back with a status word (0 success, -1 failure). The first
// three live inside a HostFileHandle, the rename block in its caller's memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"

namespace velra::game::streaming {

using guest::be;

// HostFileHandle +320.
struct HostOpenRequest {
  be<uint32_t> path;    // +0 address of the full path text
  be<uint32_t> file;    // +4 platform file handle; 0 after a failure
  be<int64_t> size;     // +8 file size in bytes
  be<int32_t> sectors;  // +16 size in whole sectors (a partial last one counts)
  be<uint32_t> word20;  // +20
  be<int32_t> status;   // +24
};
static_assert(offsetof(HostOpenRequest, size) == 8);
static_assert(offsetof(HostOpenRequest, status) == 24);
static_assert(sizeof(HostOpenRequest) == 28);

// HostFileHandle +352.
struct HostTransferRequest {
  be<uint32_t> file;            // +0 platform file handle
  be<uint32_t> internal;        // +4 overlapped block: internal status
  be<uint32_t> internal_count;  // +8 internal byte count
  be<uint32_t> offset;          // +12 file offset, low word
  be<uint32_t> offset_high;     // +16 file offset, high word
  be<uint32_t> event;           // +20 the handle's manual-reset event
  be<int64_t> position;         // +24 file position of the next chunk
  be<uint32_t> buffer;          // +32 buffer address
  be<int32_t> count;            // +36 byte count
  be<int32_t> status;           // +40
  be<int32_t> abort;            // +44 not 0 stops the job before its next chunk
};
static_assert(offsetof(HostTransferRequest, internal) == 4);
static_assert(offsetof(HostTransferRequest, position) == 24);
static_assert(offsetof(HostTransferRequest, abort) == 44);
static_assert(sizeof(HostTransferRequest) == 48);
constexpr uint32_t kTransferOverlapped = 4;  // the overlapped block inside the request

// HostFileHandle +400.
struct HostResizeRequest {
  be<uint32_t> file;    // +0 platform file handle
  be<uint32_t> word4;   // +4
  be<int64_t> size;     // +8 new size in bytes
  be<int32_t> sectors;  // +16 new size in sectors, written by the job
  be<int32_t> status;   // +20
};
static_assert(offsetof(HostResizeRequest, size) == 8);
static_assert(sizeof(HostResizeRequest) == 24);

// The caller's memory.
struct HostRenameRequest {
  be<uint32_t> current;  // +0 address of the current path text
  be<uint32_t> target;   // +4 address of the new path text
  be<int32_t> done;      // +8 set to 1 by the service pass, not by the job
  be<int32_t> status;    // +12
};
static_assert(sizeof(HostRenameRequest) == 16);

constexpr int32_t kJobSucceeded = 0;
constexpr int32_t kJobFailed = -1;
constexpr uint32_t kChunkLimit = 0x20000;  // 128 KiB per platform transfer
constexpr uint32_t kHostSector = 2048;

}  // namespace velra::game::streaming
