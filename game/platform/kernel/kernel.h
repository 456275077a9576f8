// Shared pieces of the console system library's thread, wait, memory and
// time services: the calling thread's last error, the handles of the
// library's own objects, and the translation of kernel status words into the
// error numbers the library's callers test.
//
// The kernel objects (events, threads, fibers) live in the runtime's kernel
// and keep its handles. Objects the runtime's kernel does not know (open files,
// content enumerators) are kept here under handles of their own range,
// 0xF0000000 upward, below the kernel's; the library's close routine takes
// both kinds.
#pragma once

#include <cstdint>
#include <memory>
#include <source_location>
#include <string_view>

#include "orun/kernel/kernel_state.h"
#include "orun/runtime.h"
#include "velra_pch.h"

namespace velra::platform::kernel {

using guest::r32;
using guest::sign_extend;

// Error numbers of the library (the values its callers compare with).
constexpr uint32_t kErrorSuccess = 0;
constexpr uint32_t kErrorFileNotFound = 2;
constexpr uint32_t kErrorPathNotFound = 3;
constexpr uint32_t kErrorAccessDenied = 5;
constexpr uint32_t kErrorInvalidHandle = 6;
constexpr uint32_t kErrorNotEnoughMemory = 8;
constexpr uint32_t kErrorWriteFault = 29;
constexpr uint32_t kErrorReadFault = 30;
constexpr uint32_t kErrorSharingViolation = 32;
constexpr uint32_t kErrorHandleEof = 38;
constexpr uint32_t kErrorFileExists = 80;
constexpr uint32_t kErrorInvalidParameter = 87;
constexpr uint32_t kErrorDiskFull = 112;
constexpr uint32_t kErrorInsufficientBuffer = 122;
constexpr uint32_t kErrorInvalidName = 123;
constexpr uint32_t kErrorNegativeSeek = 131;
constexpr uint32_t kErrorDirNotEmpty = 145;
constexpr uint32_t kErrorAlreadyExists = 183;
constexpr uint32_t kErrorNotOwner = 288;
constexpr uint32_t kErrorInvalidAddress = 487;
constexpr uint32_t kErrorIoIncomplete = 996;
constexpr uint32_t kErrorIoPending = 997;
constexpr uint32_t kErrorNoMoreFiles = 18;
constexpr uint32_t kErrorDeviceNotConnected = 1167;
constexpr uint32_t kErrorGenFailure = 31;

// Results of the wait routines.
constexpr uint32_t kWaitTimeout = 258;
constexpr uint32_t kWaitIoCompletion = 192;
constexpr uint32_t kWaitFailed = 0xFFFFFFFFu;

// The calling thread's last error. Every guest thread is one host thread, so
// the word lives with the host thread; fibers of a thread share it, as they
// share the console thread's.
uint32_t last_error();
void set_last_error(uint32_t error);

// Error number of a kernel status word, and the status word that stands for
// an error number in a completed transfer's status field.
uint32_t ErrorFromStatus(orun::Status status);
orun::Status StatusFromError(uint32_t error);

// Sets the last error for a failed status and answers whether it succeeded.
inline bool check(orun::Status status) {
  if (orun::StatusSucceeded(status)) return true;
  set_last_error(ErrorFromStatus(status));
  return false;
}

inline orun::KernelState& Kernel() { return orun::CurrentKernelState(); }

// ---- The library's own objects ----

class PlatformObject {
 public:
  virtual ~PlatformObject() = default;
};

constexpr uint32_t kPlatformHandleBase = 0xF0000000u;
constexpr uint32_t kPlatformHandleEnd = 0xF8000000u;  // the kernel's handles start here

inline bool IsPlatformHandle(uint32_t handle) {
  return handle >= kPlatformHandleBase && handle < kPlatformHandleEnd;
}
// Enters an object under a new handle; 0 when every handle is taken.
uint32_t AddHandle(std::shared_ptr<PlatformObject> object);
std::shared_ptr<PlatformObject> LookupHandle(uint32_t handle);
template <typename T>
std::shared_ptr<T> LookupAs(uint32_t handle) {
  return std::dynamic_pointer_cast<T>(LookupHandle(handle));
}
bool RemoveHandle(uint32_t handle);

// Closes a library or kernel handle: kStatusSuccess or the failure status.
orun::Status CloseAnyHandle(uint32_t handle);

// What the thread services recorded for a thread handle (not applied to the
// host thread): its priority (0 until set) and whether its boost is disabled.
int32_t RecordedThreadPriority(uint32_t handle);
bool RecordedPriorityBoostDisabled(uint32_t handle);

// The current system time as a file time (100-ns units since 1601, UTC).
uint64_t CurrentFileTime();

// Logs a call the library refused or cannot serve, on the "kernel" category:
// once per text and call site, then counted.
void log_warning(std::string_view text,
                 std::source_location where = std::source_location::current());
void log_error(std::string_view text, std::source_location where = std::source_location::current());

}  // namespace velra::platform::kernel
