// Guest critical sections: 28-byte records in guest memory, named by their
// address.
//
// The record itself is the state. Its 16-byte header reads as an
// auto-reset event record (type 1, the spin count in byte 1, signal state 0,
// an empty wait list); the lock words follow the usual counting: the lock
// count is -1 when free and goes up by one for every enter that has not left
// yet, waiting ones included; the recursion count is the owner's depth; the
// owner is the owning thread's id (CurrentThreadId), 0 when free.
//
// The lock count and the owner are changed by atomic operations on the
// record's words (records lie on 4-byte boundaries), so an enter and a leave
// that meet no other thread take no host lock. In an initialised record the
// enter that takes the lock count from -1 to 0 owns the section and a final
// leave that finds other enters counted hands it to one of them; in a record
// that was never initialised (type 0) the owner word decides, by exchanging
// 0 for the thread's id. Blocking happens on host objects: the kernel keeps one
// mutex and condition variable per record address, made when a thread first
// has to wait or be woken there and kept for the life of the kernel.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/ppc_memory.h"

namespace orun {

struct GuestCriticalSection {
  uint8_t type;        // 1: the header is an auto-reset event record
  uint8_t spin_count;  // the spin count given at initialisation, at most 255
  uint8_t reserved[2];
  guest::be<int32_t> signal_state;
  guest::be<uint32_t> wait_list_head;  // an empty list points at itself
  guest::be<uint32_t> wait_list_tail;
  guest::be<int32_t> lock_count;
  guest::be<int32_t> recursion_count;
  guest::be<uint32_t> owning_thread;
};
static_assert(sizeof(GuestCriticalSection) == 28);
static_assert(offsetof(GuestCriticalSection, spin_count) == 1);
static_assert(offsetof(GuestCriticalSection, wait_list_head) == 8);
static_assert(offsetof(GuestCriticalSection, lock_count) == 16);
static_assert(offsetof(GuestCriticalSection, recursion_count) == 20);
static_assert(offsetof(GuestCriticalSection, owning_thread) == 24);

}  // namespace orun
