// The thread tag of the capture records: a hash of the host thread's id.
#include <cstdint>

#include "capture_stores.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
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

uint64_t ThreadTag() {
#ifdef _WIN32
  static thread_local const uint64_t tag = ThreadTagOf(static_cast<uint32_t>(GetCurrentThreadId()));
#else
  static thread_local const uint64_t tag = ThreadTagOf(static_cast<uint32_t>(syscall(SYS_gettid)));
#endif
  return tag;
}

}  // namespace velra::native60
