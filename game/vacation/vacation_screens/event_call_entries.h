// Table entries of the vacation screens that only call one routine and
// answer 1: the call gets the entry's own registers, and the MenuInputUser
// record in r5 where the row names it.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::vacation {

struct EventCallEntryRow {
  PPCFunc* call = nullptr;
  uint32_t input = 0;  // r5 of the call; 0 leaves the entry's r5
};

void event_call_entry(PPCContext& ctx, uint8_t* base, const EventCallEntryRow& row);

}  // namespace velra::game::vacation
