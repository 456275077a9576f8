// The engine of the offline console's refused online-service requests (see
// service_requests.h); the rows are in service_requests.csv.
#include "platform/xam/service_requests.h"

#include <fmt/format.h>

#include "platform/kernel/kernel.h"

namespace velra::platform::xam {

void service_request(PPCContext& ctx, uint8_t*, const ServiceRequestRow& row) {
  kernel::log_warning(
      row.message != 0
          ? fmt::format("online-service request 0x{:X} refused (offline console)", row.message)
          : std::string("online-service call refused (offline console)"));
  ctx.r3 = row.answer;
}

}  // namespace velra::platform::xam
