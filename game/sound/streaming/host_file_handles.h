// The host-file device's handle pool: 80 HostFileHandle records of 440 bytes
// at 0x82E73B78, each one open file of the platform's file system with its
// full path, its platform file (shared between reading handles of one path),
// its size and position in 2048-byte sectors, the state of its one
// outstanding operation and the request blocks its worker jobs work on. The
// device lock (its section's address in 0x82E7C500) guards every field but
// the request block of a running job.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"
#include "ppc/ppc_context.h"
#include "sound/streaming/host_file_jobs.h"

namespace velra::game::streaming {

using guest::be;

// ---- Device words ------------------------------------------------------------

constexpr uint32_t kHostDeviceLock = 0x82E7C500;        // the section's address, 0 while stopped
constexpr uint32_t kHostWorkerA = 0x82E7C504;           // job thread of the read-only prefixes
constexpr uint32_t kHostWorkerB = 0x82E7C508;           // job thread of every other path
constexpr uint32_t kHostDeviceLockMemory = 0x82E73AFC;  // 32 bytes
// Formatted diagnostics are built here. The area runs to worker A's block
// (360 bytes), but the device lock's memory lies inside it from byte 324, so
// a text keeps at most 323 characters and never reaches the lock.
constexpr uint32_t kHostMessage = 0x82E739B8;
constexpr uint32_t kHostMessageSize = kHostDeviceLockMemory - kHostMessage;
static_assert(kHostMessageSize == 324);

constexpr uint32_t kTextHostLockFailed = 0x820479C8;
constexpr uint32_t kTextHostUnlockFailed = 0x82047A28;

// ---- The pool ----------------------------------------------------------------

constexpr uint32_t kHostHandles = 0x82E73B78;
constexpr uint32_t kHostHandleCount = 80;
constexpr uint32_t kHostPathSize = 260;  // 259 characters and the terminator

// Pending operation (+8).
struct HostPending {
  static constexpr int32_t kNone = 0;
  static constexpr int32_t kOpenRead = 1;  // waiting for the worker's open
  static constexpr int32_t kOpenWrite = 2;
  static constexpr int32_t kRead = 3;
  static constexpr int32_t kWrite = 4;
  static constexpr int32_t kResize = 5;
  static constexpr int32_t kRecorded = 6;
};

// Transfer status (+4).
struct HostStatus {
  static constexpr int32_t kIdle = 0;
  static constexpr int32_t kDone = 1;
  static constexpr int32_t kRunning = 2;
  static constexpr int32_t kFailed = 3;
};

struct HostFileHandle {
  be<int32_t> in_use;              // +0 1 in use, 0 free
  be<int32_t> status;              // +4 HostStatus
  be<int32_t> pending;             // +8 HostPending
  be<int32_t> mode;                // +12 0 reading, 1 writing
  char path[kHostPathSize];        // +16 full path, zero-terminated
  be<uint32_t> file;               // +276 platform file, 0 while none is open
  be<int64_t> size;                // +280 in bytes
  be<int32_t> sectors;             // +288 size in sectors
  be<int32_t> position;            // +292 in sectors: where the next transfer starts
  be<int32_t> transfer_sectors;    // +296 of the current or last transfer
  be<uint32_t> word300;            //
  be<int64_t> moved;               // +304 bytes moved by the last transfer
  be<int32_t> ticket;              // +312 job posted to the worker, 0 none, < 0 refused
  be<uint32_t> word316;            //
  HostOpenRequest open;            // +320
  be<uint32_t> pad348;             //
  HostTransferRequest transfer;    // +352
  HostResizeRequest resize;        // +400
  be<uint32_t> recorded_file;      // +424 request of state 6: platform file
  be<uint32_t> recorded_argument;  // +428
  be<int32_t> recorded_status;     // +432
  be<uint32_t> worker;             // +436 the job thread serving this handle
};
static_assert(offsetof(HostFileHandle, path) == 16);
static_assert(offsetof(HostFileHandle, file) == 276);
static_assert(offsetof(HostFileHandle, size) == 280);
static_assert(offsetof(HostFileHandle, moved) == 304);
static_assert(offsetof(HostFileHandle, ticket) == 312);
static_assert(offsetof(HostFileHandle, open) == 320);
static_assert(offsetof(HostFileHandle, transfer) == 352);
static_assert(offsetof(HostFileHandle, resize) == 400);
static_assert(offsetof(HostFileHandle, recorded_file) == 424);
static_assert(offsetof(HostFileHandle, worker) == 436);
static_assert(sizeof(HostFileHandle) == 440);

constexpr uint32_t host_handle_address(uint32_t index) {
  return kHostHandles + sizeof(HostFileHandle) * index;
}
inline HostFileHandle& host_handle(uint8_t* base, uint32_t handle) {
  return guest::at<HostFileHandle>(base, handle);
}

// ---- Locked queries (host_file_queries.csv) -----------------------------------

// What a query answers: the word at the row's offset, or 1 when it is not 0.
enum class HostAnswer : uint8_t { word, open };

struct HostQueryRow {
  uint32_t null_text = 0;  // reported for handle 0
  uint32_t idle_text = 0;  // reported for a free handle
  uint32_t field = 0;      // byte offset of the word in the record
  HostAnswer answer = HostAnswer::word;
};

// Under the device lock: the row's word of the handle r3, or 0 after a text
// for a null or free handle.
void host_query(PPCContext& ctx, uint8_t* base, const HostQueryRow& row);

// Takes (releases) the device lock; a failure is reported and the caller
// carries on unguarded.
void enter_host_device(PPCContext& ctx, uint8_t* base);
void leave_host_device(PPCContext& ctx, uint8_t* base);

// Formats the image's printf format (one text argument) into the device's
// message buffer, cut to fit it, and reports it through the message hook.
void report_host_path(PPCContext& ctx, uint8_t* base, uint32_t format, uint32_t path);

}  // namespace velra::game::streaming
