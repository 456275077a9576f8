// Records and words of the host-file device: the device for files of the
// platform's own file system. Its state (start count, lock, two worker job
// threads and their settings, the rename slot, the message buffer) and the
// pool of 80 HostFileHandle records live in guest memory, big-endian, at the
// addresses below; the fixed texts it reports are data of the guest image.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"
#include "ppc/ppc_context.h"
#include "sound/streaming/host_file_jobs.h"

namespace velra::game::streaming {

using guest::be;

// ---- Device state ------------------------------------------------------------

constexpr uint32_t kHostDeviceCount = 0x82E7C4FC;      // s32 start count, atomic
constexpr uint32_t kHostLockMemory = 0x82E73AFC;       // 32 bytes
constexpr uint32_t kHostLock = 0x82E7C500;             // the lock's address, 0 while stopped
constexpr uint32_t kWorkerAMemory = 0x82E73B20;        // 88 bytes
constexpr uint32_t kWorkerBMemory = 0x82E73960;        // 88 bytes
constexpr uint32_t kWorkerMemorySize = 88;             //
constexpr uint32_t kWorkerA = 0x82E7C504;              // the read-only device prefixes
constexpr uint32_t kWorkerB = 0x82E7C508;              // every other path, writes, renames
constexpr uint32_t kWorkerPriority = 0x82AA2A38;       // kept for both workers
constexpr uint32_t kWorkerProcessor = 0x82E7C514;      // kept for both workers
constexpr uint32_t kHostMessage = 0x82E739B8;          // formatted diagnostics
constexpr uint32_t kHostMessageSize = 360;             //
constexpr uint32_t kPendingRename = 0x82E7C50C;        // HostRenameRequest, 0 = none
constexpr uint32_t kRenameTicket = 0x82E7C510;         // s32 ticket of its job
constexpr uint32_t kLockModulesCount = 0x82E7C518;     // s32, atomic
constexpr uint32_t kHostDeviceInterface = 0x82047960;  // its FileDeviceInterface table
constexpr uint32_t kHostSectorSize = kHostSector;      // what the sector-size slot answers

// ---- Handle pool ---------------------------------------------------------------

constexpr uint32_t kHostHandles = 0x82E73B78;
constexpr uint32_t kHostHandleCount = 80;

// One open file of the host-file device.
struct HostFileHandle {
  be<int32_t> in_use;            // +0 1 in use, 0 free
  be<int32_t> status;            // +4 HostStatus
  be<int32_t> pending;           // +8 HostPending
  be<int32_t> mode;              // +12 0 reading, 1 writing
  char path[260];                // +16 full path
  be<uint32_t> file;             // +276 platform file handle; 0 while none is open
  be<int64_t> size;              // +280 bytes
  be<int32_t> sectors;           // +288 size in sectors
  be<int32_t> position;          // +292 in sectors: where the next transfer starts
  be<int32_t> count;             // +296 sectors of the current or last transfer
  be<uint32_t> word300;          // +300
  be<int64_t> moved;             // +304 bytes moved by the last transfer
  be<int32_t> ticket;            // +312 job ticket; 0 none, negative after a refusal
  be<uint32_t> word316;          // +316
  HostOpenRequest open;          // +320
  uint8_t pad348[4];             // +348
  HostTransferRequest transfer;  // +352
  HostResizeRequest resize;      // +400
  be<uint32_t> ended_file;       // +424 kind-6 request: platform handle
  be<uint32_t> ended_argument;   // +428 its argument
  be<int32_t> ended_status;      // +432 its status
  be<uint32_t> worker;           // +436 the worker job thread serving this handle
};
static_assert(offsetof(HostFileHandle, path) == 16);
static_assert(offsetof(HostFileHandle, file) == 276);
static_assert(offsetof(HostFileHandle, moved) == 304);
static_assert(offsetof(HostFileHandle, open) == 320);
static_assert(offsetof(HostFileHandle, transfer) == 352);
static_assert(offsetof(HostFileHandle, resize) == 400);
static_assert(offsetof(HostFileHandle, ended_file) == 424);
static_assert(offsetof(HostFileHandle, worker) == 436);
static_assert(sizeof(HostFileHandle) == 440);

constexpr uint32_t host_handle(uint32_t index) {
  return kHostHandles + sizeof(HostFileHandle) * index;
}
constexpr uint32_t kHostHandlesSize = sizeof(HostFileHandle) * kHostHandleCount;

// Offsets of the request blocks inside a handle (the job's r3).
constexpr uint32_t kOpenBlock = offsetof(HostFileHandle, open);
constexpr uint32_t kTransferBlock = offsetof(HostFileHandle, transfer);
constexpr uint32_t kResizeBlock = offsetof(HostFileHandle, resize);

// What the caller sees of a handle's one transfer (+4).
struct HostStatus {
  static constexpr int32_t kIdle = 0;
  static constexpr int32_t kDone = 1;
  static constexpr int32_t kUnderWay = 2;
  static constexpr int32_t kFailed = 3;
};

// The handle's pending operation (+8) and the pass that serves it.
struct HostPending {
  static constexpr int32_t kNone = 0;
  static constexpr int32_t kOpenRead = 1;   // main pass
  static constexpr int32_t kOpenWrite = 2;  // main pass
  static constexpr int32_t kRead = 3;       // read-completion pass
  static constexpr int32_t kWrite = 4;      // main pass
  static constexpr int32_t kResize = 5;     // main pass
  static constexpr int32_t kEndFile = 6;    // main pass: the platform file is ended
};

// ---- Fixed texts ----------------------------------------------------------------

constexpr uint32_t kTextHostLockFailed = 0x820479C8;
constexpr uint32_t kTextHostUnlockFailed = 0x82047A28;
constexpr uint32_t kTextHostLockCreate = 0x8204838C;
constexpr uint32_t kTextWorkerA = 0x82047AAC;
constexpr uint32_t kTextWorkerB = 0x82047A84;
constexpr uint32_t kTextUnsupported = 0x82048220;

// Takes (gives back) the device lock; a failure is reported and the caller
// carries on without it.
void lock_host_device(PPCContext& ctx, uint8_t* base);
void unlock_host_device(PPCContext& ctx, uint8_t* base);

// Holds the device lock for a scope.
class HostDeviceLock {
 public:
  HostDeviceLock(PPCContext& ctx, uint8_t* base) : ctx_(ctx), base_(base) {
    lock_host_device(ctx_, base_);
  }
  ~HostDeviceLock() { unlock_host_device(ctx_, base_); }
  HostDeviceLock(const HostDeviceLock&) = delete;
  HostDeviceLock& operator=(const HostDeviceLock&) = delete;

 private:
  PPCContext& ctx_;
  uint8_t* base_;
};

}  // namespace velra::game::streaming
