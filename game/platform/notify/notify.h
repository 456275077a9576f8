// System notifications of the offline console and the completion helpers of
// the system services' overlapped blocks.
//
// A listener is a handle of the platform library's own range that receives
// the notifications of the areas in its mask (area n = bit n; a notification
// id carries its area in its top seven bits). The console posts them through Post:
// the system interface shown or hidden (9), a sign-in change (10), a change
// of the storage devices (11). Each listener keeps its own queue, read one at
// a time through XNotifyGetNext.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::platform::notify {

constexpr uint32_t kSystemUi = 9;
constexpr uint32_t kSignInChanged = 10;
constexpr uint32_t kStorageDevicesChanged = 11;

// Queues notification id with its parameter for every listener of its area.
void Post(uint32_t id, uint32_t parameter);
// Notifications waiting in the listener (0 for an unknown handle).
size_t Pending(uint32_t listener);

}  // namespace velra::platform::notify

// XNotifyGetNext: r3 = listener, r4 = id wanted (0 = any), r5 = word for the
// id, r6 = word for the parameter; r3 = 1 when a notification was taken.
void XNotifyGetNext(PPCContext& ctx, uint8_t* base);
