// The runtime's fiber calls, with the signature of a translated function so
// that guest code calls them like any other routine. Each works on the calling
// guest thread's kernel (the process-wide one on other host threads).
//
//   oruncrt_ConvertThreadToFiber  r3 = parameter; r3 = the new fiber handle (0
//                                 when the thread already is a fiber)
//   oruncrt_CreateFiber           r3 = guest stack size (0: 64 KiB), r4 = start
//                                 routine, r5 = its parameter; r3 = handle or 0
//   oruncrt_DeleteFiber           r3 = fiber; a running fiber is not deleted
//   oruncrt_SwitchToFiber         r3 = fiber; returns when a fiber switches back
//
// Errors (unknown or deleted fiber, a fiber that runs or has ended) are logged
// on the "kernel" category and the call returns without effect. The host-side
// forms with a result are KernelState::ConvertThreadToFiber and friends.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

extern void oruncrt_ConvertThreadToFiber(PPCContext& ctx, uint8_t* base);
extern void oruncrt_CreateFiber(PPCContext& ctx, uint8_t* base);
extern void oruncrt_DeleteFiber(PPCContext& ctx, uint8_t* base);
extern void oruncrt_SwitchToFiber(PPCContext& ctx, uint8_t* base);
