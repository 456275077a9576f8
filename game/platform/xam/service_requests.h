// The online services' requests on the offline console: rows of
// service_requests.csv over one engine. There is no online service behind the
// console, so every request is refused before it starts (1627, the answer its
// callers take for "the platform refused the request"); no completion block
// is left pending and no result buffer is written.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::platform::xam {

struct ServiceRequestRow {
  uint32_t routine = 0;    // the routine's own address
  uint32_t message = 0;    // the system message id of the request, 0 for a direct call
  uint32_t answer = 1627;  // what the refused request answers
};

// Answers the row's refusal, then lets the observer of xam.h see the request;
// reports each request on the "kernel" log.
void service_request(PPCContext& ctx, uint8_t* base, const ServiceRequestRow& row);

}  // namespace velra::platform::xam
