// Guest memory image: one reservation of 4 GiB + 4 KiB and the guard region after
// it, committed on use.
//
// On Linux the reservation is an anonymous no-reserve mapping, which the kernel
// backs with zero pages on first touch. On Windows the range is reserved and a
// vectored exception handler commits the touched chunk on first access, so an
// access anywhere in the image reads zeros or what was written, never garbage,
// and an access outside the image still faults as it should.
#include "orun/memory.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "ppc/ppc_memory.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#endif

namespace orun {

static_assert(Memory::kGuardBytes >= guest::kMaxRecordBytes,
              "a record that starts at 0xFFFFFFFF must end inside the reservation");

namespace {

#if defined(_WIN32)
constexpr uint64_t kCommitChunk = 0x10000;  // commit 64 KiB per first touch

std::atomic<uint8_t*> g_vectored_base{nullptr};

LONG CALLBACK CommitOnTouch(PEXCEPTION_POINTERS info) {
  if (info->ExceptionRecord->ExceptionCode != EXCEPTION_ACCESS_VIOLATION ||
      info->ExceptionRecord->NumberParameters < 2) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  uint8_t* base = g_vectored_base.load(std::memory_order_acquire);
  auto* fault = reinterpret_cast<uint8_t*>(info->ExceptionRecord->ExceptionInformation[1]);
  if (!base || fault < base || fault >= base + Memory::kReservedBytes) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  const uint64_t offset = static_cast<uint64_t>(fault - base) & ~(kCommitChunk - 1);
  const uint64_t size = std::min<uint64_t>(kCommitChunk, Memory::kReservedBytes - offset);
  if (!VirtualAlloc(base + offset, size, MEM_COMMIT, PAGE_READWRITE)) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  return EXCEPTION_CONTINUE_EXECUTION;
}
#endif

}  // namespace

Memory::~Memory() {
  if (!base_) return;
#if defined(_WIN32)
  if (g_vectored_base.load() == base_) g_vectored_base.store(nullptr);
  VirtualFree(base_, 0, MEM_RELEASE);
#else
  munmap(base_, kReservedBytes);
#endif
  base_ = nullptr;
}

bool Memory::Initialize() {
  if (base_) return true;
#if defined(_WIN32)
  void* p = VirtualAlloc(nullptr, kReservedBytes, MEM_RESERVE, PAGE_NOACCESS);
  if (!p) {
    std::fprintf(stderr, "orun: cannot reserve the guest memory image (error %lu)\n",
                 GetLastError());
    return false;
  }
  base_ = static_cast<uint8_t*>(p);
  static std::once_flag handler_once;
  std::call_once(handler_once, [] { AddVectoredExceptionHandler(1, CommitOnTouch); });
  g_vectored_base.store(base_, std::memory_order_release);
#else
  void* p = mmap(nullptr, kReservedBytes, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) {
    std::perror("orun: cannot reserve the guest memory image");
    return false;
  }
  base_ = static_cast<uint8_t*>(p);
#endif
  return true;
}

uint8_t* Memory::Translate(uint32_t guest_address) const {
  return guest::host_ptr(base_, guest_address);
}

bool Memory::Commit(uint32_t guest_address, uint32_t size) {
  if (!base_) return false;
  if (size == 0) return true;
  const uint64_t end = static_cast<uint64_t>(guest_address) + size;
  if (end > guest::kGuestSpaceBytes) return false;
#if defined(_WIN32)
  // The shifted high region is one contiguous host range as well, so a single
  // commit of the translated span covers the request.
  uint8_t* first = Translate(guest_address);
  uint8_t* last = Translate(static_cast<uint32_t>(end - 1)) + 1;
  return VirtualAlloc(first, static_cast<SIZE_T>(last - first), MEM_COMMIT, PAGE_READWRITE) !=
         nullptr;
#else
  return true;
#endif
}

bool Memory::Zero(uint32_t guest_address, uint32_t size) {
  if (!Commit(guest_address, size)) return false;
  if (size == 0) return true;
  constexpr uint64_t kPage = 0x1000;
  // Work on the translated span: the high region is shifted by whole pages, so
  // page alignment is the same on both sides of the line.
  uint8_t* first = Translate(guest_address);
  uint8_t* last = Translate(static_cast<uint32_t>(uint64_t(guest_address) + size - 1)) + 1;
  const uint64_t begin = static_cast<uint64_t>(first - base_);
  const uint64_t end = static_cast<uint64_t>(last - base_);
  const uint64_t inner_begin = (begin + kPage - 1) & ~(kPage - 1);
  const uint64_t inner_end = end & ~(kPage - 1);
  if (inner_begin >= inner_end) {
    std::memset(first, 0, static_cast<size_t>(last - first));
    return true;
  }
  std::memset(first, 0, static_cast<size_t>(inner_begin - begin));
  std::memset(base_ + inner_end, 0, static_cast<size_t>(end - inner_end));
#if defined(_WIN32)
  // Decommitted pages come back zeroed through the commit-on-touch handler.
  VirtualFree(base_ + inner_begin, static_cast<SIZE_T>(inner_end - inner_begin), MEM_DECOMMIT);
#else
  madvise(base_ + inner_begin, inner_end - inner_begin, MADV_DONTNEED);
#endif
  return true;
}

void Memory::Reset() {
  if (!base_) return;
#if defined(_WIN32)
  VirtualFree(base_, kReservedBytes, MEM_DECOMMIT);
#else
  madvise(base_, kReservedBytes, MADV_DONTNEED);
#endif
}

Memory& GlobalMemory() {
  // Never destroyed, like the kernel over it: the guest threads it serves end
  // with the process, not before its static objects go.
  static Memory& memory = []() -> Memory& {
    auto* image = new Memory;
    image->Initialize();
    return *image;
  }();
  return memory;
}

}  // namespace orun
