// The group dispatchers of the callback table: one routine per group, each a
// row of group_dispatchers.csv that dispatches its group.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::streaming {

struct GroupDispatchRow {
  uint32_t group = 0;  // 0 to 7
};

// Dispatches the row's group as sub_829B0F70 does; r3 = the OR of the results.
void dispatch_group_row(PPCContext& ctx, uint8_t* base, const GroupDispatchRow& row);

}  // namespace velra::game::streaming
