// The system services of the offline console's user interface layer. The
// notification listeners and XNotifyGetNext live with the notification
// services; this header brings them in for callers of the system layer.
#pragma once

#include <cstdint>
#include <functional>

#include "ppc/ppc_context.h"

#include "platform/notify/notify.h"

namespace velra::platform::xam {

// Sign-in states the profile services report: 0 nobody, 1 signed in on the
// console only, 2 signed in online.
constexpr uint32_t kSignedOut = 0;
constexpr uint32_t kSignedInLocally = 1;
constexpr uint32_t kSignedInOnline = 2;

// The offline console keeps one local profile on controller 0. A host (a
// test, a diagnostic) may set another user's state; RestoreSignIns brings
// back the console's own (and the local player ids).
void SetSignInState(uint32_t user, uint32_t state);
void RestoreSignIns();
// Makes the player id of a signed-in `user` `id` (0: the local id again).
void SetPlayerId(uint32_t user, uint64_t id);

// An observer of the online-service requests (each refused, see
// service_requests.h): it sees every request with the routine's address and
// the caller's context, its arguments still in place, and may answer it
// instead (r3, completion blocks, result buffers), as a console with an
// online service behind it would: it returns true when it answered, false to
// let the refusal stand. Installing an empty
// function removes it; the previous observer is returned.
using ServiceObserver = std::function<bool(uint32_t routine, PPCContext& ctx, uint8_t* base)>;
ServiceObserver SetServiceObserver(ServiceObserver observer);

}  // namespace velra::platform::xam
