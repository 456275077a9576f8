// Thread, event and heap routines of the system library that the streaming
// library calls by role. Their place in the guest image is not known here, so
// the translated code calls them by name; each has the signature of a
// translated function (arguments in r3.., result in r3).
//
//   PulseEvent         r3 = event: wakes the threads waiting at that moment and
//                      leaves the event not signalled; 1, or 0 with the last
//                      error set
//   GetThreadPriority  r3 = thread: the priority last set (0 until set), or
//                      0x7FFFFFFF with the last error set for a handle that is
//                      not a thread
//   SuspendThread      r3 = thread: the calling thread's own handle suspends
//                      it until a resume; the suspend count before the call,
//                      or -1 with the last error set (another thread cannot
//                      be suspended)
//   GetProcessHeap     the handle of the process heap (never 0)
//   HeapAlloc          r3 = heap, r4 = flags (8 clears the block), r5 = size:
//                      the block, or 0
//   HeapFree           r3 = heap, r4 = flags, r5 = block: 1, or 0
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::platform::kernel {

constexpr uint32_t kProcessHeap = 0xF7FF0000u;  // the one heap's handle
constexpr uint32_t kThreadPriorityError = 0x7FFFFFFFu;

void PulseEvent(PPCContext& ctx, uint8_t* base);
void GetThreadPriority(PPCContext& ctx, uint8_t* base);
void SuspendThread(PPCContext& ctx, uint8_t* base);
void GetProcessHeap(PPCContext& ctx, uint8_t* base);
void HeapAlloc(PPCContext& ctx, uint8_t* base);
void HeapFree(PPCContext& ctx, uint8_t* base);

}  // namespace velra::platform::kernel
