// Last error, the library's handle table and status translation.
#include <array>
#include <mutex>
#include <unordered_map>

#include <spdlog/logger.h>

#include "orun/host_sync.h"
#include "kernel.h"
#include "orun/logging.h"

namespace velra::platform::kernel {

namespace {

// Keeps a last-error word per thread, translates between kernel status words and error numbers,
// and maps handle numbers to shared platform objects. Both translations read one table, so its row
// order matters when going from an error back to a status. Handle numbers lie in a range of their
// own, which lets a close choose between this table and the kernel. One mutex guards the map and
// the next number to try.
thread_local uint32_t t_last_error = 0;

orun::HostMutex g_handles_mutex;
std::unordered_map<uint32_t, std::shared_ptr<PlatformObject>> g_handles;
uint32_t g_next_handle = kPlatformHandleBase;

struct StatusError {
  orun::Status status;
  uint32_t error;
};
// Status words the library meets and their error numbers; the first entry of
// an error number is the status written for it into a transfer's status field.
constexpr std::array<StatusError, 22> kStatusErrors = {{
    {orun::kStatusSuccess, kErrorSuccess},
    {orun::kStatusTimeout, kWaitTimeout},
    {orun::kStatusPending, kErrorIoPending},
    {orun::kStatusInvalidHandle, kErrorInvalidHandle},
    {orun::kStatusObjectTypeMismatch, kErrorInvalidHandle},
    {orun::kStatusInvalidParameter, kErrorInvalidParameter},
    {orun::kStatusNoMemory, kErrorNotEnoughMemory},
    {orun::kStatusConflictingAddresses, kErrorInvalidAddress},
    {orun::kStatusNotCommitted, kErrorInvalidAddress},
    {orun::kStatusMemoryNotAllocated, kErrorInvalidAddress},
    {orun::kStatusMutantNotOwned, kErrorNotOwner},
    {orun::kStatusAccessDenied, kErrorAccessDenied},
    {orun::kStatusObjectNameNotFound, kErrorFileNotFound},
    {orun::kStatusObjectPathNotFound, kErrorPathNotFound},
    {0xC0000011, kErrorHandleEof},      // end of file
    {0xC0000035, kErrorAlreadyExists},  // object name collision
    {0xC000007F, kErrorDiskFull},
    {0xC0000033, kErrorInvalidName},  // object name invalid
    {0xC0000043, kErrorSharingViolation},
    {0xC0000101, kErrorDirNotEmpty},
    {0xC000009C, kErrorReadFault},  // device data error
    {orun::kStatusUnsuccessful, kErrorGenFailure},
}};

spdlog::logger* log() { return orun::GetCategoryLogger("kernel"); }

}  // namespace

uint32_t last_error() { return t_last_error; }
void set_last_error(uint32_t error) { t_last_error = error; }

// The table is searched before the success test, so time-out and pending keep their own error
// numbers instead of falling under the general rule.
uint32_t ErrorFromStatus(orun::Status status) {
  for (const StatusError& entry : kStatusErrors) {
    if (entry.status == status) return entry.error;
  }
  return orun::StatusSucceeded(status) ? kErrorSuccess : kErrorGenFailure;
}

orun::Status StatusFromError(uint32_t error) {
  // These two errors have no row of their own and would otherwise end as kStatusUnsuccessful. The
  // way back differs: 0xC000009C translates to kErrorReadFault.
  if (error == kErrorWriteFault) return 0xC000009C;
  if (error == kErrorFileExists) return 0xC0000035;
  for (const StatusError& entry : kStatusErrors) {
    if (entry.error == error) return entry.status;
  }
  return orun::kStatusUnsuccessful;
}

// Returns 0 when a full round finds no free number; the caller's object is then not stored.
uint32_t AddHandle(std::shared_ptr<PlatformObject> object) {
  std::lock_guard lock(g_handles_mutex);
  constexpr uint32_t kSlots = (kPlatformHandleEnd - kPlatformHandleBase) / 4;
  for (uint32_t tries = 0; tries < kSlots; ++tries) {
    const uint32_t handle = g_next_handle;
    // Numbers go up by 4 and wrap before the end: with a range of 0x1000 to 0x1010, 0x100C is
    // followed by 0x1000.
    g_next_handle = handle + 4 >= kPlatformHandleEnd ? kPlatformHandleBase : handle + 4;
    // After a wrap a number may still be in use; emplace then leaves the existing entry alone and
    // the loop tries the next.
    if (g_handles.emplace(handle, object).second) return handle;
  }
  return 0;
}

// The returned pointer shares ownership, so the object outlives a removal by another thread while
// the caller holds it.
std::shared_ptr<PlatformObject> LookupHandle(uint32_t handle) {
  std::lock_guard lock(g_handles_mutex);
  const auto it = g_handles.find(handle);
  return it == g_handles.end() ? nullptr : it->second;
}

bool RemoveHandle(uint32_t handle) {
  // Declared outside the locked block so that, if this is the last reference, the destructor runs
  // after the mutex is released.
  std::shared_ptr<PlatformObject> object;
  {
    std::lock_guard lock(g_handles_mutex);
    const auto it = g_handles.find(handle);
    if (it == g_handles.end()) return false;
    object = std::move(it->second);
    g_handles.erase(it);
  }
  return true;  // the object goes outside the lock
}

orun::Status CloseAnyHandle(uint32_t handle) {
  if (IsPlatformHandle(handle)) {
    return RemoveHandle(handle) ? orun::kStatusSuccess : orun::kStatusInvalidHandle;
  }
  return Kernel().CloseHandle(handle);
}

void log_warning(std::string_view text, std::source_location where) {
  orun::LogRepeatLimited(log(), spdlog::level::warn, where, text);
}
void log_error(std::string_view text, std::source_location where) {
  orun::LogRepeatLimited(log(), spdlog::level::err, where, text);
}

}  // namespace velra::platform::kernel
