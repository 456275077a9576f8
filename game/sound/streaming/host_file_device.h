// Words of the host-file device as a whole, beside its handle pool: the start
// count, the two worker job threads' memory and settings, the rename slot,
// the lock modules' count and the interface table. All of them live in guest
// memory, big-endian, at the addresses below; the fixed texts it reports are
// data of the guest image.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"
#include "ppc/ppc_context.h"
#include "sound/streaming/host_file_handles.h"
#include "sound/streaming/host_file_jobs.h"

namespace velra::game::streaming {

using guest::be;

// ---- Device state ------------------------------------------------------------

constexpr uint32_t kHostDeviceCount = 0x82E7C4FC;      // s32 start count, atomic
constexpr uint32_t kWorkerAMemory = 0x82E73B20;        // 88 bytes
constexpr uint32_t kWorkerBMemory = 0x82E73960;        // 88 bytes
constexpr uint32_t kWorkerMemorySize = 88;             //
constexpr uint32_t kWorkerPriority = 0x82AA2A38;       // kept for both workers
constexpr uint32_t kWorkerProcessor = 0x82E7C514;      // kept for both workers
constexpr uint32_t kPendingRename = 0x82E7C50C;        // HostRenameRequest, 0 = none
constexpr uint32_t kRenameTicket = 0x82E7C510;         // s32 ticket of its job
constexpr uint32_t kLockModulesCount = 0x82E7C518;     // s32, atomic
constexpr uint32_t kHostDeviceInterface = 0x82047960;  // its FileDeviceInterface table
constexpr uint32_t kHostSectorSize = kHostSector;      // what the sector-size slot answers
constexpr uint32_t kHostHandlesSize = sizeof(HostFileHandle) * kHostHandleCount;

// Offsets of the request blocks inside a handle (the job's r3).
constexpr uint32_t kOpenBlock = offsetof(HostFileHandle, open);
constexpr uint32_t kTransferBlock = offsetof(HostFileHandle, transfer);
constexpr uint32_t kResizeBlock = offsetof(HostFileHandle, resize);

// ---- Fixed texts ----------------------------------------------------------------

constexpr uint32_t kTextHostLockCreate = 0x8204838C;
constexpr uint32_t kTextWorkerA = 0x82047AAC;
constexpr uint32_t kTextWorkerB = 0x82047A84;
constexpr uint32_t kTextUnsupported = 0x82048220;

// Holds the device lock for a scope.
class HostDeviceLock {
 public:
  HostDeviceLock(PPCContext& ctx, uint8_t* base) : ctx_(ctx), base_(base) {
    enter_host_device(ctx_, base_);
  }
  ~HostDeviceLock() { leave_host_device(ctx_, base_); }
  HostDeviceLock(const HostDeviceLock&) = delete;
  HostDeviceLock& operator=(const HostDeviceLock&) = delete;

 private:
  PPCContext& ctx_;
  uint8_t* base_;
};

}  // namespace velra::game::streaming
