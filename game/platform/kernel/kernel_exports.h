// Kernel exports that translated code calls by name rather than through a
// library routine at a guest address. They have the signature of a translated
// function (arguments in r3.., result in r3) and live with the platform
// library, next to the wrappers built on the same services, so that the game
// and its tests link them with the translated code. (The runtime's own fiber
// calls, oruncrt_*, stay in the runtime: orun/kernel/fiber.h.)
//
//   RtlInitializeCriticalSection  r3 = 28-byte guest critical section; no result
//   RtlEnterCriticalSection       r3 = section; recursive for its owner
//   RtlLeaveCriticalSection       r3 = section
//   KeWaitForSingleObject         r3 = guest dispatcher object (16-byte header),
//                                 r4 = reason, r5 = mode, r6 = alertable,
//                                 r7 = address of a 64-bit time-out in 100 ns
//                                 (negative relative, positive absolute), or
//                                 0 to wait without end; r3 = 0 signalled,
//                                 0x102 time-out
//   KeSetEvent                    r3 = guest event, r4 = increment, r5 = wait;
//                                 r3 = the previous signal state
//   KeRaiseIrqlToDpcLevel         r3 = the previous level
//   KfLowerIrql                   r3 = the level to return to
//   KeAcquireSpinLockAtRaisedIrql r3 = guest spin-lock word
//   KeReleaseSpinLockFromRaisedIrql r3 = guest spin-lock word
//   KeBugCheck                    r3 = code; ends the title
//   NtAllocateVirtualMemory       r3 = address of the base word, r4 = address of
//                                 the size word, r5 = type, r6 = protection;
//                                 r3 = status (base and size written back)
//   NtCreateEvent                 r3 = address of the handle word, r4 =
//                                 attributes, r5 = 0 manual / 1 auto reset,
//                                 r6 = initial state; r3 = status
//   NtClose                       r3 = handle; r3 = status
//   MmSetAddressProtect           r3 = address, r4 = size, r5 = protection
//   ExGetXConfigSetting           r3 = category, r4 = setting, r5 = buffer,
//                                 r6 = buffer size, r7 = address of the size
//                                 word or 0; r3 = status
//   XGetVideoMode                 r3 = 48-byte video-mode record to fill
//   XGetGameRegion                r3 = the game region code
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

void RtlInitializeCriticalSection(PPCContext& ctx, uint8_t* base);
void RtlEnterCriticalSection(PPCContext& ctx, uint8_t* base);
void RtlLeaveCriticalSection(PPCContext& ctx, uint8_t* base);
void KeWaitForSingleObject(PPCContext& ctx, uint8_t* base);
void KeSetEvent(PPCContext& ctx, uint8_t* base);
void KeRaiseIrqlToDpcLevel(PPCContext& ctx, uint8_t* base);
void KfLowerIrql(PPCContext& ctx, uint8_t* base);
void KeAcquireSpinLockAtRaisedIrql(PPCContext& ctx, uint8_t* base);
void KeReleaseSpinLockFromRaisedIrql(PPCContext& ctx, uint8_t* base);
void KeBugCheck(PPCContext& ctx, uint8_t* base);
void NtAllocateVirtualMemory(PPCContext& ctx, uint8_t* base);
void NtCreateEvent(PPCContext& ctx, uint8_t* base);
void NtClose(PPCContext& ctx, uint8_t* base);
void MmSetAddressProtect(PPCContext& ctx, uint8_t* base);
void ExGetXConfigSetting(PPCContext& ctx, uint8_t* base);
void XGetVideoMode(PPCContext& ctx, uint8_t* base);
void XGetGameRegion(PPCContext& ctx, uint8_t* base);
