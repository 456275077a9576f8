// The host thread's id, and the thread tag of the capture records: a hash of it.
#include <cstdint>

#include "capture_stores.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace velra::native60 {

uint64_t ThreadTagOf(uint32_t thread_id) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (int i = 0; i < 4; ++i) {
    hash ^= (thread_id >> (8 * i)) & 0xFF;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

uint32_t HostThreadId() {
#ifdef _WIN32
  return static_cast<uint32_t>(GetCurrentThreadId());
#else
  return static_cast<uint32_t>(syscall(SYS_gettid));
#endif
}

uint64_t ThreadTag() {
  static thread_local const uint64_t tag = ThreadTagOf(HostThreadId());
  return tag;
}

}  // namespace velra::native60
