// The engine of the offline console's refused online-service requests (see
// service_requests.h); the rows are in service_requests.csv.
#include "platform/xam/service_requests.h"

#include <fmt/format.h>

#include <mutex>

#include "orun/host_sync.h"
#include "platform/kernel/kernel.h"
#include "platform/xam/xam.h"

namespace velra::platform::xam {

namespace {

orun::HostMutex observer_lock;
ServiceObserver observer;

}  // namespace

// The swap leaves the previous observer in `next`, so a host can put it back later; an empty one
// removes observation.
ServiceObserver SetServiceObserver(ServiceObserver next) {
  std::lock_guard<orun::HostMutex> hold(observer_lock);
  std::swap(observer, next);
  return next;
}

void service_request(PPCContext& ctx, uint8_t* base, const ServiceRequestRow& row) {
  kernel::log_warning(
      row.message != 0
          ? fmt::format("online-service request 0x{:X} refused (offline console)", row.message)
          : std::string("online-service call refused (offline console)"));
  // The observer runs from a copy, after the lock is released, so it may call SetServiceObserver
  // itself. One replaced meanwhile can still get this call.
  ServiceObserver seen;
  {
    std::lock_guard<orun::HostMutex> hold(observer_lock);
    seen = observer;
  }
  // True from the observer keeps its r3; false lets the row's answer overwrite it.
  if (!seen || !seen(row.routine, ctx, base)) ctx.r3 = row.answer;
}

}  // namespace velra::platform::xam
